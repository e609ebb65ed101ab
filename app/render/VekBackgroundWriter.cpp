#include "VekBackgroundWriter.h"
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
    // Not a number: what JUCE's rounding leaves of it, the low half of the sample as a double.
    int lowHalfOf (double sample)
    {
        std::uint64_t bits;
        std::memcpy (&bits, &sample, sizeof bits);
        return (int) (std::uint32_t) bits;
    }

    // The samples as a fixed-point file stores them, the very numbers JUCE's writers make of
    // floats: full scale at INT_MAX, limited to it, rounded to the nearest (an even one at a tie).
    // Two at a time where the processor can; JUCE takes one at a time, through a branch each.
    void toFixedPoint (const float* in, int* out, int count)
    {
        int i = 0;
#if defined(__SSE2__)
        const __m128d scale = _mm_set1_pd ((double) INT_MAX), lowest = _mm_set1_pd (-1.0), highest = _mm_set1_pd (1.0);
        // The 64-bit lanes' low halves, side by side.
        auto lowHalves = [] (__m128d lanes) { return _mm_shuffle_epi32 (_mm_castpd_si128 (lanes), _MM_SHUFFLE (3, 3, 2, 0)); };
        for (; i + 2 <= count; i += 2)
        {
            const __m128d sample = _mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (in + i))));
            const __m128i rounded = _mm_cvtpd_epi32 (_mm_mul_pd (sample, scale)); // to the nearest: the rounding mode's
            const __m128i below = lowHalves (_mm_cmple_pd (sample, lowest)), above = lowHalves (_mm_cmpge_pd (sample, highest));
            const __m128i number = lowHalves (_mm_cmpord_pd (sample, sample));
            __m128i fixed = _mm_or_si128 (_mm_andnot_si128 (_mm_or_si128 (below, above), rounded),
                                          _mm_or_si128 (_mm_and_si128 (below, _mm_set1_epi32 (INT_MIN)), _mm_and_si128 (above, _mm_set1_epi32 (INT_MAX))));
            fixed = _mm_or_si128 (_mm_and_si128 (number, fixed), _mm_andnot_si128 (number, lowHalves (sample)));
            _mm_storel_epi64 (reinterpret_cast<__m128i*> (out + i), fixed);
        }
#endif
        for (; i < count; ++i)
        {
            const double sample = in[i];
            out[i] = sample <= -1.0 ? INT_MIN : sample >= 1.0 ? INT_MAX
                   : sample == sample ? (int) std::nearbyint (INT_MAX * sample) : lowHalfOf (sample);
        }
    }
}

VekBackgroundWriter::VekBackgroundWriter (std::unique_ptr<juce::AudioFormatWriter> w, juce::FileOutputStream& s,
                                          int channels, int chunkFrames)
    : writer (std::move (w)), stream (s)
{
    // Closing the file waits until it is stored; started chunk by chunk, little is left by then.
    fileToStore = open (stream.getFile().getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    for (auto& chunk : chunks)
        chunk.setSize (channels, juce::jmax (1, chunkFrames));
    fixedPoint.assign ((size_t) juce::jmax (1, channels), std::vector<int> ((size_t) juce::jmax (1, chunkFrames)));
    for (auto& channel : fixedPoint)
        fixedPointChannels.push_back (channel.data());
    fixedPointChannels.push_back (nullptr); // as JUCE's writers expect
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
    bool ok;
    if (writer->isFloatingPoint())
    {
        ok = writer->writeFromAudioSampleBuffer (chunk, 0, frames);
    }
    else
    {
        for (size_t ch = 0; ch < fixedPoint.size(); ++ch)
            toFixedPoint (chunk.getReadPointer ((int) ch), fixedPoint[ch].data(), frames);
        ok = writer->write (fixedPointChannels.data(), frames);
    }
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
