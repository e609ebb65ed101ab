#pragma once
// Carries messages posted from any thread to the message thread without allocating: a fixed ring
// of plain records and an eventfd that wakes JUCE's message loop (JUCE's own queue allocates for
// every post that finds it empty). The audio thread posts its notifications (beats, cell states,
// transport) through it every block. When the ring is full (a stalled message thread) a message
// from another thread takes JUCE's own queue instead, which allocates but loses nothing; one
// from the audio thread is dropped and counted (see VekAudioThreadScope).
//
// Threads: post from any thread (producers are serialised by a spin lock held for a few stores);
// deliverQueued on the message thread (or one holding it). Made on a message-side thread by the
// first sink list.

#include <juce_events/juce_events.h>
#include <array>
#include <atomic>

class VekMessageQueue : public juce::DeletedAtShutdown
{
public:
    VekMessageQueue();
    ~VekMessageQueue() override;

    /** Any thread: queues a message for the list; false when the ring is full. */
    bool post (juce::WeakReference<juce::MessageListener>& target, void* source, int context, int timeStamp);

    /** Message thread, or a thread holding it: delivers the messages queued so far, in the order
        they were posted. The message loop calls it when woken; message pumps that must see every
        message posted before a point (tests, the offline renderer) and state loads call it too. */
    void deliverQueued();

    /** Whether any message waits in the ring. */
    bool hasQueued() const { return fifo.getNumReady() > 0; }

    JUCE_DECLARE_SINGLETON (VekMessageQueue, false)

private:
    struct Record
    {
        juce::WeakReference<juce::MessageListener> target;
        void* source = nullptr;
        int context = 0, timeStamp = 0;
    };

    static constexpr int capacity = 8192;
    juce::SpinLock producerLock;
    juce::AbstractFifo fifo { capacity };
    std::array<Record, capacity> records;
    int wakeFd = -1;
    std::atomic<bool> wakePending { false };

    JUCE_DECLARE_NON_COPYABLE (VekMessageQueue)
};
