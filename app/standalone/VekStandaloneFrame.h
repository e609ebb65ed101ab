#pragma once
// JUCE's standalone plug-in frame (the window that owns the audio device manager and plays the
// processor), which the application builds on. JUCE ships it as a header meant for its own
// application file; this includes what it needs first.

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>
