/*
 * Copies, moves to another channel, silences and validates events of JUCE MIDI buffers by reading
 * their raw bytes. The copy helpers skip empty events and events at or after numSamples, and
 * always pass system messages (status 0xF0 and up) through unchanged.
 */
#include "VekMidiHelper.h"

// Works on the raw bytes: no message objects (and no allocation for long system messages).
void VekMidiHelper::applyChannelFilter (const juce::MidiBuffer& source, juce::MidiBuffer& destination, int channel, int numSamples)
{
    for (const auto meta : source)
    {
        if (meta.samplePosition >= numSamples || meta.numBytes <= 0)
            continue;
        const int status = meta.data[0];
        const bool system = status >= 0xF0;
        // The status nibble is 0-based and channel is 1-based: status 0x93 has low nibble 3, so it
        // passes only for channel 4.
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
        // Data bytes without a status, system messages and anything longer than three bytes are
        // copied unchanged, which also keeps the copy within the three-byte array.
        if (meta.data[0] >= 0xF0 || meta.data[0] < 0x80 || meta.numBytes > 3)
        {
            destination.addEvent (meta.data, meta.numBytes, meta.samplePosition);
            continue;
        }
        for (int i = 0; i < meta.numBytes; ++i)
            bytes[i] = meta.data[i];
        // Keeps the message-type nibble and replaces the channel: 0x93 moved to channel 10 becomes
        // 0x99.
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
    for (int channel = 1; channel <= 16; ++channel)
        muteChannel (buffer, channel, perNote, samplePosition);
}

bool VekMidiHelper::isWellFormed (const juce::uint8* data, int numBytes)
{
    if (data == nullptr || numBytes <= 0 || data[0] < 0x80)
        return false;
    const int status = data[0];
    // System exclusive counts as complete once it ends in 0xF7; its inner bytes are not checked.
    if (status == 0xF0)
        return numBytes >= 2 && data[numBytes - 1] == 0xF7;

    // One-byte system statuses keep needed at 1, so they must arrive alone: 0xF8 followed by a
    // data byte fails.
    int needed = 1;
    if (status < 0xF0)
        needed = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
    else if (status == 0xF1 || status == 0xF3)
        needed = 2;
    else if (status == 0xF2)
        needed = 3;
    else if (status == 0xFF)
        return false; // a meta event is file data, not a wire message
    if (numBytes != needed)
        return false;
    for (int i = 1; i < numBytes; ++i)
        if (data[i] >= 0x80)
            return false;
    return true;
}

void VekMidiHelper::removeMalformedEvents (juce::MidiBuffer& buffer, juce::MidiBuffer& scratch)
{
    // A first pass only checks, so a buffer with no bad events is left untouched and scratch is
    // not written.
    bool anyBad = false;
    for (const auto meta : buffer)
        anyBad = anyBad || ! isWellFormed (meta.data, meta.numBytes);
    if (! anyBad)
        return;
    scratch.clear();
    for (const auto meta : buffer)
        if (isWellFormed (meta.data, meta.numBytes))
            scratch.addEvent (meta.data, meta.numBytes, meta.samplePosition);
    buffer.swapWith (scratch);
}
