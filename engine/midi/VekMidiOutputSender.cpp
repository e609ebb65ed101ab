/*
 * Moves MIDI writes off the audio thread: queue copies each message into a slot of a fixed ring
 * and wakes the sender thread, which takes one record at a time, sleeps until it is due and hands
 * it to the port the lookup returns. The queued and sent counters let waitUntilSent wait for
 * everything queued before the call.
 */
#include "VekMidiOutputSender.h"
#include <cstring>

VekMidiOutputSender::VekMidiOutputSender (PortLookup l) : juce::Thread ("harmovia MIDI out"), lookup (std::move (l))
{
    startThread();
}

VekMidiOutputSender::~VekMidiOutputSender()
{
    signalThreadShouldExit();
    // Cuts short the sender thread's 100 ms wait, so it sees the exit request at once.
    wake.signal();
    stopThread (2000);
}

bool VekMidiOutputSender::queue (int portId, const juce::MidiMessage& message, double dueMilliseconds)
{
    const int size = message.getRawDataSize();
    if (size <= 0 || size > maxBytes || fifo.getFreeSpace() < 1)
    {
        ++dropped;
        return false;
    }
    const auto scope = fifo.write (1);
    // The slot is filled before the write scope ends, and only then does the sender thread see it.
    auto& record = records[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
    record.portId = portId;
    record.size = size;
    record.due = dueMilliseconds;
    std::memcpy (record.bytes, message.getRawData(), (size_t) size);
    ++queued;
    wake.signal();
    return true;
}

bool VekMidiOutputSender::waitUntilSent (int timeoutMilliseconds)
{
    const auto target = queued.load();
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    while (sent.load() < target)
    {
        const auto left = deadline - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0.0)
            return false;
        // Waits in slices of at most 50 ms; the +1 makes a remainder of 0.4 ms wait 1 ms, not 0.
        sentSome.wait (juce::jmin (50, (int) left + 1));
    }
    return true;
}

void VekMidiOutputSender::run()
{
    while (! threadShouldExit())
    {
        if (fifo.getNumReady() == 0)
        {
            wake.wait (100);
            continue;
        }
        // The read scope lasts until the event is sent, so queue cannot reuse this slot meanwhile.
        const auto scope = fifo.read (1);
        const auto& record = records[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
        // Each event at its own time within the block it came from (at most a block away).
        for (auto wait = record.due - juce::Time::getMillisecondCounterHiRes(); wait >= 1.0 && ! threadShouldExit();
             wait = record.due - juce::Time::getMillisecondCounterHiRes())
            juce::Thread::sleep ((int) juce::jmin (wait, 20.0));
        send (record);
        // Counted even when the lookup finds no port, so waitUntilSent does not wait for a
        // disabled port.
        ++sent;
        sentSome.signal();
    }
}

void VekMidiOutputSender::send (const Record& record)
{
    if (auto port = lookup (record.portId))
        port->sendMessageNow (juce::MidiMessage (record.bytes, record.size));
}
