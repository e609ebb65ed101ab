// What never changes is made once for the process and shared by its instances: the spaces'
// cells, the songs, the note names, the factory bank and the built-in sound. Hosts make and free
// instances on threads of their own; the shared data must survive that and go with the last
// instance.
#include "TestSupport.h"
#include "instrument/VekHarmoviaModule.h"
#include "plugin/VekHarmoviaFilter.h"
#include "space/VekSpaceModule.h"
#include <gtest/gtest.h>
#include <atomic>
#include <malloc.h>
#include <thread>

namespace
{
    /** What the C library's allocator has handed out and not had back, over all its arenas. */
    double heapBytesInUse()
    {
        const auto info = mallinfo2();
        return (double) (info.uordblks + info.hblkhd);
    }

    VekSpaceModule& spaceOf (VekHarmoviaFilter& filter)
    {
        auto* root = static_cast<VekHarmoviaModule*> (filter.getContainer()->getRootModule());
        return *static_cast<VekSpaceModule*> (root->getSpaceModule());
    }

    /** Runs one job per thread, all at once, this (the message) thread delivering messages
        meanwhile or not. An instance is made whole before the message thread delivers to it, as
        a host's wrapper makes it; it may be destroyed while messages are delivered. */
    void onThreads (int count, bool deliverMeanwhile, const std::function<void (int)>& job)
    {
        std::atomic<int> done { 0 };
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back ([&, i] { job (i); ++done; });
        while (deliverMeanwhile && done < count)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        for (auto& t : threads)
            t.join();
        deliverMessages();
    }

    void playOneBlock (VekHarmoviaFilter& filter)
    {
        filter.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> audio (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
        filter.processBlock (audio, midi);
    }
}

TEST (SharedData, InstancesOnManyThreadsShareWhatNeverChangesAndLeaveNothingBehind)
{
    // The first instance fills what the process keeps for good (JUCE's singletons and pools).
    {
        auto first = VekHarmoviaFilter::createAs (juce::AudioProcessor::wrapperType_VST3);
        playOneBlock (*first);
    }
    deliverMessages();
    ASSERT_EQ (VekSpaceLayout::countLive(), 0) << "the last instance took the spaces with it";
    const double atStart = heapBytesInUse();

    constexpr int instances = 4;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<VekHarmoviaFilter> made[instances];
        onThreads (instances, false, [&] (int i)
        {
            // As a host's wrapper makes one (createAs sets JUCE's process-wide wrapper type: not here).
            made[i].reset (static_cast<VekHarmoviaFilter*> (createPluginFilter()));
            playOneBlock (*made[i]);
        });

        EXPECT_EQ (VekSpaceLayout::countLive(), 51) << "the 50 lattices and the piano, once for all instances";
        for (auto& filter : made)
            ASSERT_NE (filter, nullptr);
        auto& first = spaceOf (*made[0]);
        for (int i = 1; i < instances; ++i)
        {
            auto& space = spaceOf (*made[i]);
            EXPECT_EQ (space.getLiveGridSpace()->getSpace()->getLayout(), first.getLiveGridSpace()->getSpace()->getLayout());
            EXPECT_NE (space.getLiveGridSpace()->getSpace(), first.getLiveGridSpace()->getSpace()) << "caches stay each instance's own";
            EXPECT_EQ (space.getNoteInfo(), first.getNoteInfo());
        }

        onThreads (instances, true, [&] (int i) { made[i].reset(); });
        EXPECT_EQ (VekSpaceLayout::countLive(), 0);
        // JUCE's message queue and string pool may keep a little of what passed through them.
        EXPECT_NEAR (heapBytesInUse(), atStart, 64.0 * 1024.0);
    }
}
