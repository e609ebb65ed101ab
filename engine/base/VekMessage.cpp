#include "VekMessage.h"
#include "VekMessageQueue.h"
#include <atomic>

VekMessage::VekMessage (int c, int t, void* s) : context (c), timeStamp (t), source (s) {}

int VekMessage::buildContext (VekFrom from, VekReason reason) { return (int) from + (int) reason * 256; }
int VekMessage::getFrom (int context)                          { return context & 0xFF; }
int VekMessage::getReason (int context)                        { return (context >> 8) & 0xFF; }

namespace
{
    thread_local bool onAudioThread = false, ranABlock = false;
    std::atomic<int64_t> droppedPosts { 0 };
}

VekAudioThreadScope::VekAudioThreadScope() : previous (onAudioThread) { onAudioThread = ranABlock = true; }
bool VekAudioThreadScope::isAudioThread() { return ranABlock; }
VekAudioThreadScope::~VekAudioThreadScope() { onAudioThread = previous; }
bool VekAudioThreadScope::isActive() { return onAudioThread; }
int64_t VekMessage::getDroppedPostCount() { return droppedPosts.load(); }

void VekMessageSinkList::addMessageSink (VekMessageSink* sink)
{
    if (sink == nullptr)
        return;
    const juce::ScopedLock sl (lock);
    sinks.insert (sink);
}

void VekMessageSinkList::removeMessageSink (VekMessageSink* sink)
{
    const juce::ScopedLock sl (lock);
    sinks.erase (sink);
}

void VekMessageSinkList::removeAllMessageSinks()
{
    const juce::ScopedLock sl (lock);
    std::set<VekMessageSink*>().swap (sinks);
}

int VekMessageSinkList::getNumSinks() const
{
    const juce::ScopedLock sl (lock);
    return (int) sinks.size();
}

VekMessageSinkList::VekMessageSinkList()
{
    VekMessageQueue::getInstance(); // the queue is made on a message-side thread, never on the audio thread
}

void VekMessageSinkList::sendMessage (void* source, int context, int timeStamp)
{
    const juce::ScopedLock sl (lock);
    if (sinks.empty())
        return;
    auto* queue = VekMessageQueue::getInstanceWithoutCreating();
    if (queue != nullptr && queue->post (selfReference, source, context, timeStamp))
        return;
    if (VekAudioThreadScope::isActive())
        ++droppedPosts;
    else
        postMessage (new VekMessage (context, timeStamp, source));
}

// Walks the set from the highest pointer down. Each step looks for the next sink strictly
// below the one just called, so a sink that adds or removes sinks (or itself) never causes
// another sink to be called twice or a removed one to be called at all.
void VekMessageSinkList::sendSynchronousMessage (void* source, int context, int timeStamp)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const juce::ScopedLock sl (lock);
    VekMessageSink* previous = nullptr;
    bool first = true;

    for (;;)
    {
        auto it = first ? sinks.end() : sinks.lower_bound (previous);
        if (it == sinks.begin())
            break;

        auto* sink = *--it;
        first = false;
        previous = sink;

        const juce::ScopedUnlock su (lock);
        sink->messageSinkCallback (source, context, timeStamp);
    }
}

void VekMessageSinkList::handleMessage (const juce::Message& message)
{
    if (auto* m = dynamic_cast<const VekMessage*> (&message))
        sendSynchronousMessage (m->source, m->context, m->timeStamp);
}

void vekDeliverQueuedMessages (int hops)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (auto* queue = VekMessageQueue::getInstanceWithoutCreating())
        for (int hop = 0; hop < hops && queue->hasQueued(); ++hop)
            queue->deliverQueued();
}

void vekDeliverPostedMessages (int hops)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* mm = juce::MessageManager::getInstance();
    for (int hop = 0; hop < hops; ++hop)
    {
        // The queue's records first; then a marker through JUCE's queue: messages there are
        // delivered in posting order, so once the marker has arrived, everything before it has.
        if (auto* queue = VekMessageQueue::getInstanceWithoutCreating())
            queue->deliverQueued();
        auto done = std::make_shared<std::atomic<bool>> (false);
        mm->callAsync ([done] { *done = true; });
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 10000;
        while (! *done && juce::Time::getMillisecondCounter() < giveUpAt)
            mm->runDispatchLoopUntil (0);
    }
}
