// The render's WAV file, written on a thread of its own in chunks: the same file as writing every
// block at once, and a full disk reported rather than lost.
#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>
#include "app/render/VekBackgroundWriter.h"
#include <climits>
#include <cstring>
#include <limits>

namespace
{
    std::unique_ptr<juce::AudioFormatWriter> wavWriter (juce::OutputStream* stream, int bits, int channels = 2)
    {
        juce::WavAudioFormat wav;
        return std::unique_ptr<juce::AudioFormatWriter> (wav.createWriterFor (stream, 48000.0, (unsigned int) channels, bits, {}, 0));
    }

    juce::AudioBuffer<float> noise (int frames, int channels = 2)
    {
        juce::AudioBuffer<float> audio (channels, frames);
        juce::Random random (5);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < frames; ++i)
                audio.setSample (ch, i, random.nextFloat() * 2.2f - 1.1f); // beyond full scale too
        // And what rounds or limits otherwise: ties, full scale and just short of it, the tiniest,
        // the infinite and not numbers (one with bits of its own).
        std::uint32_t payloadBits = 0x7fc12345u;
        float payload;
        std::memcpy (&payload, &payloadBits, sizeof payload);
        const float special[] = { 0.5f / (float) INT_MAX, -1.5f / (float) INT_MAX, 1.0f, -1.0f, std::nextafter (1.0f, 0.0f),
                                  std::nextafter (-1.0f, 0.0f), 1.0e-40f, -0.0f, std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), payload };
        for (int i = 0; i < (int) std::size (special); ++i)
        {
            audio.setSample (0, 100 + i, special[i]); // in twos and alone
            audio.setSample (channels - 1, 201 + 2 * i, special[i]);
        }
        return audio;
    }
}

// With the length announced the writer packs the samples itself and fills in JUCE's header;
// without, JUCE's writer writes them. Either way the file is JUCE's, byte for byte: stereo, and
// four channels, or one (an odd frame, which JUCE writes itself).
TEST (BackgroundWriter, WritesTheFileThatOneWriteWould)
{
    for (const int channels : { 2, 4, 1 })
    for (const int bits : { 24, 32 })
    for (const bool announced : { true, false })
    {
        const auto audio = noise (20011, channels); // the last chunk not a full one
        const juce::int64 framesToCome = announced ? audio.getNumSamples() : -1;
        SCOPED_TRACE (juce::String (channels) + " channels, " + juce::String (bits) + " bits, " + juce::String (framesToCome) + " frames announced");
        juce::MemoryBlock expected;
        wavWriter (new juce::MemoryOutputStream (expected, false), bits, channels)->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());

        juce::TemporaryFile temporary (".wav");
        {
            auto stream = temporary.getFile().createOutputStream();
            ASSERT_NE (stream, nullptr);
            VekBackgroundWriter background (std::move (stream), 48000.0, channels, bits, framesToCome, 1000); // chunks of 1000 frames
            ASSERT_TRUE (background.openedOk());
            juce::Random random (3);
            for (int start = 0; start < audio.getNumSamples();)
            {
                const int n = juce::jmin (audio.getNumSamples() - start, 1 + random.nextInt (2500)); // within, across and beyond chunks
                juce::AudioBuffer<float> block (channels, n);
                for (int ch = 0; ch < channels; ++ch)
                    block.copyFrom (ch, 0, audio, ch, start, n);
                ASSERT_TRUE (background.write (block, n));
                start += n;
            }
            bool movedIntoPlace = false;
            background.close ([&movedIntoPlace] { return movedIntoPlace = true; });
            ASSERT_TRUE (background.finish());
            EXPECT_TRUE (movedIntoPlace);
        }
        juce::MemoryBlock actual;
        ASSERT_TRUE (temporary.getFile().loadFileAsData (actual));
        EXPECT_TRUE (actual == expected) << actual.getSize() << " bytes written, " << expected.getSize() << " expected";
    }
}

// /dev/full takes the file and refuses every byte, as a full disk does.
TEST (BackgroundWriter, AFullDiskIsReported)
{
    const juce::File full ("/dev/full");
    if (! full.exists())
        GTEST_SKIP() << "no /dev/full here";
    const auto block = noise (512);
    for (const int chunkFrames : { 700, 1 << 15 }) // full before the end, and only at the end
    for (const juce::int64 framesToCome : { (juce::int64) 40 * block.getNumSamples(), (juce::int64) -1 })
    {
        SCOPED_TRACE (juce::String (chunkFrames) + " frames a chunk, " + juce::String (framesToCome) + " announced");
        auto stream = std::make_unique<juce::FileOutputStream> (full);
        ASSERT_TRUE (stream->openedOk());
        VekBackgroundWriter background (std::move (stream), 48000.0, 2, 24, framesToCome, chunkFrames);
        bool refused = false;
        for (int i = 0; i < 40 && ! refused; ++i)
            refused = ! background.write (block, block.getNumSamples());
        EXPECT_EQ (refused, chunkFrames == 700);
        bool movedIntoPlace = false;
        background.close ([&movedIntoPlace] { return movedIntoPlace = true; });
        EXPECT_FALSE (background.finish());
        EXPECT_FALSE (movedIntoPlace) << "an incomplete file must not replace the one there";
    }
}
