#pragma once
// Small MIDI buffer helpers shared by the MIDI modules.

#include <juce_audio_basics/juce_audio_basics.h>

namespace VekMidiHelper
{
    /** Copies the events of source before sample n into destination: channel messages only when
        they are on `channel` (1..16), system messages always. */
    void applyChannelFilter (const juce::MidiBuffer& source, juce::MidiBuffer& destination, int channel, int numSamples);
}

namespace VekMidiHelper
{
    /** Copies the events before sample n: channel messages moved to `channel` (1..16), system messages unchanged. */
    void moveToChannel (const juce::MidiBuffer& source, juce::MidiBuffer& destination, int channel, int numSamples);
    /** 128 note-offs (perNote) or one all-notes-off controller on the channel, at the position. */
    void muteChannel (juce::MidiBuffer& buffer, int channel, bool perNote, int samplePosition);
    void muteAllChannels (juce::MidiBuffer& buffer, bool perNote, int samplePosition);
}
