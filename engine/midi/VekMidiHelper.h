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

namespace VekMidiHelper
{
    /** True for a complete MIDI message: a status byte, as many data bytes as it needs (each
        below 0x80) and, for system exclusive, the closing 0xF7. */
    bool isWellFormed (const juce::uint8* data, int numBytes);
    /** Drops every event of the buffer that is not well formed, using scratch as working space. */
    void removeMalformedEvents (juce::MidiBuffer& buffer, juce::MidiBuffer& scratch);
}
