/*
 * Tests the output module on its own. runOutput fills cable B with the given events and points the
 * root's host MIDI cable at a local buffer for one process call. It then copies what the host got
 * into hostSeen, while the tests read cable C for what was sent elsewhere. The cases cover events
 * past the block end, channel remapping, and the silence owed on a change of destination or
 * channel or after a panic. They also cover device outputs, whose events go to a sender that the
 * tests wait on with waitUntilSent.
 */
#include "InstrumentFixture.h"
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    // Shared by every test and overwritten by each runOutput call, so a test must read it before
    // its next call.
    juce::MidiBuffer hostSeen; // what the host received in the last runOutput

    /** Runs the output module alone on a block whose cable B holds these events. */
    void runOutput (Instrument& instrument, std::initializer_list<std::pair<juce::MidiMessage, int>> events, int n = 480)
    {
        // Cable B is cleared first, so only the events given here reach the module in this block.
        auto& b = instrument.cableB();
        b.clear();
        for (const auto& [m, pos] : events)
            b.addEvent (m, pos);
        juce::MidiBuffer host;
        // The host cable points at a buffer that lives only in this call.
        instrument.root().getHostMidiCable().setBuffer (&host, false);
        instrument.output().process (n);
        // The pointer is reset before the local buffer goes out of scope, so no later block writes
        // into a dead buffer.
        instrument.root().getHostMidiCable().setBuffer (nullptr, false);
        hostSeen = host;
    }

    // One flattened record per event, so a test can compare channels, positions and kinds without
    // walking a MidiBuffer.
    struct Seen { int channel, position; bool allNotesOff, noteOn; int note; };
    std::vector<Seen> seen (const juce::MidiBuffer& b)
    {
        std::vector<Seen> out;
        for (const auto meta : b)
        {
            const auto m = meta.getMessage();
            // getChannel gives 0 for messages without a channel, such as MIDI clock, which is how
            // the tests tell system messages apart.
            out.push_back ({ m.getChannel(), meta.samplePosition, m.isAllNotesOff(), m.isNoteOn(), m.getNoteNumber() });
        }
        return out;
    }

    // Counts the all-notes-off messages on one channel; a silenced channel is expected to get
    // sixteen of them.
    int allNotesOffOn (const juce::MidiBuffer& b, int channel)
    {
        int n = 0;
        for (const auto& s : seen (b))
            n += s.allNotesOff && s.channel == channel ? 1 : 0;
        return n;
    }
}

TEST (MidiOutput, EventsBeyondTheBlockWaitForTheNextOne)
{
    Instrument instrument;
    // The block holds 480 samples, so the event at 490 lies 10 samples past its end.
    runOutput (instrument, { { juce::MidiMessage::noteOn (1, 60, 0.8f), 5 }, { juce::MidiMessage::noteOn (1, 62, 0.8f), 490 } });
    auto now = seen (instrument.cableC());
    ASSERT_EQ (now.size(), 1u);
    EXPECT_EQ (now[0].position, 5);
    // The empty next block must still carry the waiting event: 490 - 480 = 10 is where it should
    // land.
    runOutput (instrument, {});
    auto next = seen (instrument.cableC());
    ASSERT_EQ (next.size(), 1u);
    EXPECT_EQ (next[0].note, 62);
    EXPECT_EQ (next[0].position, 10);
}

TEST (MidiOutput, ChannelMessagesMoveToTheOutputChannelSystemMessagesStay)
{
    Instrument instrument;
    instrument.set (instrument.output().getMidiToChannelParameter(), L"7");
    // The block after a channel change carries only the silence for the old channel, so the notes
    // go in the following block.
    runOutput (instrument, {});
    runOutput (instrument, { { juce::MidiMessage::noteOn (3, 60, 0.8f), 0 }, { juce::MidiMessage::midiClock(), 1 } });
    const auto out = seen (instrument.cableC());
    ASSERT_EQ (out.size(), 2u);
    EXPECT_EQ (out[0].channel, 7);
    EXPECT_EQ (out[1].channel, 0) << "the clock passes unchanged";
    EXPECT_TRUE (hostSeen.isEmpty()) << "destination synth: the host hears nothing";
}

// A change of destination or of channel silences what the old one was playing: sixteen
// all-notes-off on the old channel, and nothing else, in the block of the change; after it, the
// notes go where the new setting says, and the host hears nothing of the built-in synth's notes.
TEST (MidiOutput, ChangingTheDestinationOrTheChannelSilencesTheOldOne)
{
    struct Case
    {
        const char* what;
        std::function<VekParameter* (VekMidiOutputModule&)> parameter;
        const wchar_t* value;
        std::vector<int> channelsAfter; // of the events in the block after the change
    };
    const Case cases[] = {
        { "destination", [] (VekMidiOutputModule& o) { return o.getMidiToDeviceParameter(); }, L"Not connected", {} },
        { "channel", [] (VekMidiOutputModule& o) { return o.getMidiToChannelParameter(); }, L"2", { 2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Instrument instrument;
        // The first note makes channel 1 the one that is playing, and so the one that must be
        // silenced.
        runOutput (instrument, { { juce::MidiMessage::noteOn (1, 60, 0.8f), 0 } });
        instrument.setOnly (c.parameter (instrument.output()), c.value);
        // The note 62 given in the block of the change is expected to be dropped: the next checks
        // allow only the sixteen all-notes-off.
        runOutput (instrument, { { juce::MidiMessage::noteOn (1, 62, 0.8f), 0 } });
        EXPECT_EQ (allNotesOffOn (instrument.cableC(), 1), 16) << "the old one hears sixteen all-notes-off";
        EXPECT_EQ ((int) seen (instrument.cableC()).size(), 16) << "and nothing else";
        EXPECT_TRUE (hostSeen.isEmpty());
        // In the block after the change, "Not connected" gives no events at all, and channel "2"
        // gives this note on channel 2.
        runOutput (instrument, { { juce::MidiMessage::noteOn (1, 64, 0.8f), 0 } });
        std::vector<int> channels;
        for (const auto& s : seen (instrument.cableC()))
            channels.push_back (s.channel);
        EXPECT_EQ (channels, c.channelsAfter);
        EXPECT_TRUE (hostSeen.isEmpty());
    }
}

// A host may run a block without samples (to flush parameters): it can carry no event, so the
// silence owed to the old destination, or after a panic, waits for the next real block.
TEST (MidiOutput, ABlockWithoutSamplesLeavesTheSilenceForTheNextBlock)
{
    Instrument instrument (true);
    runOutput (instrument, { { juce::MidiMessage::noteOn (1, 60, 0.8f), 0 } });
    instrument.setOnly (instrument.output().getMidiToDeviceParameter(), L"VST host");
    // A block of zero samples: the silence owed for the change of destination must not be spent or
    // lost here.
    runOutput (instrument, {}, 0);
    EXPECT_TRUE (instrument.cableC().isEmpty());
    runOutput (instrument, {});
    EXPECT_EQ (allNotesOffOn (instrument.cableC(), 1), 16) << "the synth is silenced after all";

    instrument.transport().panic();
    // Delivers the queued messages, so the panic has reached the output module before the next
    // block.
    deliverMessages();
    // A zero-sample block after the panic must leave the host buffer empty; the panic comes in the
    // following block.
    runOutput (instrument, {}, 0);
    EXPECT_TRUE (hostSeen.isEmpty());
    runOutput (instrument, {});
    EXPECT_EQ (allNotesOffOn (hostSeen, 1), 16) << "the panic reaches the host after all";
}

TEST (MidiOutput, APanicReachesTheHostOnItsChannel)
{
    Instrument instrument (true);
    instrument.set (instrument.output().getMidiToDeviceParameter(), L"VST host");
    instrument.set (instrument.output().getMidiToChannelParameter(), L"3");
    runOutput (instrument, {});
    instrument.transport().panic();
    deliverMessages();
    // The note rides in the same block as the panic; every host event, the note included, is
    // expected at position 0.
    runOutput (instrument, { { juce::MidiMessage::noteOn (1, 60, 0.8f), 0 } });
    EXPECT_EQ (allNotesOffOn (hostSeen, 3), 16);
    for (const auto& s : seen (hostSeen))
        EXPECT_EQ (s.position, 0);
    // With the host as destination, nothing is expected on cable C.
    EXPECT_TRUE (instrument.cableC().isEmpty());
}

TEST (MidiOutput, DevicesReceiveTheBlockAtOnce)
{
    Instrument instrument;
    auto* group = static_cast<VekMidiOutputGroupModule*> (instrument.root().getMidiOutputGroupModule());
    // The device is enabled and the domains reloaded before the destination parameter is set to
    // its name.
    group->getMidiDeviceManager()->setMidiOutputEnabled ("Synth", true);
    group->reloadMidiDeviceDomains();
    instrument.set (instrument.output().getMidiToDeviceParameter(), L"Synth");
    // An empty block, then a wait, so the device has been opened and has settled before its sent
    // list is cleared.
    runOutput (instrument, {});
    ASSERT_TRUE (group->getMidiDeviceManager()->waitUntilSent (10000));
    ASSERT_NE (instrument.backend->openedOutputs["Synth"], nullptr);
    instrument.backend->openedOutputs["Synth"]->sent.clear();
    // The two events are 100 samples apart in the block, yet both are expected at the device after
    // a single wait for the sender.
    runOutput (instrument, { { juce::MidiMessage::noteOn (1, 60, 0.8f), 100 }, { juce::MidiMessage::noteOff (1, 60), 200 } });
    ASSERT_TRUE (group->getMidiDeviceManager()->waitUntilSent (10000));
    EXPECT_EQ (instrument.backend->openedOutputs["Synth"]->sent.size(), 2u);
    EXPECT_TRUE (instrument.cableC().isEmpty());

    // With the device disabled, the destination parameter still names it, but the test expects
    // nothing on cable C.
    group->getMidiDeviceManager()->setMidiOutputEnabled ("Synth", false);
    runOutput (instrument, { { juce::MidiMessage::noteOn (1, 61, 0.8f), 0 } });
    EXPECT_TRUE (instrument.cableC().isEmpty()) << "a device no longer enabled receives nothing";
}

// A device disabled while its events wait for the sender: the rest of them go nowhere, never
// to the next device in the list.
TEST (MidiOutput, ADeviceDisabledWhileItsEventsWaitGetsNoMoreAndNoOtherDeviceDoes)
{
    Instrument instrument;
    instrument.backend->outputNames = { "Synth", "Drums" };
    auto* group = static_cast<VekMidiOutputGroupModule*> (instrument.root().getMidiOutputGroupModule());
    auto* devices = group->getMidiDeviceManager();
    devices->setMidiOutputEnabled ("Synth", true);
    devices->setMidiOutputEnabled ("Drums", true);
    group->reloadMidiDeviceDomains();
    instrument.set (instrument.output().getMidiToDeviceParameter(), L"Synth");
    runOutput (instrument, {});
    ASSERT_TRUE (devices->waitUntilSent (10000));
    auto synth = instrument.backend->openedOutputs["Synth"], drums = instrument.backend->openedOutputs["Drums"];
    ASSERT_NE (synth, nullptr);
    ASSERT_NE (drums, nullptr);
    synth->sent.clear();
    drums->sent.clear();

    // Disables Synth from inside its first send, while the other two notes of the block still wait
    // in the queue.
    synth->onFirstSend = [devices] { devices->setMidiOutputEnabled ("Synth", false); };
    runOutput (instrument, { { juce::MidiMessage::noteOn (1, 60, 0.8f), 10 }, { juce::MidiMessage::noteOn (1, 64, 0.8f), 20 },
                             { juce::MidiMessage::noteOn (1, 67, 0.8f), 30 } });
    ASSERT_TRUE (devices->waitUntilSent (10000));
    // Only the note being sent when Synth was disabled gets out; the other two must not move on to
    // Drums.
    EXPECT_EQ (synth->sent.size(), 1u);
    EXPECT_TRUE (drums->sent.empty());
}

// A device whose writes block (a stalled sequencer client) never holds up a block: the audio
// thread only queues.
TEST (MidiOutput, ABlockingDeviceNeverHoldsUpTheBlock)
{
    Instrument instrument;
    auto* group = static_cast<VekMidiOutputGroupModule*> (instrument.root().getMidiOutputGroupModule());
    auto* devices = group->getMidiDeviceManager();
    devices->setMidiOutputEnabled ("Synth", true);
    group->reloadMidiDeviceDomains();
    instrument.set (instrument.output().getMidiToDeviceParameter(), L"Synth");
    runOutput (instrument, {});
    ASSERT_TRUE (devices->waitUntilSent (10000));
    auto synth = instrument.backend->openedOutputs["Synth"];
    ASSERT_NE (synth, nullptr);

    // The device's first send waits up to 20 seconds for this event, standing in for a write that
    // blocks.
    juce::WaitableEvent released;
    synth->onFirstSend = [&released] { released.wait (20000); };
    std::atomic<bool> blockDone { false };
    // Three blocks run on their own thread, so the main thread can see whether they finish while
    // the device is still blocked.
    std::thread audio ([&]
    {
        for (int i = 0; i < 3; ++i)
            runOutput (instrument, { { juce::MidiMessage::noteOn (1, 60 + i, 0.8f), 10 } });
        blockDone = true;
    });
    // A hang guard only: the blocks finish at once unless they wait for the device.
    for (int i = 0; i < 1000 && ! blockDone; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    // If the poll ran out, the blocks waited on the device. The event is signalled either way, so
    // the join below cannot hang.
    EXPECT_TRUE (blockDone) << "the blocks waited for the device";
    released.signal();
    audio.join();
    ASSERT_TRUE (devices->waitUntilSent (10000));
    // Once released, the device must still get all three queued notes.
    EXPECT_EQ (synth->sent.size(), 3u);
}
