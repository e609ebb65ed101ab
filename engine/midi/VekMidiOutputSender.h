#pragma once
// Sends MIDI to output devices from a thread of its own. The audio thread queues a block's
// events in a preallocated lock-free ring of plain records, each with the time it is due; the
// sender thread waits until an event is due and writes it to its port. A device write (an ALSA
// sequencer write) may block, and a port may take its time to close: neither ever happens on
// the audio thread.
//
// Threads: queue from one thread at a time (the audio thread); the sender thread reads; the
// owner makes and destroys the sender on the message thread.

#include "VekMidiDeviceBackend.h"
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

class VekMidiOutputSender : private juce::Thread
{
public:
    /** Sender thread: the port with this id, or null once it is disabled. The handle may be
        the last one, so a port disabled meanwhile closes on the sender thread. */
    using PortLookup = std::function<std::shared_ptr<VekMidiOutputPort> (int portId)>;

    explicit VekMidiOutputSender (PortLookup lookup);
    ~VekMidiOutputSender() override;

    /** Audio thread: queues a message for the port, due at this time of the high-resolution
        millisecond counter. False (and counted) when the ring is full or the message is longer
        than a record holds (a long system exclusive message). */
    bool queue (int portId, const juce::MidiMessage& message, double dueMilliseconds);

    /** Any thread but the sender's: waits until everything queued so far has been written, at
        most this long; true when it has. */
    bool waitUntilSent (int timeoutMilliseconds);

    int64_t getDroppedCount() const { return dropped.load(); }

private:
    static constexpr int capacity = 1024, maxBytes = 64;
    struct Record
    {
        int portId = 0, size = 0;
        double due = 0.0;
        uint8_t bytes[maxBytes] {};
    };

    void run() override;
    void send (const Record& record);

    PortLookup lookup;
    juce::AbstractFifo fifo { capacity };
    std::array<Record, capacity> records;
    juce::WaitableEvent wake, sentSome;
    std::atomic<int64_t> queued { 0 }, sent { 0 }, dropped { 0 };

    JUCE_DECLARE_NON_COPYABLE (VekMidiOutputSender)
};
