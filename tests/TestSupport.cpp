#include "TestSupport.h"
#include <atomic>

void deliverMessages (int hops)
{
    vekDeliverPostedMessages (hops);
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
