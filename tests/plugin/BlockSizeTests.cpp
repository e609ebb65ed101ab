// The same input gives the same output at every block size: each event is handled at its own
// sample, whether it comes from the host, a built-in song or a clock.
#include "InstrumentFixture.h"
#include <functional>

namespace
{
    constexpr double samplesPerQuarter = 24000.0; // 120 bpm at 48 kHz

    struct Scenario
    {
        const char* name;
        std::function<void (Instrument&)> setUp;
        std::vector<std::pair<int, juce::MidiMessage>> hostEvents; // at absolute samples
        bool hostTransport;
        int length;
    };

    /** Every event the host receives, as "sample: bytes", with the sample counted from the start. */
    std::vector<std::string> play (const Scenario& scenario, const std::vector<int>& blockSizes)
    {
        Instrument instrument (true);
        scenario.setUp (instrument);
        FakePlayHead head;
        head.playing = true;
        if (scenario.hostTransport)
            instrument.filter->setPlayHead (&head);

        std::vector<std::string> heard;
        for (int start = 0, i = 0; start < scenario.length; ++i)
        {
            const int n = std::min (blockSizes[(size_t) i % blockSizes.size()], scenario.length - start);
            head.ppq = start / samplesPerQuarter;
            juce::MidiBuffer midi;
            for (const auto& [at, message] : scenario.hostEvents)
                if (at >= start && at < start + n)
                    midi.addEvent (message, at - start);
            for (const auto meta : instrument.block (midi, n))
                heard.push_back (std::to_string (start + meta.samplePosition) + ": "
                                 + juce::String::toHexString (meta.data, meta.numBytes).toStdString());
            start += n;
        }
        // Where the own clock stands (MIDI clock and song position place it).
        heard.push_back ("clock at " + std::to_string (instrument.transport().getRunningSampleCount()));
        instrument.filter->setPlayHead (nullptr);
        return heard;
    }

    std::vector<std::pair<int, juce::MidiMessage>> melody()
    {
        return { { 1000, juce::MidiMessage::noteOn (1, 60, 0.8f) },
                 { 30001, juce::MidiMessage::noteOn (1, 64, 0.7f) },
                 { 52345, juce::MidiMessage::noteOff (1, 60) },
                 { 77777, juce::MidiMessage::noteOff (1, 64) } };
    }

    void songToTheHost (Instrument& instrument, const wchar_t* song)
    {
        instrument.setInput (instrument.input().getMidiFromDeviceParameter(), L"Track");
        instrument.setInput (instrument.input().getMidiFromFileParameter(), song);
        instrument.set (instrument.output().getMidiToDeviceParameter(), L"VST host");
    }

    void ownClockAt120 (Instrument& instrument)
    {
        auto& transport = instrument.transport();
        transport.getBpmParameter()->setValue (120.0f, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
        deliverMessages();
        transport.restartTransport();
        deliverMessages();
    }

    std::vector<std::pair<int, juce::MidiMessage>> clockPulses (int length)
    {
        std::vector<std::pair<int, juce::MidiMessage>> pulses;
        for (int at = 1500; at < length; at += 1000) // 24 a quarter at 120 bpm, half a pulse late
            pulses.push_back ({ at, juce::MidiMessage::midiClock() });
        return pulses;
    }

    std::vector<Scenario> scenarios()
    {
        return {
            { "host notes trigger chords", playChordsFromHostNotes, melody(), false, 96000 },
            { "host notes pass through", [] (Instrument& instrument)
              {
                  playChordsFromHostNotes (instrument);
                  instrument.set (instrument.space().getCellTriggerParameter(), L"Mouse Cl");
              }, melody(), false, 96000 },
            { "a song under the host's transport", [] (Instrument& instrument)
              {
                  instrument.filter->setCurrentProgram (0);
                  deliverMessages();
                  songToTheHost (instrument, L"Gymnopédie no. 1");
              }, {}, true, 192000 },
            { "a song on the own clock", [] (Instrument& instrument)
              {
                  instrument.filter->setCurrentProgram (0);
                  deliverMessages();
                  songToTheHost (instrument, L"8 pulses loop");
                  ownClockAt120 (instrument);
              }, {}, false, 96000 },
            { "MIDI clock places the own clock", [] (Instrument& instrument)
              {
                  playChordsFromHostNotes (instrument);
                  instrument.set (instrument.space().getCellTriggerParameter(), L"Mouse Cl");
                  ownClockAt120 (instrument);
              }, clockPulses (96000), false, 96000 },
        };
    }
}

TEST (BlockSize, TheOutputIsTheSameEventForEventAtEverySize)
{
    const std::vector<std::vector<int>> sizes { { 16 }, { 64 }, { 100 }, { 512 }, { 1024 }, { 2048 }, { 4096 },
                                                { 7, 300, 1, 2048, 64, 999, 4096, 33 } };
    for (const auto& scenario : scenarios())
    {
        SCOPED_TRACE (scenario.name);
        const auto reference = play (scenario, { 1 });
        EXPECT_GT (reference.size(), 4u) << "the scenario plays";
        for (const auto& blockSizes : sizes)
        {
            SCOPED_TRACE ("blocks of " + std::to_string (blockSizes.front()) + (blockSizes.size() > 1 ? " and others" : ""));
            EXPECT_EQ (play (scenario, blockSizes), reference);
        }
    }
}

// Worked out by hand: C4 plays C major where it starts; E4, pressed while C4 is held, replaces it
// by E major at its own sample; letting C4 go changes nothing; letting E4 go ends the chord.
TEST (BlockSize, ChordsStartAndEndAtTheirNotesSamples)
{
    const auto scenario = scenarios().front();
    const std::vector<std::string> expected {
        "1000: 90 3c 66", "1000: 90 40 66", "1000: 90 43 66",
        "30001: 80 3c 00", "30001: 80 40 00", "30001: 90 40 59", "30001: 80 43 00", "30001: 90 44 59", "30001: 90 47 59",
        "77777: 80 40 00", "77777: 80 44 00", "77777: 80 47 00",
    };
    for (int blockSize : { 1, 1024 })
    {
        SCOPED_TRACE (blockSize);
        auto heard = play (scenario, { blockSize });
        heard.pop_back(); // the clock
        EXPECT_EQ (heard, expected);
    }
}

// The synth's voices start at their note's sample too: silence up to it, sound from it on.
TEST (BlockSize, TheSynthSoundsFromTheNotesSample)
{
    for (int blockSize : { 64, 1024, 4096 })
    {
        SCOPED_TRACE (blockSize);
        Instrument instrument (true);
        playChordsFromHostNotes (instrument);
        instrument.set (instrument.output().getMidiToDeviceParameter(), L"Built-in synth");
        juce::AudioBuffer<float> recorded (2, 8192);
        recorded.clear();
        for (int start = 0; start < 8192; start += blockSize)
        {
            juce::MidiBuffer midi;
            if (start <= 5000 && 5000 < start + blockSize)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 5000 - start);
            juce::AudioBuffer<float> audio (2, blockSize);
            audio.clear();
            instrument.filter->processBlock (audio, midi);
            for (int ch = 0; ch < 2; ++ch)
                recorded.copyFrom (ch, start, audio, ch, 0, blockSize);
        }
        // Blocks of 1024 and 4096 start at 4096: a chord started there would sound from it on.
        EXPECT_LE (recorded.getMagnitude (0, 4000, 1000), 1.0e-4f) << "nothing before the note but the synth's idle mark";
        EXPECT_GT (recorded.getMagnitude (0, 5000, 10), 0.005f) << "sound from it on";
    }
}
