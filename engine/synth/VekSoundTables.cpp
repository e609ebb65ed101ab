/*
 * Turns looping stereo sampler sounds into the table layout and back: write() checks every sound
 * before its bytes count, findTables() walks the bytes and stops at the first table that does not
 * fit, and makeSound() copies one table out and has the wavetable build its sound. read() joins
 * the last two, checking for cancellation between sounds.
 */
#include "VekSoundTables.h"
#include <cstring>
#include <vector>

bool VekSoundTables::write (const Sounds& sounds, juce::MemoryBlock& out)
{
    // Sounds are written into a separate block that is moved to out only after every sound has
    // passed, so a failure leaves out as it was.
    juce::MemoryBlock written;
    {
        // The stream lives in its own scope so that, closed before the move, it has trimmed the
        // block to the bytes written.
        juce::MemoryOutputStream stream (written, false);
        stream.writeInt (sounds.size());
        for (auto* each : sounds)
        {
            auto* sound = dynamic_cast<VekSamplerSound*> (each);
            if (sound == nullptr || sound->getAudioData() == nullptr || sound->getAudioData()->getNumChannels() != 2
                || ! sound->getLoop())
                return false;
            const float* left = sound->getAudioData()->getReadPointer (0);
            const float* right = sound->getAudioData()->getReadPointer (1);
            const int length = sound->getLength();
            for (int i = 0; i < length; ++i)
                if (right[i] != left[VekWavetable::rightChannelSource (i, length)])
                    return false;
            stream.writeInt (sound->getMidiRootNote());
            stream.writeInt (sound->getLength());
            for (int i = 0; i < sound->getLength(); ++i)
            {
                const float scaled = left[i] * 32768.0f;
                // A sample of 0.5 scales to 16384 and passes; 1.0 scales to 32768, one beyond a
                // short; a value between two steps, or NaN, fails the comparisons.
                if (! (scaled >= -32768.0f && scaled <= 32767.0f) || (float) (std::int16_t) scaled != scaled)
                    return false; // not a 16-bit sample: the table would not give it back
                stream.writeShort ((std::int16_t) scaled);
            }
        }
    }
    out = std::move (written);
    return true;
}

std::vector<VekSoundTables::Table> VekSoundTables::findTables (const void* data, size_t size, int wavetableSize)
{
    std::vector<Table> tables;
    const auto* at = static_cast<const char*> (data);
    const auto* end = at + size;
    auto readInt = [&at] { const auto value = (int) juce::ByteOrder::littleEndianInt (at); at += 4; return value; };
    if (end - at < 4)
        return tables;
    const int count = readInt();
    // A table needs eight bytes for its note and length before its samples; a negative count reads
    // nothing.
    for (int s = 0; s < count && end - at >= 8; ++s)
    {
        const int note = readInt(), length = readInt();
        if (note < 0 || note > 127 || length != wavetableSize || end - at < (std::ptrdiff_t) length * 2)
            break;
        tables.push_back ({ note, at });
        at += (size_t) length * 2;
    }
    return tables;
}

juce::SynthesiserSound* VekSoundTables::makeSound (const Table& table, const VekWavetable& wavetable)
{
    std::vector<std::int16_t> samples ((size_t) wavetable.getWavetableSize());
    std::memcpy (samples.data(), table.samples, samples.size() * 2); // the data need not be aligned
    // The layout stores little-endian shorts, so a big-endian processor swaps each one back.
    if (juce::ByteOrder::isBigEndian())
        for (auto& sample : samples)
            sample = (std::int16_t) juce::ByteOrder::swap ((juce::uint16) sample);
    return wavetable.createSoundFromTable (table.note, samples.data());
}

void VekSoundTables::read (const void* data, size_t size, const VekWavetable& wavetable, Sounds& out,
                           const std::atomic<bool>* cancelled)
{
    for (const auto& table : findTables (data, size, wavetable.getWavetableSize()))
    {
        if (cancelled != nullptr && cancelled->load())
            return;
        out.add (makeSound (table, wavetable));
    }
}
