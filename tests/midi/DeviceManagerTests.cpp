/*
 * Tests the MIDI input and output device managers against a fake backend: enabling and disabling
 * devices, which messages reach registered callbacks, XML save and restore, and sending to
 * outputs. Each test builds a backend from lists of port names, hands it to a manager, drives the
 * manager and then inspects the fake ports the backend opened. The last test swaps in a backend
 * whose ports call back from their own threads while holding a per-port lock. It checks that
 * toggling and restoring inputs while they deliver finishes before a watchdog ends the process.
 */
#include "TestSupport.h"
#include "midi/FakeMidiBackend.h"
#include "midi/VekMidiInputDeviceManager.h"
#include "midi/VekMidiOutputDeviceManager.h"
#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <thread>

namespace
{
    // Counts change notifications as delivered, so several changes flushed together count once.
    struct ChangeCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
        int changes = 0;
    };

    // Keeps every message passed to it, in arrival order, for the test to inspect afterwards.
    struct Collected : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override { messages.push_back (m); }
        std::vector<juce::MidiMessage> messages;
    };

    // A name missing from these lists makes the fake backend return no port when it is opened.
    std::shared_ptr<FakeMidiBackend> backendWith (juce::StringArray inputs, juce::StringArray outputs = {})
    {
        auto backend = std::make_shared<FakeMidiBackend>();
        backend->inputNames = std::move (inputs);
        backend->outputNames = std::move (outputs);
        return backend;
    }
}

TEST (MidiDevices, EnablingAnInputTwiceOpensItOnceAndAnnouncesOnce)
{
    auto backend = backendWith ({ "Keys", "Pads" });
    VekMidiInputDeviceManager manager (backend);
    ChangeCounter counter;
    manager.addChangeListener (&counter);

    manager.setMidiInputEnabled ("Keys", true);
    manager.setMidiInputEnabled ("Keys", true);
    manager.setMidiInputEnabled ("Missing", true); // not there: nothing opens, still announced
    // Flushes pending change messages; the three enable calls above reach the listener as one
    // callback.
    deliverMessages();
    EXPECT_EQ (backend->inputOpens, 1);
    EXPECT_TRUE (backend->input ("Keys")->running);
    EXPECT_TRUE (manager.isMidiInputEnabled ("Keys"));
    EXPECT_FALSE (manager.isMidiInputEnabled ("Missing"));
    EXPECT_EQ (counter.changes, 1) << "change messages coalesce on delivery";

    std::vector<std::wstring> names;
    manager.setMidiInputEnabled ("Pads", true);
    manager.getEnabledMidiInputNames (names);
    // The enabled names are expected as Keys then Pads, the order in which they were enabled.
    EXPECT_EQ (names, (std::vector<std::wstring> { L"Keys", L"Pads" }));
    manager.removeChangeListener (&counter);
}

TEST (MidiDevices, OnlyTheActiveInputReachesTheCallbacksAndActiveSensingNever)
{
    auto backend = backendWith ({ "Keys", "Pads" });
    VekMidiInputDeviceManager manager (backend);
    Collected collected;
    manager.addMidiInputCallback (&collected);
    manager.addMidiInputCallback (&collected); // never twice
    manager.setMidiInputEnabled ("Keys", true);
    manager.setMidiInputEnabled ("Pads", true);

    // Keys is enabled but not yet active, so its message is dropped before any callback sees it.
    backend->input ("Keys")->deliver (juce::MidiMessage::noteOn (1, 60, 0.5f));
    EXPECT_TRUE (collected.messages.empty()) << "no active input yet";

    manager.setActiveMidiInput ("Keys");
    backend->input ("Keys")->deliver (juce::MidiMessage::noteOn (1, 61, 0.5f));
    // Active sensing from the active input is filtered out, and Pads is not active, so only note
    // 61 arrives.
    backend->input ("Keys")->deliver (juce::MidiMessage (0xFE));
    backend->input ("Pads")->deliver (juce::MidiMessage::noteOn (1, 62, 0.5f));
    ASSERT_EQ (collected.messages.size(), 1u);
    EXPECT_EQ (collected.messages[0].getNoteNumber(), 61);

    manager.setMidiInputEnabled ("Keys", false);
    EXPECT_EQ (manager.getActiveMidiInput(), nullptr) << "disabling the active input leaves none";
    // A name that is not enabled leaves the active input empty rather than choosing another.
    manager.setActiveMidiInput ("Nobody");
    EXPECT_EQ (manager.getActiveMidiInput(), nullptr);
    manager.removeMidiInputCallback (&collected);
}

TEST (MidiDevices, RestoredListsOpenOnlyThePresentDevices)
{
    auto backend = backendWith ({ "B" }, { "Synth" });
    VekMidiInputDeviceManager inputs (backend);
    // The backend has only B, so restoring opens B alone and the written state no longer mentions
    // A.
    auto xml = juce::parseXML ("<midiInputDeviceManager><midiInput name=\"A\"/><midiInput name=\"B\"/></midiInputDeviceManager>");
    inputs.setFromXml (xml.get());
    std::unique_ptr<juce::XmlElement> written (inputs.getXml());
    EXPECT_EQ (written->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<midiInputDeviceManager><midiInput name=\"B\"/></midiInputDeviceManager>");

    // A null element restores to no enabled inputs at all.
    inputs.setFromXml (nullptr);
    std::unique_ptr<juce::XmlElement> empty (inputs.getXml());
    EXPECT_EQ (empty->getNumChildElements(), 0);
    // The root tag must match the manager's own; under any other tag nothing is enabled.
    auto wrong = juce::parseXML ("<somethingElse><midiInput name=\"B\"/></somethingElse>");
    inputs.setFromXml (wrong.get());
    EXPECT_FALSE (inputs.isMidiInputEnabled ("B"));

    VekMidiOutputDeviceManager outputs (backend);
    auto outXml = juce::parseXML ("<midiOutputDeviceManager><midiOutput name=\"Gone\"/><midiOutput name=\"Synth\"/></midiOutputDeviceManager>");
    outputs.setFromXml (outXml.get());
    // Indices count only outputs that opened, so with Gone skipped, Synth is index 0.
    EXPECT_EQ (outputs.getEnabledMidiOutputIndex ("Synth"), 0);
    EXPECT_EQ (outputs.getEnabledMidiOutputIndex ("Gone"), -1);
}

TEST (MidiDevices, OutputsSendOnlyToEnabledDevices)
{
    auto backend = backendWith ({}, { "Synth", "Drums" });
    VekMidiOutputDeviceManager outputs (backend);
    outputs.setMidiOutputEnabled ("Synth", true);
    outputs.setMidiOutputEnabled ("Drums", true);
    // Index 1 is Drums, the second enabled output; index 7, index -1 and the unknown name send
    // nothing, leaving one message on each port.
    outputs.sendMessageNow (1, juce::MidiMessage::noteOn (1, 36, 1.0f));
    outputs.sendMessageNow ("Synth", juce::MidiMessage::noteOn (1, 60, 1.0f));
    outputs.sendMessageNow (7, juce::MidiMessage::noteOn (1, 61, 1.0f));
    outputs.sendMessageNow (-1, juce::MidiMessage::noteOn (1, 62, 1.0f));
    outputs.sendMessageNow ("Nobody", juce::MidiMessage::noteOn (1, 63, 1.0f));
    EXPECT_EQ (backend->openedOutputs["Drums"]->sent.size(), 1u);
    ASSERT_EQ (backend->openedOutputs["Synth"]->sent.size(), 1u);
    EXPECT_EQ (backend->openedOutputs["Synth"]->sent[0].getNoteNumber(), 60);

    outputs.setMidiOutputEnabled ("Synth", false);
    // Disabling Synth moves Drums down from index 1 to index 0.
    EXPECT_EQ (outputs.getEnabledMidiOutputIndex ("Drums"), 0);
    std::vector<std::wstring> names;
    outputs.getEnabledMidiOutputNames (names);
    EXPECT_EQ (names, (std::vector<std::wstring> { L"Drums" }));
    outputs.disableAllMidiOutputs();
    std::unique_ptr<juce::XmlElement> xml (outputs.getXml());
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

namespace
{
    /** Ports that behave like ALSA's: a device thread holds the port's lock while it calls back,
        and stopping a port takes that lock. */
    class ThreadedBackend : public VekMidiDeviceBackend
    {
    public:
        // Once started, the device thread loops: under the port's lock it checks running and hands
        // a MIDI clock to the callback, then yields. stop clears running under the same lock and
        // joins, so no callback runs after stop returns. If stop is called while holding a lock
        // that the callback also needs, both threads wait forever; the test below checks that this
        // never happens.
        struct Port : VekMidiInputPort
        {
            Port (juce::String n, VekMidiPortCallback& c) : name (std::move (n)), callback (c) {}
            // Stopping in the destructor joins the thread that captured this before the port's
            // members go away.
            ~Port() override { stop(); }
            juce::String getName() const override { return name; }

            void start() override
            {
                running = true;
                device = std::thread ([this]
                {
                    const auto clock = juce::MidiMessage::midiClock();
                    for (;;)
                    {
                        {
                            const std::lock_guard<std::mutex> held (lock);
                            if (! running)
                                return;
                            callback.handleMessageFromPort (this, clock);
                        }
                        std::this_thread::yield();
                    }
                });
            }

            void stop() override
            {
                {
                    const std::lock_guard<std::mutex> held (lock);
                    running = false;
                }
                // Joining only when joinable lets stop run on a port that never started or was
                // already stopped, as the destructor may do.
                if (device.joinable())
                    device.join();
            }

            juce::String name;
            VekMidiPortCallback& callback;
            std::mutex lock;
            bool running = false;
            std::thread device;
        };

        // Both names are always listed, so every open succeeds.
        juce::StringArray getInputNames() override { return { "Keys", "Pads" }; }
        juce::StringArray getOutputNames() override { return {}; }
        std::shared_ptr<VekMidiInputPort> openInput (const juce::String& name, VekMidiPortCallback& callback) override
        {
            return std::make_shared<Port> (name, callback);
        }
        std::shared_ptr<VekMidiOutputPort> openOutput (const juce::String&) override { return nullptr; }
    };

    struct CountingCallback : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override { ++count; }
        // Atomic because device threads increment it while the test thread reads it.
        std::atomic<int> count { 0 };
    };
}

// Enabling, disabling and restoring inputs while their devices deliver clock: a lock taken in the
// wrong order freezes the host. A watchdog ends the run if it does.
TEST (MidiDevices, TogglingInputsWhileTheyDeliverNeverDeadlocks)
{
    std::atomic<bool> done { false };
    // Polls every 50 ms; after more than 1200 polls, about a minute, it reports and ends the whole
    // process, since a test stuck in a deadlock could never fail on its own.
    std::thread watchdog ([&done]
    {
        for (int waited = 0; ! done; ++waited)
        {
            if (waited > 1200)
            {
                std::fprintf (stderr, "MidiDevices: input toggling deadlocked\n");
                // _Exit ends the process without running destructors or exit handlers, which could
                // block on the deadlocked locks.
                std::_Exit (1);
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
    });

    {
        // The inner scope destroys the manager, stopping its ports and joining their threads,
        // before the watchdog is told the run is done.
        VekMidiInputDeviceManager manager (std::make_shared<ThreadedBackend>());
        CountingCallback callback;
        manager.addMidiInputCallback (&callback);
        for (int i = 0; i < 200; ++i)
        {
            manager.setMidiInputEnabled ("Keys", true);
            manager.setMidiInputEnabled ("Pads", true);
            manager.setActiveMidiInput (i % 2 == 0 ? "Keys" : "Pads");
            // Gives the device threads time to deliver clocks to the active input, so the count
            // checked below can grow.
            std::this_thread::sleep_for (std::chrono::microseconds (200));
            std::unique_ptr<juce::XmlElement> state (manager.getXml());
            manager.setFromXml (state.get()); // a state restore closes and reopens both
            manager.setActiveMidiInput ("Keys");
            manager.setMidiInputEnabled ("Keys", false);
        }
        EXPECT_GT (callback.count.load(), 0) << "the active input delivered";
        manager.removeMidiInputCallback (&callback);
    }
    // Flushes change messages still pending from the manager before the watchdog is released.
    deliverMessages();
    done = true;
    watchdog.join();
}
