#pragma once
// The test programs' main: a JUCE assertion fails the test that caused it, except at places a
// test declares harmless for a reason it states.

#include <juce_core/juce_core.h>

/** place: "file.cpp:line" as JUCE logs it. */
void tolerateJuceAssertionAt (const juce::String& place);
