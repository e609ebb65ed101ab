#pragma once
// Writes a render's audio to a file on a thread of its own, in chunks of many blocks: the render
// hands over a full chunk and goes on filling the other, so neither waits for the other block by
// block, and a write that fails (a full disk) is reported rather than lost. Closing the file, which
// waits until the system has stored it, happens on that thread too, while the render tidies up.
// Without a thread to spare, all of it happens on the calling thread.
//
// Threads: write(), close() and finish() on one thread (the render's); the writing on the writer's.

#include <juce_audio_formats/juce_audio_formats.h>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class VekBackgroundWriter
{
public:
    /** A WAV file of `bits` (24: fixed point, 32: floating point) into `stream`, which it owns.
        framesToCome: the frames that will be written, when known (-1 otherwise). Below the 4 GB a
        plain WAV file holds, the samples are packed into the file's bytes here, in one pass, and
        the header is JUCE's with the sizes filled in; otherwise JUCE's writer writes all of it.
        The bytes are the same either way. */
    VekBackgroundWriter (std::unique_ptr<juce::FileOutputStream> stream, double sampleRate, int channels, int bits,
                         juce::int64 framesToCome = -1, int chunkFrames = 1 << 15);
    /** Ends the writer's thread (finish() first to keep what was written). */
    ~VekBackgroundWriter();

    /** False when the file cannot be written in that format. */
    bool openedOk() const { return opened; }
    /** Queues the first numSamples frames of block; false once a write has failed. */
    bool write (const juce::AudioBuffer<float>& block, int numSamples);
    /** Hands over what is left to be written and the file to be closed, and then, if all of it
        reached the file, `thenWithTheFile` (moving it into place, say); returns at once. */
    void close (std::function<bool()> thenWithTheFile = {});
    /** Closes the file if close() has not, waits until it is closed, and returns true when all
        that was written reached it and what came then succeeded. */
    bool finish();

    /** True when everything written to a stream, just flushed, is in its file. */
    static bool isWhole (juce::FileOutputStream& flushed);

private:
    void handOver();    // the filled chunk to the writer, once it has written the one before
    void writeChunks(); // the writer's thread
    bool writeChunk (const juce::AudioBuffer<float>& chunk, int frames); // and starts storing it
    bool writePacked (const juce::AudioBuffer<float>& chunk, int frames);
    bool closeFile(); // and what comes then

    juce::FileOutputStream& stream;
    std::unique_ptr<juce::FileOutputStream> ownStream; // when the samples are packed here
    std::unique_ptr<juce::AudioFormatWriter> writer;   // otherwise: JUCE's writer, which owns the stream
    bool opened = false;
    int fileToStore = -1; // the file again, to have the system store each chunk as it is written
    std::function<bool()> afterClosing;
    juce::AudioBuffer<float> chunks[2];

    // On the writer's thread: a chunk's samples for a fixed-point file, and its bytes.
    int bitsPerSample = 0;
    std::vector<std::vector<int>> fixedPoint;
    std::vector<const int*> fixedPointChannels;
    std::vector<char> packed;
    juce::MemoryBlock header; // JUCE's header for no frames, when the samples are packed here
    juce::int64 packedBytes = 0;
    int filling = 0, filled = 0;

    std::mutex mutex; // guards what follows but the thread
    std::condition_variable changed;
    // The chunk handed over and not yet written, and its frames (none: nothing to write).
    int pendingChunk = 0, pendingFrames = 0;
    bool closing = false, closed = false, stopping = false;
    std::atomic<bool> failed { false }; // also read without the lock, by write()
    std::thread thread;
};
