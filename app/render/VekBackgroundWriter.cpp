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
        ::close (fileToStore);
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
    return ! failed.load (std::memory_order_relaxed); // a failure is seen at this block or a later one
}

void VekBackgroundWriter::handOver()
{
    if (filled == 0)
        return;
    if (! thread.joinable())
    {
        const bool ok = writeChunk (chunks[filling], filled);
        const std::lock_guard<std::mutex> lock (mutex);
        if (! ok)
            failed = true;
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

void VekBackgroundWriter::close (std::function<bool()> thenWithTheFile)
{
    afterClosing = std::move (thenWithTheFile); // read by the writer after the lock below
    handOver();
    if (! thread.joinable())
    {
        const bool ok = closeFile();
        const std::lock_guard<std::mutex> lock (mutex);
        if (! ok)
            failed = true;
        closing = closed = true;
        return;
    }
    {
        const std::lock_guard<std::mutex> lock (mutex);
        closing = true;
    }
    changed.notify_all();
}

bool VekBackgroundWriter::finish()
{
    bool isClosing;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        isClosing = closing;
    }
    if (! isClosing)
        close();
    std::unique_lock<std::mutex> lock (mutex);
    changed.wait (lock, [this] { return closed; });
    return ! failed;
}

void VekBackgroundWriter::writeChunks()
{
    std::unique_lock<std::mutex> lock (mutex);
    for (;;)
    {
        changed.wait (lock, [this] { return pendingFrames > 0 || closing || stopping; });
        if (pendingFrames > 0)
        {
            const int frames = pendingFrames;
            const auto& chunk = chunks[pendingChunk];
            lock.unlock();
            const bool ok = writeChunk (chunk, frames);
            lock.lock();
            if (! ok)
                failed = true;
            pendingFrames = 0;
            changed.notify_all();
        }
        else if (closing)
        {
            lock.unlock();
            const bool ok = closeFile();
            lock.lock();
            if (! ok)
                failed = true;
            closed = true;
            changed.notify_all();
            return;
        }
        else
        {
            return; // stopping, with everything written
        }
    }
}

bool VekBackgroundWriter::writeChunk (const juce::AudioBuffer<float>& chunk, int frames)
{
    const bool ok = writer->writeFromAudioSampleBuffer (chunk, 0, frames);
    if (ok && fileToStore >= 0)
        sync_file_range (fileToStore, 0, 0, SYNC_FILE_RANGE_WRITE); // only starts it; a failure shows when the file closes
    return ok;
}

bool VekBackgroundWriter::closeFile()
{
    // The header goes in now (and again, the same, when the writer closes), so that every byte of
    // the file has been handed to the system before its state is asked.
    bool ok = writer->flush();
    stream.flush();
    ok = ok && isWhole (stream);
    writer.reset();
    return ok && (afterClosing == nullptr || afterClosing());
}

bool VekBackgroundWriter::isWhole (juce::FileOutputStream& flushed)
{
    // A write cut short by a full disk is not an error to the stream.
    return flushed.getStatus().wasOk() && flushed.getFile().getSize() == flushed.getPosition();
}
