#pragma once
// A second thread that shares a job's items with the calling thread, for offline rendering,
// where a block's items are a few microseconds each. Each item is taken by whichever thread
// comes first, so the caller never waits for a helper that has not started (a busy machine may
// keep it from running): it does the rest itself. Between jobs the helper waits busily for a
// moment, then sleeps until the next job.
//
// Threads: runItems from one thread at a time; the items run on the caller and the helper (with
// the caller's floating-point settings, such as flushing denormals to zero, so that an item gives
// the same bits wherever it runs), and everything an item wrote is seen by the caller when
// runItems returns.

#include <juce_core/juce_core.h>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class VekHelperThread
{
public:
    VekHelperThread();
    ~VekHelperThread();
    VekHelperThread (const VekHelperThread&) = delete;
    VekHelperThread& operator= (const VekHelperThread&) = delete;

    static constexpr int maxItems = 0xffff;

    /** Runs item (0) to item (count - 1), each once, here and on the helper; returns when all
        have returned. */
    template <typename Item>
    void runItems (int count, Item& item)
    {
        jassert (count >= 0 && count <= maxItems);
        job = &item;
        runItem = [] (void* j, int index) { (*static_cast<Item*> (j)) (index); };
        callerFpStatus = readFpStatus();
        post (count);
        while (takeAndRun (false)) {}
        waitUntilAllHaveRun (count);
    }

private:
    // One word for the job's items: its number, how many items it has and the next to take.
    static constexpr std::uint64_t makeClaims (std::uint64_t job, int count, int next)
    {
        return job << 32 | (std::uint64_t) count << 16 | (std::uint64_t) next;
    }
    static int countOf (std::uint64_t claims) { return (int) (claims >> 16 & 0xffff); }
    static int nextOf (std::uint64_t claims) { return (int) (claims & 0xffff); }

    void post (int count);
    bool takeAndRun (bool onHelper); // false once every item of the job is taken
    static unsigned int readFpStatus();
    static void setFpStatus (unsigned int status);
    void waitUntilAllHaveRun (int count) const;
    void run();

    void* job = nullptr;
    void (*runItem) (void*, int) = nullptr;
    unsigned int callerFpStatus = 0;
    std::uint64_t jobs = 0; // the caller's count of jobs posted
    std::atomic<std::uint64_t> claims { 0 };
    std::atomic<int> itemsRun { 0 };

    std::mutex sleepMutex;
    std::condition_variable wake;
    std::atomic<bool> sleeping { false }, stopping { false };
    std::thread thread;
};
