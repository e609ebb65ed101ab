/*
 * Filters, moves and silences MIDI channel messages in JUCE MidiBuffers, reading each event's raw
 * bytes. The copying helpers skip empty events and events at or past numSamples, and add the rest
 * to destination at their own positions.
 */
#include "VekMidiHelper.h"

// Works on the raw bytes: no message objects (and no allocation for long system messages).
void VekMidiHelper::applyChannelFilter (const juce::MidiBuffer& source, juce::MidiBuffer& destination, int channel, int numSamples)
{
    for (const auto meta : source)
    {
        if (meta.samplePosition >= numSamples || meta.numBytes <= 0)
            continue;
        // A channel message's low nibble is its channel minus one, so 0x93 passes for channel 4.
        // Status 0xF0 and above passes for any channel.
        const int status = meta.data[0];
        const bool system = status >= 0xF0;
        if (system || (status & 0x0F) + 1 == channel)
            destination.addEvent (meta.data, meta.numBytes, meta.samplePosition);
    }
}

void VekMidiHelper::moveToChannel (const juce::MidiBuffer& source, juce::MidiBuffer& destination, int channel, int numSamples)
{
    juce::uint8 bytes[3];
    for (const auto meta : source)
    {
        if (meta.samplePosition >= numSamples || meta.numBytes <= 0)
            continue;
        // System messages, events starting below 0x80 and events longer than three bytes are
        // copied unchanged.
        if (meta.data[0] >= 0xF0 || meta.data[0] < 0x80 || meta.numBytes > 3)
        {
            destination.addEvent (meta.data, meta.numBytes, meta.samplePosition);
            continue;
        }
        for (int i = 0; i < meta.numBytes; ++i)
            bytes[i] = meta.data[i];
        // Keeps the message type and replaces the channel: 0x93 moved to channel 1 becomes 0x90.
        bytes[0] = (juce::uint8) ((bytes[0] & 0xF0) | ((channel - 1) & 0x0F));
        destination.addEvent (bytes, meta.numBytes, meta.samplePosition);
    }
}

void VekMidiHelper::muteChannel (juce::MidiBuffer& buffer, int channel, bool perNote, int samplePosition)
{
    if (perNote)
    {
        for (int note = 0; note < 128; ++note)
            buffer.addEvent (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0), samplePosition);
    }
    else
    {
        buffer.addEvent (juce::MidiMessage::allNotesOff (channel), samplePosition);
    }
}

void VekMidiHelper::muteAllChannels (juce::MidiBuffer& buffer, bool perNote, int samplePosition)
{
    // With perNote this adds 16 × 128 = 2048 note-offs at one position; otherwise it adds 16
    // controllers.
    for (int channel = 1; channel <= 16; ++channel)
        muteChannel (buffer, channel, perNote, samplePosition);
}
