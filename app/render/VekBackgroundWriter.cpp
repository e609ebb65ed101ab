#include "VekBackgroundWriter.h"
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

VekBackgroundWriter::VekBackgroundWriter (std::unique_ptr<juce::AudioFormatWriter> w, juce::FileOutputStream& s,
                                          int channels, int chunkFrames)
    : writer (std::move (w)), stream (s)
{
    // Closing the file waits until it is stored; started chunk by chunk, little is left by then.
    fileToStore = open (stream.getFile().getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    for (auto& chunk : chunks)
        chunk.setSize (channels, juce::jmax (1, chunkFrames));
    try
    {
        thread = std::thread ([this] { writeChunks(); });
    }
    catch (const std::system_error&)
    {
        // No thread to spare: each chunk is written when handed over.
    }
}

VekBackgroundWriter::~VekBackgroundWriter()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
    if (fileToStore >= 0)
        close (fileToStore);
}

bool VekBackgroundWriter::write (const juce::AudioBuffer<float>& block, int numSamples)
{
    for (int done = 0; done < numSamples;)
    {
        auto& chunk = chunks[filling];
        const int n = juce::jmin (numSamples - done, chunk.getNumSamples() - filled);
        for (int ch = 0; ch < chunk.getNumChannels(); ++ch)
            chunk.copyFrom (ch, filled, block, juce::jmin (ch, block.getNumChannels() - 1), done, n);
        filled += n;
        done += n;
        if (filled == chunk.getNumSamples())
            handOver();
    }
    const std::lock_guard<std::mutex> lock (mutex);
    return ! failed;
}

void VekBackgroundWriter::handOver()
{
    if (filled == 0)
        return;
    if (! thread.joinable())
    {
        const bool ok = writeChunk (chunks[filling], filled);
        const std::lock_guard<std::mutex> lock (mutex);
        failed = failed || ! ok;
    }
    else
    {
        std::unique_lock<std::mutex> lock (mutex);
        changed.wait (lock, [this] { return pendingFrames == 0; });
        pendingChunk = filling;
        pendingFrames = filled;
        lock.unlock();
        changed.notify_all();
        filling = 1 - filling; // filled while the writer writes the one just handed over
    }
    filled = 0;
}

void VekBackgroundWriter::writeChunks()
{
    std::unique_lock<std::mutex> lock (mutex);
    for (;;)
    {
        changed.wait (lock, [this] { return pendingFrames > 0 || stopping; });
        if (pendingFrames == 0)
            return; // stopping, with everything written
        const int frames = pendingFrames;
        const auto& chunk = chunks[pendingChunk];
        lock.unlock();
        const bool ok = writeChunk (chunk, frames);
        lock.lock();
        failed = failed || ! ok;
        pendingFrames = 0;
        changed.notify_all();
    }
}

bool VekBackgroundWriter::writeChunk (const juce::AudioBuffer<float>& chunk, int frames)
{
    const bool ok = writer->writeFromAudioSampleBuffer (chunk, 0, frames);
    if (ok && fileToStore >= 0)
        sync_file_range (fileToStore, 0, 0, SYNC_FILE_RANGE_WRITE); // only starts it; a failure shows when the file closes
    return ok;
}

bool VekBackgroundWriter::finish()
{
    handOver();
    {
        std::unique_lock<std::mutex> lock (mutex);
        changed.wait (lock, [this] { return pendingFrames == 0 || ! thread.joinable(); });
    }
    bool ok;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ok = ! failed;
    }
    // The header goes in now (and again, the same, when the writer closes), so that the file's
    // every byte has been handed to the system before its state is asked.
    ok = writer->flush() && ok;
    stream.flush();
    ok = ok && isWhole (stream);
    writer.reset();
    return ok;
}

bool VekBackgroundWriter::isWhole (juce::FileOutputStream& flushed)
{
    // A write cut short by a full disk is not an error to the stream.
    return flushed.getStatus().wasOk() && flushed.getFile().getSize() == flushed.getPosition();
}
