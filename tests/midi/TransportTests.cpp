/*
 * Tests the transport module through the Instrument fixture. It checks bar and beat maths, and the
 * Stopped, Armed and Playing states that the transport commands move between. Other cases cover
 * the own clock that counts samples, a host play head that drives state, tempo and metre, tempos
 * out of range, and sample counts past 2^31. setNumber and the command calls are each followed by
 * deliverMessages, so queued messages have been handled before the state is read.
 */
#include "InstrumentFixture.h"

namespace
{
    struct Position
    {
        int bar, beat;
        double quarterNotes;
        bool hostSync;
    };

    // Collects the song position, its bar and beat, and whether the host drives it, from a single
    // call.
    Position positionOf (VekTransportModule& t)
    {
        VekTransportModule::PositionInfo info;
        int bar = 0, beat = 0;
        bool hostSync = false;
        t.getCurrentSongPosition (info, bar, beat, hostSync);
        return { bar, beat, info.ppqPosition, hostSync };
    }

    std::string stateOf (VekTransportModule& t)
    {
        // Playing is checked before armed and armed before stopped. "?" means none of the three
        // states holds.
        return t.getIsTransportPlaying() ? "Playing" : t.getIsTransportArmed() ? "Armed" : t.getIsTransportStopped() ? "Stopped" : "?";
    }

    void setNumber (VekParameter* p, float value)
    {
        p->setValue (value, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
        // Delivers queued messages, so the new value has taken effect when the caller reads it.
        deliverMessages();
    }
}

TEST (Transport, BarsAndBeatsFollowTheMetre)
{
    Instrument instrument;
    auto& t = instrument.transport();
    struct Case { int numerator, denominator; double quarterNotes; int bar, beat; };
    // The expected values fit zero-based bars and beats with one beat per denominator note. In
    // 3/4, 7.5 quarters is bar 2 (7.5/3) with 1.5 quarters left, beat 1. In 6/8, a bar is 3
    // quarters and a beat half a quarter, so 4.75 is bar 1 with 1.75 quarters left, beat 3. In
    // 2/4, 9.99 is bar 4, beat 1.
    const Case cases[] = { { 3, 4, 7.5, 2, 1 }, { 6, 8, 4.75, 1, 3 }, { 4, 4, 0.0, 0, 0 }, { 2, 4, 9.99, 4, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.numerator) + "/" + std::to_string (c.denominator) + " at " + std::to_string (c.quarterNotes));
        auto info = t.getPosition();
        info.timeSigNumerator = c.numerator;
        info.timeSigDenominator = c.denominator;
        info.ppqPosition = c.quarterNotes;
        t.setCurrentSongPosition (info);
        const auto p = positionOf (t);
        EXPECT_EQ (p.bar, c.bar);
        EXPECT_EQ (p.beat, c.beat);
    }
}

TEST (Transport, CommandsMoveBetweenStoppedArmedAndPlaying)
{
    Instrument instrument;
    auto& t = instrument.transport();
    EXPECT_EQ (stateOf (t), "Armed") << "armed after start-up";

    struct Step { std::function<void (VekTransportModule&)> command; const char* state; };
    // A non-final stop steps back one state: from Armed to Stopped, and from Playing to Armed. A
    // final stop goes straight to Stopped. A start from Stopped only arms, and a restart moves
    // Stopped to Armed, then Armed to Playing.
    const Step steps[] = {
        { [] (auto& x) { x.stopTransport (false); }, "Stopped" },
        { [] (auto& x) { x.restartTransport(); }, "Armed" },
        { [] (auto& x) { x.restartTransport(); }, "Playing" },
        { [] (auto& x) { x.restartTransport(); }, "Playing" },
        { [] (auto& x) { x.restartTransportIfPlaying(); }, "Playing" },
        { [] (auto& x) { x.stopTransport (false); }, "Armed" },
        { [] (auto& x) { x.startTransport(); }, "Playing" },
        { [] (auto& x) { x.startTransport(); }, "Playing" },
        { [] (auto& x) { x.stopTransport (true); }, "Stopped" },
        { [] (auto& x) { x.startTransport(); }, "Armed" },
    };
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        SCOPED_TRACE (i);
        // The clock is moved away from zero before each step, so a rewinding command would show.
        t.setRunningSampleCount (1000.0);
        steps[i].command (t);
        deliverMessages();
        EXPECT_EQ (stateOf (t), steps[i].state);
    }
    // From armed or playing, a restart starts from the beginning; from stopped it only arms.
    for (const char* expected : { "Playing", "Playing" })
    {
        // A restart from Armed or Playing sets the count to 0 and then plays.
        t.setRunningSampleCount (5000.0);
        t.restartTransport();
        deliverMessages();
        EXPECT_EQ (t.getRunningSampleCount(), 0.0);
        EXPECT_EQ (stateOf (t), expected);
    }
    t.stopTransport (true);
    deliverMessages();
    t.setRunningSampleCount (5000.0);
    t.restartTransport();
    deliverMessages();
    // From Stopped, a restart arms without rewinding, so the 5000 stays.
    EXPECT_EQ (t.getRunningSampleCount(), 5000.0);
    EXPECT_EQ (stateOf (t), "Armed");
}

TEST (Transport, TheOwnClockCountsQuarterNotesWhilePlaying)
{
    Instrument instrument;
    auto& t = instrument.transport();
    setNumber (t.getBpmParameter(), 120.0f);
    t.startTransport();
    deliverMessages();
    ASSERT_TRUE (t.getIsTransportPlaying());

    RecordingSink sink;
    t.getTransportSignal()->addMessageSink (&sink);
    // 100 blocks of 480 make 48000 samples, which the test expects to be two quarter notes at 120
    // bpm.
    for (int i = 0; i < 100; ++i)
        instrument.block ({}, 480);
    // A block without samples must not move the position past the 2.0 checked next.
    instrument.block ({}, 0);
    EXPECT_DOUBLE_EQ (positionOf (t).quarterNotes, 2.0);
    EXPECT_FALSE (positionOf (t).hostSync);
    deliverMessages();
    // Crossing two quarter notes must have sent at least two beat announcements.
    EXPECT_GE (sink.count (BeatChanged), 2);
    t.getTransportSignal()->removeMessageSink (&sink);
}

TEST (Transport, TempoAndMetreChangesRestartTheOwnClock)
{
    Instrument instrument;
    auto& t = instrument.transport();
    t.setRunningSampleCount (12345.0);
    setNumber (t.getTimeSigNumeratorParameter(), 3.0f);
    EXPECT_EQ (t.getTimeSigNumerator(), 3);
    // Changing the metre rewinds the own clock from 12345 to 0.
    EXPECT_EQ (t.getRunningSampleCount(), 0.0);

    setNumber (t.getBpmParameter(), 5.0f); // outside 20..999: refused
    EXPECT_FLOAT_EQ (t.getBpmParameter()->getFloatValue(), 90.0f);
    // 32 is refused as a denominator, so the 4 stays.
    setNumber (t.getTimeSigDenominatorParameter(), 32.0f);
    EXPECT_EQ (t.getTimeSigDenominator(), 4);
}

TEST (Transport, AHostPlayHeadDrivesTheState)
{
    Instrument instrument;
    auto& t = instrument.transport();
    FakePlayHead head;
    instrument.filter->setPlayHead (&head);

    t.stopTransport (true);
    deliverMessages();
    ASSERT_EQ (stateOf (t), "Stopped");
    head.playing = true;
    // While stopped, a playing host does not start the transport, yet the position already follows
    // the host.
    instrument.block ({});
    deliverMessages();
    EXPECT_EQ (stateOf (t), "Stopped") << "a stopped transport ignores the host";
    EXPECT_TRUE (positionOf (t).hostSync);

    head.playing = false;
    instrument.block ({});
    t.restartTransport(); // arm
    deliverMessages();
    t.setRunningSampleCount (777.0);
    head.playing = true;
    // The host starting while the transport is armed starts it and rewinds the 777. Then one block
    // of 480 samples is counted.
    instrument.block ({});
    deliverMessages();
    EXPECT_EQ (stateOf (t), "Playing");
    EXPECT_EQ (t.getRunningSampleCount(), 480.0) << "rewound when the host started, then one block";

    head.playing = false;
    // The host stopping returns a playing transport to Armed.
    instrument.block ({});
    deliverMessages();
    EXPECT_EQ (stateOf (t), "Armed");
    instrument.filter->setPlayHead (nullptr);
}

TEST (Transport, HostTempoAndMetreReachTheParameters)
{
    Instrument instrument;
    auto& t = instrument.transport();
    FakePlayHead head;
    head.bpm = 90.0;
    instrument.filter->setPlayHead (&head);
    instrument.block ({});
    deliverMessages();

    RecordingSink sink;
    t.getTransportSignal()->addMessageSink (&sink);
    head.bpm = 100.0;
    head.numerator = 0; // nonsense from a host: read as 4
    t.setRunningSampleCount (999.0);
    // The host tempo moves from 90 to 100 and reaches the parameter. That tempo change alone is
    // expected to rewind the 999 to 0.
    instrument.block ({});
    deliverMessages();
    EXPECT_FLOAT_EQ (t.getBpmParameter()->getFloatValue(), 100.0f);
    EXPECT_EQ (t.getTimeSigNumerator(), 4);
    EXPECT_EQ (t.getRunningSampleCount(), 0.0) << "the tempo change reset the own clock";
    EXPECT_GE (sink.count (BeatChanged), 1);

    sink.messages.clear();
    // Two blocks with the same host record must send no bar or beat messages.
    instrument.block ({});
    instrument.block ({});
    deliverMessages();
    EXPECT_EQ (sink.count (BarChanged) + sink.count (BeatChanged), 0) << "identical host records announce nothing";

    head.bpm = -30.0;
    instrument.block ({});
    // The play head's own tempo is expected to fall back to 120 for a negative host value.
    EXPECT_EQ (t.getPosition().bpm, 120.0);
    // Without a host record, the position is counted by the own clock again.
    head.reports = false;
    instrument.block ({});
    EXPECT_FALSE (positionOf (t).hostSync) << "no record: the own clock";
    t.getTransportSignal()->removeMessageSink (&sink);
    instrument.filter->setPlayHead (nullptr);
}

TEST (Transport, APlayHeadReportingOnlyTimeLeavesTheOwnClockInCharge)
{
    Instrument instrument (true);
    auto& t = instrument.transport();
    auto& input = instrument.input();
    FakePlayHead head;
    head.onlyTime = true;
    instrument.filter->setPlayHead (&head);

    // The typed tempo and metre must survive a play head that reports only time, as the checks
    // after three blocks show.
    setNumber (t.getBpmParameter(), 100.0f);
    setNumber (t.getTimeSigNumeratorParameter(), 3.0f);
    for (int i = 0; i < 3; ++i)
        instrument.block ({});
    deliverMessages();
    EXPECT_FALSE (positionOf (t).hostSync);
    EXPECT_FLOAT_EQ (t.getBpmParameter()->getFloatValue(), 100.0f);
    EXPECT_EQ (t.getPosition().bpm, 100.0);
    EXPECT_EQ (t.getTimeSigNumerator(), 3);
    setNumber (t.getTimeSigNumeratorParameter(), 4.0f);

    // The song plays at the typed tempo: at 100 bpm the eight pulses of a 4/4 bar are 14400
    // samples apart (12000 at the 120 bpm a play head without tempo would stand for).
    instrument.setInput (input.getMidiFromDeviceParameter(), L"Track");
    instrument.setInput (input.getMidiFromFileParameter(), L"8 pulses loop");
    t.restartTransport();
    deliverMessages();
    ASSERT_TRUE (t.getIsTransportPlaying());
    std::vector<long long> onsets;
    // The loop stops after 300 blocks even if three onsets never came. Each onset is an absolute
    // sample time: block index times 480 plus the event position.
    for (long long block = 0; block < 300 && onsets.size() < 3; ++block)
    {
        instrument.block ({});
        for (const auto meta : instrument.cableA())
            if (meta.getMessage().isNoteOn())
                onsets.push_back (block * 480 + meta.samplePosition);
    }
    ASSERT_EQ (onsets.size(), 3u);
    EXPECT_EQ (onsets[2] - onsets[1], 14400);
    // MIDI clock under such a play head: MidiInput.ASongPositionAndSixClocksPlaceTheOwnClock.
    instrument.filter->setPlayHead (nullptr);
}

// Hosts report tempos the tempo parameter refuses; each must be settled once, not offered to the
// parameter again in every block.
TEST (Transport, AHostTempoOutsideTheRangeIsSettledOnceAndQuietly)
{
    struct Case { double reported, settled; };
    // A tempo out of range is clamped to the nearest limit, 20 or 999. A zero or NaN tempo instead
    // keeps the tempo already held, 100.
    const Case cases[] = { { 0.0, 100.0 }, { 10.0, 20.0 }, { 1500.0, 999.0 }, { std::nan (""), 100.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reported);
        Instrument instrument;
        auto& t = instrument.transport();
        FakePlayHead head;
        head.bpm = 100.0;
        instrument.filter->setPlayHead (&head);
        instrument.block ({});
        deliverMessages();
        ASSERT_FLOAT_EQ (t.getBpmParameter()->getFloatValue(), 100.0f);

        RecordingSink tempo, transport;
        t.getBpmParameter()->addMessageSink (&tempo);
        t.getTransportSignal()->addMessageSink (&transport);
        head.bpm = c.reported;
        // Twenty blocks with the same refused tempo must not send a tempo message, or rewind, in
        // each of them.
        for (int i = 0; i < 20; ++i)
        {
            instrument.block ({});
            deliverMessages();
        }
        EXPECT_EQ (t.getPosition().bpm, c.settled);
        EXPECT_FLOAT_EQ (t.getBpmParameter()->getFloatValue(), (float) c.settled);
        EXPECT_LE (tempo.messages.size(), 1u) << "at most one tempo message";
        EXPECT_LE (transport.count (BeatChanged), 1) << "no rewind in every block";
        t.getBpmParameter()->removeMessageSink (&tempo);
        t.getTransportSignal()->removeMessageSink (&transport);
        instrument.filter->setPlayHead (nullptr);
    }
}

// The own clock counts on while stopped: after 2^31 samples (12.4 hours at 48 kHz) it must still
// play, and a restart still starts from the top.
TEST (Transport, BlocksPlayOnAfterTwoToTheThirtyOneSamples)
{
    Instrument instrument (true);
    auto& t = instrument.transport();
    auto& space = instrument.space();
    instrument.set (instrument.input().getMidiFromDeviceParameter(), L"VST host");
    instrument.set (space.getCellTriggerParameter(), L"Midi Nte");
    instrument.set (instrument.output().getMidiToDeviceParameter(), L"Built-in synth");
    setNumber (t.getBpmParameter(), 120.0f);
    t.startTransport();
    deliverMessages();

    // The first start lies 100 samples below 2^31, so a block of 480 crosses it. The second start
    // lies far beyond it, at 3 * 2^31.
    for (double position : { 2147483647.0 - 100.0, 2147483648.0 * 3.0 })
    {
        SCOPED_TRACE (position);
        t.setRunningSampleCount (position);
        juce::MidiBuffer on, off;
        on.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
        instrument.block (on);
        EXPECT_GT (countNoteOns (instrument.cableB()), 0) << "the note plays its chord";
        EXPECT_GT (t.getRunningSampleCount(), position) << "the clock runs";
        float peak = 0.0f;
        // Five more blocks through processBlock, with nothing added, to catch the sound of the
        // held note.
        for (int i = 0; i < 5; ++i)
        {
            juce::AudioBuffer<float> audio (2, 480);
            audio.clear();
            juce::MidiBuffer none;
            instrument.filter->processBlock (audio, none);
            peak = std::max (peak, audio.getMagnitude (0, 0, 480));
        }
        EXPECT_GT (peak, 0.01f) << "and the synth sounds it";
        // The note is released before the next start position, so each pass begins without a held
        // note.
        off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        instrument.block (off);
    }

    t.restartTransport();
    deliverMessages();
    EXPECT_EQ (t.getRunningSampleCount(), 0.0) << "a restart starts from the top";
}
