#include "TestSupport.h"
#include <atomic>

void deliverMessages (int hops)
{
    auto* mm = juce::MessageManager::getInstance();
    for (int hop = 0; hop < hops; ++hop)
    {
        // Messages are delivered in posting order, so once a marker posted now has arrived,
        // everything posted before it has been delivered too.
        // A zero timeout dispatches what is queued without sleeping; the marker keeps the queue
        // non-empty until it has been reached.
        auto done = std::make_shared<std::atomic<bool>> (false);
        mm->callAsync ([done] { *done = true; });
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 10000;
        while (! *done && juce::Time::getMillisecondCounter() < giveUpAt)
            mm->runDispatchLoopUntil (0);
    }
}

void RecordingSink::messageSinkCallback (void* source, int context, int)
{
    messages.push_back ({ source, context, juce::MessageManager::getInstance()->isThisTheMessageThread() });
}

int RecordingSink::count (int reason) const
{
    int n = 0;
    for (const auto& m : messages)
        n += m.reason() == reason ? 1 : 0;
    return n;
}
