// An offline render plays its synth on a thread of its own, from the blocks the processor hands
// over: the samples must be the ones the blocks would have had, to the bit, through chords, a
// panic between them and blocks of every length.
#include <gtest/gtest.h>
#include "InstrumentFixture.h"
#include "app/render/VekSynthThread.h"

namespace
{
    // The chords of host notes, played by the built-in synth.
    void playChordsOnTheBuiltInSynth (Instrument& instrument)
    {
        playChordsFromHostNotes (instrument);
        instrument.set (instrument.output().getMidiToDeviceParameter(), L"Built-in synth");
    }

    // Random host notes in blocks of random length; the gain turned down a third of the way (the
    // next block ramps it), and a bypassed block two thirds of the way (the next one panics).
    template <typename PlayBlock>
    void playSomeNotes (Instrument& instrument, PlayBlock&& playBlock)
    {
        juce::Random random (23);
        for (int b = 0; b < 300; ++b)
        {
            if (b == 100)
                instrument.setOnly (instrument.synth().getGainParameter(), L"-6.0 dB");
            if (b == 200)
            {
                juce::AudioBuffer<float> bypassed (2, 480);
                juce::MidiBuffer none;
                instrument.filter->processBlockBypassed (bypassed, none);
            }
            const int n = 1 + random.nextInt (480);
            juce::MidiBuffer midi;
            if (random.nextInt (4) == 0)
            {
                const int note = 48 + random.nextInt (24);
                midi.addEvent (random.nextBool() ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 90) : juce::MidiMessage::noteOff (1, note),
                               random.nextInt (n));
            }
            playBlock (midi, n);
        }
    }

    juce::MemoryBlock floatWav (const juce::AudioBuffer<float>& audio)
    {
        juce::MemoryBlock bytes;
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), 48000.0, 2, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        writer.reset();
        return bytes;
    }
}

TEST (SynthThread, PlaysTheSamplesTheBlocksWouldHave)
{
    juce::AudioBuffer<float> inBlocks (2, 300 * 480);
    int length = 0;
    {
        Instrument instrument (true);
        playChordsOnTheBuiltInSynth (instrument);
        playSomeNotes (instrument, [&] (juce::MidiBuffer& midi, int n)
        {
            juce::AudioBuffer<float> audio (2, n);
            audio.clear();
            instrument.filter->processBlock (audio, midi);
            for (int ch = 0; ch < 2; ++ch)
                inBlocks.copyFrom (ch, length, audio, ch, 0, n);
            length += n;
        });
    }
    inBlocks.setSize (2, length, true);
    EXPECT_GT (inBlocks.getMagnitude (0, length), 0.05f) << "the chords sounded";

    juce::TemporaryFile temporary (".wav");
    {
        Instrument instrument (true);
        playChordsOnTheBuiltInSynth (instrument);
        auto stream = temporary.getFile().createOutputStream();
        ASSERT_NE (stream, nullptr);
        VekBackgroundWriter background (std::move (stream), 48000.0, 2, 32);
        {
            VekSynthThread synthThread (instrument.synth(), &background, 480);
            instrument.synth().setBlockSink (&synthThread);
            playSomeNotes (instrument, [&] (juce::MidiBuffer& midi, int n)
            {
                juce::AudioBuffer<float> audio (2, n);
                audio.clear();
                instrument.filter->processBlock (audio, midi);
                EXPECT_EQ (audio.getMagnitude (0, n), 0.0f) << "the block's own output stays silent";
            });
            EXPECT_TRUE (synthThread.finish());
            EXPECT_EQ (synthThread.getPeak(), inBlocks.getMagnitude (0, length));
            instrument.synth().setBlockSink (nullptr);
        }
        ASSERT_TRUE (background.finish());
    }
    juce::MemoryBlock onThread;
    ASSERT_TRUE (temporary.getFile().loadFileAsData (onThread));
    EXPECT_TRUE (onThread == floatWav (inBlocks)) << "the samples differ";
}
