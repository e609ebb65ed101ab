// The application JUCE's standalone entry point starts.
#include "HarmoviaApplication.h"

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new HarmoviaApplication(); }
