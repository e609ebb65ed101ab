#include "VekBuiltInSounds.h"
#include "VekSynth.h"
#include "SynthResources.h"
#include "base/VekSharedRegistry.h"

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
        juce::MemoryInputStream stream (VekResourcesSynth::default_sbk, (size_t) VekResourcesSynth::default_sbkSize, false);
        VekSynth::loadSoundBank (stream, fresh, &cancelled, &threadsWanted);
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
    // Whoever waits wants the sound soon: from now on its octaves are made side by side, on
    // up to four cores.
    threadsWanted = juce::jlimit (1, 4, (int) std::thread::hardware_concurrency());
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
