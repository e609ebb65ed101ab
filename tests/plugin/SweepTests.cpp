// Every factory program at three sample rates and six block-size patterns, fed a dense stream of
// notes on all channels plus clock and transport messages: the output stays finite and bounded,
// no MIDI event leaves its block, and the bank survives a state round trip.
#include "InstrumentFixture.h"
#include <cmath>

namespace
{
    /** Dense, deterministic input for one block: notes on and off on every channel, and now and then
        clock, start, stop, continue and song-position messages. */
    void fillBlock (juce::MidiBuffer& midi, juce::Random& random, int n)
    {
        midi.clear();
        const int events = juce::jmin (n, 8);
        for (int e = 0; e < events; ++e)
        {
            const int pos = random.nextInt (n);
            const int channel = 1 + random.nextInt (16);
            const int note = random.nextInt (128);
            switch (random.nextInt (12))
            {
                case 0: midi.addEvent (juce::MidiMessage::midiClock(), pos); break;
                case 1: midi.addEvent (juce::MidiMessage::midiStart(), pos); break;
                case 2: midi.addEvent (juce::MidiMessage::midiStop(), pos); break;
                case 3: midi.addEvent (juce::MidiMessage::midiContinue(), pos); break;
                case 4: midi.addEvent (juce::MidiMessage::songPositionPointer (random.nextInt (16384)), pos); break;
                case 5: case 6: case 7: midi.addEvent (juce::MidiMessage::noteOff (channel, note), pos); break;
                default: midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random.nextInt (127))), pos); break;
            }
        }
    }
}

// The 128 programs in shards of 16, so that ctest runs the shards side by side.
class Sweep : public ::testing::TestWithParam<int>
{
};

TEST_P (Sweep, ProgramsStayFiniteInsideTheirBlocksAndSound)
{
    const int firstProgram = GetParam(), endProgram = firstProgram + 16;
    Instrument instrument (true);
    instrument.set (instrument.input().getMidiFromDeviceParameter(), L"VST host");
    instrument.set (instrument.output().getMidiToDeviceParameter(), L"Built-in synth");

    const int fixedSizes[] = { 1, 17, 64, 512, 4096 };
    juce::Random random (20261212 + firstProgram);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> audio (2, 4096);
    int failures = 0;

    for (int program = firstProgram; program < endProgram && failures == 0; ++program)
    {
        instrument.filter->setCurrentProgram (program);
        float loudest = 0.0f;
        for (double rate : { 44100.0, 48000.0, 96000.0 })
        {
            instrument.filter->releaseResources();
            instrument.filter->prepareToPlay (rate, 4096);
            for (int pattern = 0; pattern < 6; ++pattern)
            {
                int done = 0;
                while (done < 4096)
                {
                    const int n = pattern < 5 ? fixedSizes[pattern] : 1 + random.nextInt (700);
                    audio.setSize (2, n, false, false, true);
                    audio.clear();
                    fillBlock (midi, random, n);
                    instrument.filter->processBlock (audio, midi);
                    done += n;

                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < n; ++i)
                        {
                            const float s = audio.getSample (ch, i);
                            loudest = std::max (loudest, std::isfinite (s) ? std::abs (s) : 0.0f);
                            if (! std::isfinite (s) || std::abs (s) > 4.0f)
                            {
                                ADD_FAILURE() << "program " << program << " rate " << rate << " pattern " << pattern << ": sample " << s;
                                ++failures;
                                break;
                            }
                        }
                    for (const auto meta : midi)
                        if (meta.samplePosition < 0 || meta.samplePosition >= n)
                        {
                            ADD_FAILURE() << "program " << program << ": event at " << meta.samplePosition << " in a block of " << n;
                            ++failures;
                        }
                }
                deliverMessages (1);
            }
        }
        EXPECT_GT (loudest, 0.01f) << "program " << program << " sounds";
    }
    instrument.filter->releaseResources();
    deliverMessages();

    // The bank survives: save, load into a fresh instrument, save again.
    juce::MemoryBlock saved, again;
    instrument.filter->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);
    Instrument other (true);
    other.filter->setStateInformation (saved.getData(), (int) saved.getSize());
    deliverMessages();
    other.filter->getStateInformation (again);
    EXPECT_EQ (again.toString(), saved.toString());
}

INSTANTIATE_TEST_SUITE_P (Programs, Sweep, ::testing::Range (0, 128, 16),
                          [] (const ::testing::TestParamInfo<int>& info) { return "From" + std::to_string (info.param); });
