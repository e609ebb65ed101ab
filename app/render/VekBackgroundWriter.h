#pragma once
// Writes a render's audio to a file on a thread of its own, in chunks of many blocks: the render
// hands over a full chunk and goes on filling the other, so neither waits for the other block by
// block, and a write that fails (a full disk) is reported rather than lost. Without a thread to
// spare, the chunks are written on the calling thread.
//
// Threads: write() and finish() on one thread (the render's); the writing on the writer's.

#include <juce_audio_formats/juce_audio_formats.h>
#include <condition_variable>
#include <mutex>
#include <thread>

class VekBackgroundWriter
{
public:
    /** stream: the file writer's own stream (it owns it), checked once everything is written. */
    VekBackgroundWriter (std::unique_ptr<juce::AudioFormatWriter> writer, juce::FileOutputStream& stream,
                         int channels, int chunkFrames = 1 << 15);
    /** Ends the writer's thread (finish() first to keep what was written). */
    ~VekBackgroundWriter();

    /** Queues the first numSamples frames of block; false once a write has failed. */
    bool write (const juce::AudioBuffer<float>& block, int numSamples);
    /** Writes what is left and closes the file; true when all of it reached the file. */
    bool finish();

    /** True when everything written to a stream, just flushed, is in its file. */
    static bool isWhole (juce::FileOutputStream& flushed);

private:
    void handOver();    // the filled chunk to the writer, once it has written the one before
    void writeChunks(); // the writer's thread
    bool writeChunk (const juce::AudioBuffer<float>& chunk, int frames); // and starts storing it

    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::FileOutputStream& stream;
    int fileToStore = -1; // the file again, to have the system store each chunk as it is written
    juce::AudioBuffer<float> chunks[2];
    int filling = 0, filled = 0;

    std::mutex mutex; // guards what follows but the thread
    std::condition_variable changed;
    // The chunk handed over and not yet written, and its frames (none: nothing to write).
    int pendingChunk = 0, pendingFrames = 0;
    bool stopping = false, failed = false;
    std::thread thread;
};
