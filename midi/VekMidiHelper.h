#pragma once
// Small MIDI buffer helpers shared by the MIDI modules.

#include <juce_audio_basics/juce_audio_basics.h>

namespace VekMidiHelper
{
    /** Copies the events of source before sample n into destination: channel messages only when
        they are on `channel` (1..16), system messages always. */
    void applyChannelFilter (const juce::MidiBuffer& source, juce::MidiBuffer& destination, int channel, int numSamples);
}
