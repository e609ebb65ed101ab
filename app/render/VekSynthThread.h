#pragma once
// Plays an offline render's synth on a thread of its own: the processor hands over each block's
// synth events (VekSynthModule::BlockSink) and goes on finding the next blocks' chords while this
// thread plays them, in order, into the WAV file. The samples are the ones the blocks would have
// had. Without a thread to spare, each block is played when it is handed over.
//
// Threads: takeBlock() on the processing thread; setKeeping(), finish() and the getters on the
// render's thread, which is the same one.

#include "VekBackgroundWriter.h"
#include "synth/VekSynthModule.h"
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class VekSynthThread : public VekSynthModule::BlockSink
{
public:
    /** wav: where the kept blocks go; nullptr to play them only. */
    VekSynthThread (VekSynthModule& synth, VekBackgroundWriter* wav, int maximumBlockSize);
    ~VekSynthThread() override;

    void takeBlock (const juce::MidiBuffer& midi, int numSamples, float startGain, float endGain, bool panicFirst) override;

    /** Whether the blocks handed over from now on go to the file (a warm-up's do not). */
    void setKeeping (bool shouldKeep) { keeping = shouldKeep; }
    /** Waits until every block handed over is played; false if the file refused one. */
    bool finish();
    /** False once the file has refused a block (a full disk): the render may stop. */
    bool isWriting() const { return ! failed.load(); }
    /** The highest magnitude of the kept blocks (after finish()). */
    float getPeak() const { return peak; }

private:
    struct Block
    {
        juce::MidiBuffer midi;
        int numSamples = 0;
        float startGain = 0.0f, endGain = 0.0f;
        bool panicFirst = false, kept = false;
    };

    void play (const Block& block); // on the thread (or the caller's, without one)
    void run();

    VekSynthModule& synth;
    VekBackgroundWriter* wav;
    juce::AudioBuffer<float> audio;
    float peak = 0.0f;
    bool keeping = true;
    std::atomic<bool> failed { false };

    std::array<Block, 32> blocks;
    std::mutex mutex; // guards what follows but the thread
    std::condition_variable changed;
    int first = 0, count = 0; // the blocks handed over and not yet played
    bool stopping = false;
    bool producerWaits = false, consumerWaits = false; // who sleeps on `changed`, to be woken
    std::thread thread;
};
