#include "InstrumentFixture.h"
#include <thread>
#include "midi/VekMidiHelper.h"

namespace
{
    juce::MidiBuffer hostMidi (std::initializer_list<std::pair<juce::MidiMessage, int>> events)
    {
        juce::MidiBuffer b;
        for (const auto& [m, pos] : events)
            b.addEvent (m, pos);
        return b;
    }

    /** The song "8 pulses loop" as the source, at 120 bpm: eight pulses in a 4/4 bar of 96000 samples. */
    void choosePulsesAt120Bpm (Instrument& instrument)
    {
        instrument.setInput (instrument.input().getMidiFromFileParameter(), L"8 pulses loop");
        instrument.transport().getBpmParameter()->setValue (120.0f, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
        deliverMessages();
    }

    std::vector<std::pair<int, int>> channelsAndPositions (const juce::MidiBuffer& b)
    {
        std::vector<std::pair<int, int>> out;
        for (const auto meta : b)
            out.push_back ({ meta.getMessage().getChannel(), meta.samplePosition });
        return out;
    }
}

TEST (MidiInput, TheDomainsListSourcesChannelsAndTracks)
{
    Instrument standalone;
    auto* domains = standalone.inputGroup().getMidiInputDomainSet();
    auto* sources = domains->getMidiFromDeviceDomain();
    EXPECT_EQ (sources->getValues().size(), 2u) << "standalone: no host entry";
    EXPECT_EQ (sources->getDefault()->getDisplayValue(), L"Track");
    EXPECT_EQ (sources->getCommand (ShowMidiSettings)->label, L"Configure...");
    EXPECT_EQ (domains->getMidiFromChannelDomain()->getValues().size(), 17u);
    EXPECT_EQ (domains->getMidiFromChannelDomain()->getValues()[16]->getDisplayValue(), L"16");

    auto* tracks = domains->getMidiFromFileDomain();
    ASSERT_EQ (tracks->getValues().size(), 7u);
    EXPECT_EQ (tracks->getValues()[0]->getDisplayValue(), L"Gymnop\u00e9die no. 1");
    EXPECT_EQ (tracks->getValues()[3]->getToolTip(), L"Tamsey R., The Entertainer, C major, F major");
    EXPECT_EQ (tracks->getValues()[6]->getDisplayValue(), L"3 pulses loop");
    EXPECT_EQ (standalone.input().getMidiSequencer().getMidiFiles().size(), 7u);
    EXPECT_EQ (standalone.input().getMidiFromFileParameter()->getValue()->getDisplayValue(), L"Gymnop\u00e9die no. 1")
        << "the factory bank's track";

    tracks->updateValues ({}, {});
    EXPECT_EQ (tracks->getValues()[0]->getDisplayValue(), L"<none>");

    Instrument plugin (true);
    auto* pluginSources = plugin.inputGroup().getMidiInputDomainSet()->getMidiFromDeviceDomain();
    ASSERT_EQ (pluginSources->getValues().size(), 3u);
    EXPECT_EQ (pluginSources->getValues()[2]->getDisplayValue(), L"VST host");
}

TEST (MidiInput, NotConnectedDropsTheHostsMidi)
{
    Instrument instrument (true);
    instrument.setInput (instrument.input().getMidiFromDeviceParameter(), L"Not connected");
    auto out = instrument.block (hostMidi ({ { juce::MidiMessage::noteOn (1, 60, 0.8f), 0 } }));
    EXPECT_TRUE (out.isEmpty());
    EXPECT_TRUE (instrument.cableA().isEmpty());
}

TEST (MidiInput, TheHostsMidiPassesWholeOrFilteredByChannel)
{
    Instrument instrument (true);
    auto& input = instrument.input();
    instrument.setInput (input.getMidiFromDeviceParameter(), L"VST host");
    const auto events = hostMidi ({ { juce::MidiMessage::noteOn (5, 60, 0.8f), 0 },
                                    { juce::MidiMessage::noteOn (3, 62, 0.8f), 10 },
                                    { juce::MidiMessage::midiClock(), 20 },
                                    { juce::MidiMessage::noteOn (5, 64, 0.8f), 480 } });

    instrument.block (events);
    EXPECT_EQ (instrument.cableA().getNumEvents(), 3) << "all channels; the event at the block's end stays out of cable A";
    EXPECT_EQ (input.getLastChannel(), 3) << "the last note-on inside the block";
    EXPECT_TRUE (input.getAnyNotesOn());

    instrument.setInput (input.getMidiFromChannelParameter(), L"5");
    instrument.block (events);
    EXPECT_EQ (channelsAndPositions (instrument.cableA()), (std::vector<std::pair<int, int>> { { 5, 0 }, { 0, 20 } }));
}

TEST (MidiInput, TheKeyboardRemembersTheLastRealNoteOn)
{
    Instrument instrument (true);
    auto& input = instrument.input();
    instrument.setInput (input.getMidiFromDeviceParameter(), L"VST host");
    EXPECT_EQ (input.getLastNoteNumber(), 0) << "a parameter change forgets the last note";

    instrument.block (hostMidi ({ { juce::MidiMessage::noteOn (2, 67, 0.5f), 0 }, { juce::MidiMessage::noteOn (2, 70, (juce::uint8) 0), 5 } }));
    EXPECT_EQ (input.getLastNoteNumber(), 67) << "velocity 0 is a note-off";
    EXPECT_NEAR (input.getLastVelocity(), 0.5f, 1.0f / 127.0f);

    instrument.block (hostMidi ({ { juce::MidiMessage::noteOff (2, 67), 0 }, { juce::MidiMessage::noteOn (1, 0, 0.5f), 1 } }));
    EXPECT_EQ (input.getLastNoteNumber(), 0);
    EXPECT_FALSE (input.getAnyNotesOn()) << "note 0 is never counted";
}

TEST (MidiInput, ABuiltInSongPlaysOnlyWhileTheTransportPlays)
{
    Instrument instrument;
    auto& input = instrument.input();
    auto& t = instrument.transport();
    choosePulsesAt120Bpm (instrument);

    int armedNotes = 0;
    for (int i = 0; i < 20; ++i)
        armedNotes += countNoteOns (instrument.block ({}));
    EXPECT_EQ (armedNotes, 0);

    t.restartTransport(); // from the top
    deliverMessages();
    int playingNotes = 0;
    // 120 bpm, 48 kHz, 480-sample blocks: 200 blocks are one 4/4 bar, eight pulses.
    for (int i = 0; i < 200; ++i)
    {
        instrument.block ({});
        playingNotes += countNoteOns (instrument.cableA());
    }
    EXPECT_EQ (playingNotes, 8);
    EXPECT_EQ (input.getLastNoteNumber(), 60);
}

// Hosts split blocks where automation changes: a song must play each event once whatever the
// sizes, every pulse switched on and off again.
TEST (MidiInput, ABuiltInSongPlaysEveryEventOnceInBlocksOfChangingSize)
{
    Instrument instrument;
    choosePulsesAt120Bpm (instrument);
    instrument.transport().restartTransport();
    deliverMessages();

    std::string pulses; // '+' for a note-on, '-' for a note-off, in order
    const int sizes[] = { 480, 96, 1024, 33, 700, 1, 2048 };
    const int fourBars = 4 * 96000; // at 120 bpm and 48 kHz; the last block ends there exactly
    for (int total = 0, i = 0; total < fourBars; ++i)
    {
        const int n = std::min (sizes[i % (int) std::size (sizes)], fourBars - total);
        instrument.block ({}, n);
        total += n;
        for (const auto meta : instrument.cableA())
            if (meta.getMessage().isNoteOnOrOff())
                pulses += meta.getMessage().isNoteOn() ? '+' : '-';
    }
    std::string everyPulseOnce; // 32 pulses, each ending before the next (the last at tick 372 of 384)
    for (int pulse = 0; pulse < 32; ++pulse)
        everyPulseOnce += "+-";
    EXPECT_EQ (pulses, everyPulseOnce);
}

TEST (MidiInput, DeviceMidiArrivesThroughTheCollectorOfTheActiveDevice)
{
    Instrument instrument;
    auto& group = instrument.inputGroup();
    group.getDeviceManager()->setMidiInputEnabled ("Keys", true);
    group.getDeviceManager()->setMidiInputEnabled ("Pads", true);
    group.reloadMidiDeviceDomains();
    instrument.setInput (instrument.input().getMidiFromDeviceParameter(), L"Pads");

    instrument.block ({}); // the module makes "Pads" the active input
    ASSERT_NE (group.getDeviceManager()->getActiveMidiInput(), nullptr);
    EXPECT_EQ (group.getDeviceManager()->getActiveMidiInput()->getName(), "Pads");

    instrument.backend->input ("Pads")->deliver (juce::MidiMessage::noteOn (1, 72, 0.9f));
    instrument.backend->input ("Keys")->deliver (juce::MidiMessage::noteOn (1, 48, 0.9f));
    auto out = instrument.block (hostMidi ({ { juce::MidiMessage::noteOn (1, 30, 0.9f), 0 } }));
    EXPECT_EQ (countNoteOns (instrument.cableA()), 1);
    EXPECT_EQ (instrument.input().getLastNoteNumber(), 72) << "the host's MIDI is discarded";

    std::unique_ptr<juce::XmlElement> state (group.getExtendedXml (false, 0));
    EXPECT_EQ (state->getNumChildElements(), 2);
    EXPECT_EQ (group.getExtendedXml (true, 0), nullptr) << "devices travel with the state, not with programs";
}

// A device no longer selected still sends: what it sends meanwhile is dropped, not kept for a
// stale burst when it is selected again.
TEST (MidiInput, ADeviceSelectedAgainBringsNothingStale)
{
    Instrument instrument;
    auto& group = instrument.inputGroup();
    group.getDeviceManager()->setMidiInputEnabled ("Pads", true);
    group.reloadMidiDeviceDomains();
    instrument.setInput (instrument.input().getMidiFromDeviceParameter(), L"Pads");
    instrument.block ({});

    instrument.setInput (instrument.input().getMidiFromDeviceParameter(), L"Not connected");
    for (int i = 0; i < 3; ++i)
    {
        instrument.backend->input ("Pads")->deliver (juce::MidiMessage::noteOn (1, 60 + i, 0.9f));
        instrument.block ({});
        EXPECT_EQ (countNoteOns (instrument.cableA()), 0);
    }

    instrument.setOnly (instrument.input().getMidiFromDeviceParameter(), L"Pads");
    instrument.block ({});
    EXPECT_EQ (countNoteOns (instrument.cableA()), 0) << "nothing stale";
    instrument.backend->input ("Pads")->deliver (juce::MidiMessage::noteOn (1, 72, 0.9f));
    instrument.block ({});
    EXPECT_EQ (countNoteOns (instrument.cableA()), 1);
    EXPECT_EQ (instrument.input().getLastNoteNumber(), 72);
}

// A host restoring a state on its own thread rebuilds the device list while the message thread
// (the MIDI panel's combo, the mouse wheel) may still hold one of its values: that value stays
// readable (the sanitized pass would catch it freed).
TEST (MidiInput, AValueHeldWhileTheDeviceListIsRebuiltElsewhereStaysAlive)
{
    Instrument instrument;
    auto& group = instrument.inputGroup();
    group.getDeviceManager()->setMidiInputEnabled ("Keys", true);
    group.reloadMidiDeviceDomains();
    auto* domain = instrument.input().getMidiFromDeviceParameter()->getDomain();
    auto* held = domain->getValues().back();
    ASSERT_EQ (held->getDisplayValue(), L"Keys");

    std::unique_ptr<juce::XmlElement> state (group.getExtendedXml (false, 0));
    juce::XmlElement wrapped ("ext");
    wrapped.addChildElement (new juce::XmlElement (*state));
    std::thread host ([&] { group.setFromExtendedXml (&wrapped, false, 0, true); });
    host.join();
    EXPECT_NE (domain->getValues().back(), held) << "the list was rebuilt";
    EXPECT_EQ (held->getDisplayValue(), L"Keys");
    deliverMessages();
}

// A song position pointer places the own clock; every sixth MIDI clock after it re-anchors the
// clock at the tempo typed in, also under a play head that reports only time (JUCE's standalone
// player), which must not take the clock over.
TEST (MidiInput, ASongPositionAndSixClocksPlaceTheOwnClock)
{
    struct Case { const char* label; float bpm; bool timeOnlyPlayHead; double atPointer, afterSixClocks; };
    const Case cases[] = {
        // 16 sixteenths are 4 quarters, 96 clocks; a quarter is 24000 samples at 120 bpm, 28800 at
        // 100 bpm; clock 102 is at 102/24 quarters.
        { "120 bpm, no play head", 120.0f, false, 96000.0, 102000.0 },
        { "100 bpm, a play head with only time", 100.0f, true, 115200.0, 122400.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Instrument instrument (true);
        auto& input = instrument.input();
        auto& t = instrument.transport();
        FakePlayHead head;
        head.onlyTime = true;
        if (c.timeOnlyPlayHead)
            instrument.filter->setPlayHead (&head);
        instrument.setInput (input.getMidiFromDeviceParameter(), L"VST host");
        t.getBpmParameter()->setValue (c.bpm, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
        deliverMessages();
        instrument.block ({}, 0);

        instrument.block (hostMidi ({ { juce::MidiMessage::songPositionPointer (16), 0 } }), 0);
        EXPECT_EQ (t.getRunningSampleCount(), c.atPointer);
        EXPECT_EQ (input.getMidiClock(), 96);

        for (int i = 0; i < 5; ++i)
            instrument.block (hostMidi ({ { juce::MidiMessage::midiClock(), 0 } }), 0);
        EXPECT_EQ (t.getRunningSampleCount(), c.atPointer) << "clocks 97..101 do not re-anchor";
        instrument.block (hostMidi ({ { juce::MidiMessage::midiClock(), 0 } }), 0);
        EXPECT_EQ (t.getRunningSampleCount(), c.afterSixClocks);
        instrument.filter->setPlayHead (nullptr);
    }
}

TEST (MidiInput, SongPositionStartAndStopDriveTheTransport)
{
    Instrument instrument (true);
    auto& input = instrument.input();
    auto& t = instrument.transport();
    instrument.setInput (input.getMidiFromDeviceParameter(), L"VST host");
    t.getBpmParameter()->setValue (120.0f, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    deliverMessages();
    instrument.block ({}, 0);

    instrument.block (hostMidi ({ { juce::MidiMessage::songPositionPointer (32), 0 } }), 0);
    t.setRunningSampleCount (1.0);
    instrument.block (hostMidi ({ { juce::MidiMessage::midiStart(), 0 } }), 0);
    EXPECT_EQ (t.getRunningSampleCount(), 192000.0) << "start goes back to the last pointer";
    deliverMessages();
    EXPECT_TRUE (t.getIsTransportPlaying());

    instrument.block (hostMidi ({ { juce::MidiMessage::midiStop(), 0 } }), 0);
    deliverMessages();
    EXPECT_TRUE (t.getIsTransportArmed());
    instrument.block (hostMidi ({ { juce::MidiMessage::midiStop(), 0 } }), 0);
    deliverMessages();
    ASSERT_TRUE (t.getIsTransportStopped());

    t.setRunningSampleCount (5.0);
    instrument.block (hostMidi ({ { juce::MidiMessage::songPositionPointer (64), 0 },
                                  { juce::MidiMessage::midiStart(), 1 },
                                  { juce::MidiMessage::midiContinue(), 2 } }), 0);
    deliverMessages();
    EXPECT_EQ (t.getRunningSampleCount(), 5.0) << "a stopped transport ignores MIDI transport messages";
    EXPECT_TRUE (t.getIsTransportStopped());
}

namespace
{
    using Bytes = std::vector<juce::uint8>;
    using Event = std::pair<Bytes, int>; // the bytes and the sample position

    std::vector<Event> eventsOf (const juce::MidiBuffer& buffer)
    {
        std::vector<Event> out;
        for (const auto meta : buffer)
            out.push_back ({ Bytes (meta.data, meta.data + meta.numBytes), meta.samplePosition });
        return out;
    }
}

// Hostile MIDI from a host: none of it may crash, reach the modules behind the input, or run the
// position off the end of the sample range; the well-formed messages among it pass unchanged. Each
// case's events lie at samples 0, 1, 2... (beyond the block of 480 from 480 on, and in the next
// 600 again), and a well-formed note on channel 5 follows at sample 479. A MidiBuffer keeps what
// its first byte makes a message: data bytes without a status never get in, a message longer than
// its status says is cut, an unterminated sysex keeps its bytes.
TEST (MidiInput, HostileHostMidiChangesNothingItShouldNot)
{
    struct Case { const char* label; std::vector<Bytes> events; std::vector<Event> left; };
    const auto sysexOf = [] (size_t size)
    {
        Bytes sysex (size, 0x42);
        sysex.front() = 0xF0;
        sysex.back() = 0xF7;
        return sysex;
    };
    const auto hugeSysex = sysexOf (70000), largeSysex = sysexOf (65000);
    std::vector<Event> clocksInTheBlock; // 3000 clocks at 0..599 five times over: 480 of each 600 are in the block
    for (int round = 0; round < 5; ++round)
        for (int position = 0; position < 480; ++position)
            clocksInTheBlock.push_back ({ { 0xF8 }, position });
    std::sort (clocksInTheBlock.begin(), clocksInTheBlock.end(), [] (const Event& a, const Event& b) { return a.second < b.second; });
    const Case cases[] = {
        { "data bytes without status", { { 0x3C, 0x40 }, { 0x40 } }, {} },
        { "note number and velocity above 127", { { 0x90, 0xFF, 0xFF }, { 0x80, 0x80, 0x00 } }, {} },
        { "truncated channel messages", { { 0x90 }, { 0xE0, 0x10 } }, {} },
        { "unterminated and empty sysex", { { 0xF0, 0x7E, 0x7F }, { 0xF0, 0xF7 }, { 0xF7 } }, { { { 0xF0, 0xF7 }, 1 }, { { 0xF7 }, 2 } } },
        { "huge sysex (the buffer takes none of 64 KiB or more)", { hugeSysex }, {} },
        { "large sysex", { largeSysex }, { { largeSysex, 0 } } },
        { "song position at its maximum", { { 0xF2, 0x7F, 0x7F }, { 0xF8 }, { 0xFA } },
          { { { 0xF2, 0x7F, 0x7F }, 0 }, { { 0xF8 }, 1 }, { { 0xFA }, 2 } } },
        { "song position with bad data bytes", { { 0xF2, 0xFF, 0xFF } }, {} },
        { "truncated song position", { { 0xF2 } }, {} },
        { "undefined system bytes", { { 0xF4 }, { 0xF5 }, { 0xF9 }, { 0xFD }, { 0xFF } },
          { { { 0xF4 }, 0 }, { { 0xF5 }, 1 }, { { 0xF9 }, 2 }, { { 0xFD }, 3 } } },
        { "a storm of clocks", std::vector<Bytes> (3000, Bytes { 0xF8 }), clocksInTheBlock },
    };
    const Event note { { 0x94, 60, 100 }, 479 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        for (int channel : { 0, 5 })
        {
            SCOPED_TRACE ("channel filter " + std::to_string (channel));
            Instrument instrument (true);
            auto& input = instrument.input();
            instrument.setInput (input.getMidiFromDeviceParameter(), L"VST host");
            if (channel != 0)
                instrument.setInput (input.getMidiFromChannelParameter(), L"5");
            instrument.transport().startTransport();
            deliverMessages();

            juce::MidiBuffer midi;
            int position = 0;
            for (const auto& bytes : c.events)
                midi.addEvent (bytes.data(), (int) bytes.size(), (position++) % 600);
            midi.addEvent (note.first.data(), 3, note.second);
            auto expected = c.left;
            expected.push_back (note);
            for (int block = 0; block < 3; ++block)
            {
                instrument.block (midi);
                deliverMessages();
                EXPECT_EQ (eventsOf (instrument.cableA()), expected) << "block " << block;
            }
            EXPECT_EQ (input.getLastNoteNumber(), 60);
            EXPECT_EQ (input.getLastChannel(), 5);
            EXPECT_TRUE (std::isfinite (instrument.transport().getRunningSampleCount()));
            instrument.block ({}); // still runs after all of it
        }
    }
}

// What a host or a device delivers is cleaned before anything reads it: exactly the well-formed
// messages stay, in their order and at their positions.
TEST (MidiInput, OnlyWellFormedMessagesGetIn)
{
    struct Case { Bytes bytes; bool wellFormed; };
    const Case cases[] = {
        { { 0x90, 60, 100 }, true }, { { 0x90, 60 }, false }, { { 0x90 }, false }, { { 0x90, 0xFF, 0x10 }, false },
        { { 0xC3, 5 }, true }, { { 0xC3, 5, 6 }, false }, { { 0xE0, 0x10 }, false }, { { 0x3C, 0x40 }, false },
        { { 0xF8 }, true }, { { 0xF2, 0x10, 0x00 }, true }, { { 0xF2 }, false }, { { 0xF0, 0x7E, 0xF7 }, true },
        { { 0xF0, 0x7E, 0x7F }, false }, { { 0xFF, 0x2F, 0x00 }, false }, { { 0xF7 }, true },
    };
    juce::MidiBuffer buffer, scratch;
    int position = 0;
    for (const auto& c : cases)
    {
        EXPECT_EQ (VekMidiHelper::isWellFormed (c.bytes.data(), (int) c.bytes.size()), c.wellFormed) << (int) c.bytes[0];
        buffer.addEvent (c.bytes.data(), (int) c.bytes.size(), position++);
    }
    VekMidiHelper::removeMalformedEvents (buffer, scratch);
    // The buffer itself cut the program change with a third byte to its two ({ 0xC3, 5 } at 5),
    // kept none of the status-less bytes, and cut the meta event to { 0xFF, 0x2F }.
    const std::vector<Event> left = { { { 0x90, 60, 100 }, 0 }, { { 0xC3, 5 }, 4 }, { { 0xC3, 5 }, 5 }, { { 0xF8 }, 8 },
                                      { { 0xF2, 0x10, 0x00 }, 9 }, { { 0xF0, 0x7E, 0xF7 }, 11 }, { { 0xF7 }, 14 } };
    EXPECT_EQ (eventsOf (buffer), left);

    juce::MidiBuffer clean;
    clean.addEvent (juce::MidiMessage::noteOn (2, 64, 0.5f), 3);
    clean.addEvent (juce::MidiMessage::midiClock(), 7);
    const auto before = eventsOf (clean);
    VekMidiHelper::removeMalformedEvents (clean, scratch);
    EXPECT_EQ (eventsOf (clean), before) << "a clean buffer stays as it is";
}
