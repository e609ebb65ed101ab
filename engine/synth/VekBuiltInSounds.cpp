/*
 * Turns the generated 16-bit tables into synth sounds once per process. share creates the single
 * instance through a registry and starts the maker thread. makeUntakenTables hands out table
 * indexes from the atomic nextTable, so the maker thread and a waiting thread each build different
 * tables. Whoever finishes the last table sets made under the mutex and wakes the waiters.
 */
#include "VekBuiltInSounds.h"
#include "VekSoundTables.h"
#include "VekWavetable.h"
#include "SynthResources.h"
#include "base/VekSharedRegistry.h"
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
    /** The tables are read once per process: their pages need not stay in its memory. Paged
        out, they keep their contents (a kernel without paging out on request keeps them in). */
    void releaseReadPages (const void* data, size_t size)
    {
        // If the page size cannot be read, the pages are left as they are.
        const long pageSize = sysconf (_SC_PAGESIZE);
        if (pageSize <= 0)
            return;
        const auto page = (std::uintptr_t) pageSize;
        // Begin rounds up and end rounds down, so only whole pages inside the data are advised.
        // Example: with 4096-byte pages, data at 5000 and size 10000, begin is 8192 and end is
        // 12288: one page.
        const auto begin = ((std::uintptr_t) data + page - 1) / page * page;
        const auto end = ((std::uintptr_t) data + size) / page * page;
        if (end > begin)
            madvise (reinterpret_cast<void*> (begin), end - begin, MADV_PAGEOUT);
    }
}

VekBuiltInSounds::VekBuiltInSounds()
    : tables (VekSoundTables::findTables (VekResourcesSynth::builtin_sound_bin, (size_t) VekResourcesSynth::builtin_sound_binSize,
                                          VekWavetable().getWavetableSize()))
{
    sounds.ensureStorageAllocated ((int) tables.size());
    for (size_t k = 0; k < tables.size(); ++k)
        sounds.add (nullptr);
    // With no tables the loop never runs to set made, so it is set here, or waitForSounds would
    // wait forever.
    made = tables.empty();
}

std::shared_ptr<VekBuiltInSounds> VekBuiltInSounds::share()
{
    static VekSharedRegistry<int, VekBuiltInSounds> registry;
    return registry.share (0, []
    {
        auto* sounds = new VekBuiltInSounds();
        try
        {
            // If the thread cannot start, maker stays unjoinable and the destructor skips the
            // join.
            sounds->maker = std::thread ([sounds] { sounds->makeUntakenTables(); });
        }
        catch (const std::system_error&)
        {
            // No thread to spare: the first wait makes them instead.
        }
        return sounds;
    });
}

VekBuiltInSounds::~VekBuiltInSounds()
{
    cancelled = true;
    if (maker.joinable())
        maker.join();
}

void VekBuiltInSounds::makeUntakenTables()
{
    const VekWavetable wavetable;
    // Fetch-and-increment gives each caller a distinct index. A caller stops when the indexes run
    // out or on cancellation.
    for (int k = nextTable++; k < (int) tables.size() && ! cancelled; k = nextTable++)
    {
        juce::SynthesiserSound::Ptr sound;
        bool ok = true;
        try
        {
            sound = VekSoundTables::makeSound (tables[(size_t) k], wavetable);
        }
        catch (const std::exception&)
        {
            ok = false; // out of memory: the synth stays silent rather than the host ending
        }
        const std::lock_guard<std::mutex> lock (mutex);
        sounds.set (k, sound);
        failed = failed || ! ok;
        // Only the caller that completes the last table gets past this point.
        if (++tablesMade < (int) tables.size())
            continue;
        // One failure empties the whole array, so synths get no sounds instead of a partial set.
        if (failed)
            sounds.clear();
        releaseReadPages (VekResourcesSynth::builtin_sound_bin, (size_t) VekResourcesSynth::builtin_sound_binSize);
        made = true;
        madeSignal.notify_all();
    }
}

const VekBuiltInSounds::Sounds& VekBuiltInSounds::waitForSounds()
{
    makeUntakenTables();
    std::unique_lock<std::mutex> lock (mutex);
    // After building its share, the caller may still have to wait for a table another thread is
    // making.
    madeSignal.wait (lock, [this] { return made; });
    return sounds;
}

bool VekBuiltInSounds::areMade() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return made;
}
