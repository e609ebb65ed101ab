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
        if (system || (status & 0x0F) + 1 == channel)
            destination.addEvent (meta.data, meta.numBytes, meta.samplePosition);
    }
}
