#include "TestSupport.h"
#include <atomic>

void deliverMessages (int hops)
{
    auto* mm = juce::MessageManager::getInstance();
    for (int hop = 0; hop < hops; ++hop)
    {
        // Messages are delivered in posting order, so once a marker posted now has arrived,
        // everything posted before it has been delivered too.
        auto done = std::make_shared<std::atomic<bool>> (false);
        mm->callAsync ([done] { *done = true; });
        for (int i = 0; i < 1000 && ! *done; ++i)
            mm->runDispatchLoopUntil (1);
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
