#pragma once
// The built-in sound, shared by every synth of the process while any of them lives, and freed
// with the last. Making it takes tens of milliseconds, so it is made on a thread of its own from
// the moment the first synth asks for it: a host that only opens and closes the plug-in (a scan)
// does not wait for it, and a synth waits only when it is prepared to play. From the first wait
// on, helpers on spare cores make the rest side by side.
//
// Threads: share() and the last release from any thread (the release stops an unfinished making
// and waits for its thread); waitForSounds() from the thread that prepares a synth, never the
// audio thread.

#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class VekBuiltInSounds
{
public:
    using Sounds = juce::ReferenceCountedArray<juce::SynthesiserSound>;

    /** The process's sounds, being made or made; starts making them when nobody holds them. */
    static std::shared_ptr<VekBuiltInSounds> share();
    ~VekBuiltInSounds();

    /** The made sounds; waits while they are being made. */
    const Sounds& waitForSounds();
    bool areMade() const;

private:
    VekBuiltInSounds() = default;
    void make();

    Sounds sounds;
    std::atomic<bool> cancelled { false };
    std::atomic<int> threadsWanted { 1 }; // one until somebody waits
    mutable std::mutex mutex;
    std::condition_variable madeSignal;
    bool made = false, makingHere = false;
    std::thread maker;
};
