#include "VekHelperThread.h"

#if defined(__SSE2__)
 #include <emmintrin.h>
 #include <xmmintrin.h>
#endif

namespace
{
    void spinPause()
    {
#if defined(__SSE2__)
        _mm_pause();
#else
        std::this_thread::yield();
#endif
    }
}

VekHelperThread::VekHelperThread() : thread ([this] { run(); }) {}

VekHelperThread::~VekHelperThread()
{
    {
        const std::lock_guard<std::mutex> lock (sleepMutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

void VekHelperThread::post (int count)
{
    itemsRun.store (0, std::memory_order_relaxed);
    claims.store (makeClaims (++jobs, count, 0)); // after the job and the count, for whoever takes an item
    if (sleeping.load())
    {
        { const std::lock_guard<std::mutex> lock (sleepMutex); }
        wake.notify_one();
    }
}

unsigned int VekHelperThread::readFpStatus()
{
#if defined(__SSE2__)
    return _mm_getcsr();
#else
    return 0;
#endif
}

void VekHelperThread::setFpStatus (unsigned int status)
{
#if defined(__SSE2__)
    if (_mm_getcsr() != status)
        _mm_setcsr (status);
#else
    juce::ignoreUnused (status);
#endif
}

bool VekHelperThread::takeAndRun (bool onHelper)
{
    auto current = claims.load (std::memory_order_acquire);
    while (nextOf (current) < countOf (current))
    {
        // Taking an item means the job is still the caller's: it waits for every item it posted.
        if (claims.compare_exchange_weak (current, current + 1, std::memory_order_acquire))
        {
            if (onHelper)
                setFpStatus (callerFpStatus);
            runItem (job, nextOf (current));
            itemsRun.fetch_add (1, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void VekHelperThread::waitUntilAllHaveRun (int count) const
{
    // Only an item the helper took is left: it is running, and short, unless the helper was
    // stopped by the system meanwhile.
    for (int looks = 0; itemsRun.load (std::memory_order_acquire) != count; ++looks)
        if (looks < 2000)
            spinPause();
        else
            std::this_thread::yield();
}

void VekHelperThread::run()
{
    while (! stopping.load (std::memory_order_relaxed))
    {
        if (takeAndRun (true))
            continue;
        // Busy for a while, as the next job comes within microseconds while rendering goes on;
        // then asleep until a job is posted.
        bool found = false;
        for (int looks = 0; looks < 4000 && ! found; ++looks)
        {
            spinPause();
            const auto current = claims.load (std::memory_order_relaxed);
            found = nextOf (current) < countOf (current);
        }
        if (found)
            continue;
        std::unique_lock<std::mutex> lock (sleepMutex);
        sleeping = true;
        wake.wait (lock, [this]
        {
            const auto current = claims.load();
            return stopping.load() || nextOf (current) < countOf (current);
        });
        sleeping = false;
    }
}
