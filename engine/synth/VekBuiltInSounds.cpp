#include "VekBuiltInSounds.h"
#include "VekSoundTables.h"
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
        const long pageSize = sysconf (_SC_PAGESIZE);
        if (pageSize <= 0)
            return;
        const auto page = (std::uintptr_t) pageSize;
        const auto begin = ((std::uintptr_t) data + page - 1) / page * page;
        const auto end = ((std::uintptr_t) data + size) / page * page;
        if (end > begin)
            madvise (reinterpret_cast<void*> (begin), end - begin, MADV_PAGEOUT);
    }
}

std::shared_ptr<VekBuiltInSounds> VekBuiltInSounds::share()
{
    static VekSharedRegistry<int, VekBuiltInSounds> registry;
    return registry.share (0, []
    {
        auto* sounds = new VekBuiltInSounds();
        try
        {
            sounds->maker = std::thread ([sounds] { sounds->make(); });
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

void VekBuiltInSounds::make()
{
    Sounds fresh;
    try
    {
        VekSoundTables::read (VekResourcesSynth::builtin_sound_bin, (size_t) VekResourcesSynth::builtin_sound_binSize,
                              VekWavetable(), fresh, &cancelled);
        releaseReadPages (VekResourcesSynth::builtin_sound_bin, (size_t) VekResourcesSynth::builtin_sound_binSize);
    }
    catch (const std::exception&)
    {
        fresh.clear(); // out of memory: the synth stays silent rather than the host ending
    }
    const std::lock_guard<std::mutex> lock (mutex);
    sounds.swapWith (fresh);
    made = true;
    madeSignal.notify_all();
}

const VekBuiltInSounds::Sounds& VekBuiltInSounds::waitForSounds()
{
    std::unique_lock<std::mutex> lock (mutex);
    if (! made && ! maker.joinable() && ! makingHere)
    {
        makingHere = true;
        lock.unlock();
        make();
        lock.lock();
    }
    madeSignal.wait (lock, [this] { return made; });
    return sounds;
}

bool VekBuiltInSounds::areMade() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return made;
}
