#include "VekMessageQueue.h"
#include "VekMessage.h"
#include <sys/eventfd.h>
#include <unistd.h>

JUCE_IMPLEMENT_SINGLETON (VekMessageQueue)

VekMessageQueue::VekMessageQueue()
{
    wakeFd = eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd >= 0)
        juce::LinuxEventLoop::registerFdCallback (wakeFd, [this] (int fd)
        {
            uint64_t count = 0;
            while (read (fd, &count, sizeof (count)) > 0) {}
            deliverQueued();
        });
}

VekMessageQueue::~VekMessageQueue()
{
    if (wakeFd >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback (wakeFd);
        close (wakeFd);
    }
    clearSingletonInstance();
}

// The slot is empty (the drain released its reference), so filling it copies a reference that
// already exists: a count goes up, nothing is allocated. Waking the loop is one write to the
// eventfd, and only the first post after a drain makes it.
bool VekMessageQueue::post (juce::WeakReference<juce::MessageListener>& target, void* source, int context, int timeStamp)
{
    if (wakeFd < 0)
        return false;
    {
        const juce::SpinLock::ScopedLockType producer (producerLock);
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
            return false;
        auto& record = records[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
        record.target = target;
        record.source = source;
        record.context = context;
        record.timeStamp = timeStamp;
    }
    if (! wakePending.exchange (true))
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = write (wakeFd, &one, sizeof (one));
    }
    return true;
}

// Delivers only the records queued when the drain began: records the sinks post meanwhile wait
// for the next wake-up, so a sink that posts to itself cannot keep the loop here.
void VekMessageQueue::deliverQueued()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    wakePending = false;
    for (int remaining = fifo.getNumReady(); remaining > 0; --remaining)
    {
        juce::WeakReference<juce::MessageListener> target;
        void* source = nullptr;
        int context = 0, timeStamp = 0;
        {
            const auto scope = fifo.read (1);
            if (scope.blockSize1 + scope.blockSize2 == 0)
                break;
            auto& record = records[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
            target = std::move (record.target);
            record.target = nullptr;
            source = record.source;
            context = record.context;
            timeStamp = record.timeStamp;
        }
        if (auto* list = dynamic_cast<VekMessageSinkList*> (target.get()))
            list->sendSynchronousMessage (source, context, timeStamp);
    }
    if (fifo.getNumReady() > 0 && ! wakePending.exchange (true))
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = write (wakeFd, &one, sizeof (one));
    }
}
