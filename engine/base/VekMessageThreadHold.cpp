#include "VekMessageThreadHold.h"
#include <atomic>
#include <chrono>
#include <thread>

VekMessageThreadHold::~VekMessageThreadHold()
{
    if (held)
        lock.exit();
}

void VekMessageThreadHold::acquire()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (held || messageManager == nullptr || messageManager->isThisTheMessageThread())
        return;
    // tryEnter waits until the message thread takes the lock's message or abort is called (and
    // may give up spuriously): a watchdog gives up after a second, for a process whose message
    // loop does not run.
    std::atomic<bool> answered { false }, timedOut { false };
    std::thread watchdog ([this, &answered, &timedOut]
    {
        for (int i = 0; i < 100 && ! answered; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        if (! answered)
        {
            timedOut = true;
            lock.abort();
        }
    });
    while (! held && ! timedOut)
        held = lock.tryEnter();
    answered = true;
    watchdog.join();
}
