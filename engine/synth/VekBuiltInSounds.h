#pragma once
// The built-in sound, shared by every synth of the process while any of them lives, and freed
// with the last. The build generates it into 16-bit tables (VekSoundTables); making its 21 MB of
// frames from them still takes milliseconds, so that is done on a thread of its own from the
// moment the first synth asks for it: a host that only opens and closes the plug-in (a scan)
// does not wait for it, and a synth waits only when it is prepared to play. Whoever waits makes
// the tables nobody has taken yet, beside the thread.
//
// Threads: share() and the last release from any thread (the release stops an unfinished making
// and waits for its thread); waitForSounds() from the thread that prepares a synth, never the
// audio thread.

#include "VekSoundTables.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
    VekBuiltInSounds();
    void makeUntakenTables(); // on the maker's thread and on any waiting one

    std::vector<VekSoundTables::Table> tables;
    std::atomic<int> nextTable { 0 };
    std::atomic<bool> cancelled { false };

    mutable std::mutex mutex; // guards what follows but the thread
    std::condition_variable madeSignal;
    Sounds sounds; // in the tables' order, each in its place once made
    int tablesMade = 0;
    bool made = false, failed = false;
    std::thread maker;
};
