/*
 * Drives the JUCE message loop for tests and records what message sinks receive.
 */
#include "TestSupport.h"
#include <atomic>

void deliverMessages (int hops)
{
    vekDeliverPostedMessages (hops);
}

bool runMessagesUntil (const std::function<bool()>& condition, int deadlineMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;
    while (! condition())
    {
        // After the deadline the condition is checked once more, so one met during the last 5 ms
        // dispatch still counts.
        if (juce::Time::getMillisecondCounter() > deadline)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

void RecordingSink::messageSinkCallback (void* source, int context, int)
{
    // Records whether delivery happened on the message thread, so tests can check which thread
    // delivered it.
    messages.push_back ({ source, context, juce::MessageManager::getInstance()->isThisTheMessageThread() });
}

int RecordingSink::count (int reason) const
{
    int n = 0;
    for (const auto& m : messages)
        n += m.reason() == reason ? 1 : 0;
    return n;
}
