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

    int fixedPointOf (float in)
    {
        const double sample = in;
        return sample <= -1.0 ? INT_MIN : sample >= 1.0 ? INT_MAX
             : sample == sample ? (int) std::nearbyint (INT_MAX * sample) : lowHalfOf (sample);
    }

#if defined(__SSE2__)
    // Four samples as a fixed-point file stores them: see toFixedPoint(). Only the rounding needs
    // doubles; the limits and the test for a number give the same answers on the floats, which
    // convert to doubles exactly.
    inline __m128i fixedPointQuad (const float* in)
    {
        const __m128 sample = _mm_loadu_ps (in);
        const __m128d scale = _mm_set1_pd ((double) INT_MAX);
        const __m128i firstTwo = _mm_cvtpd_epi32 (_mm_mul_pd (_mm_cvtps_pd (sample), scale)); // to the nearest: the rounding mode's
        const __m128i lastTwo = _mm_cvtpd_epi32 (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (sample, sample)), scale));
        const __m128i rounded = _mm_unpacklo_epi64 (firstTwo, lastTwo);
        const __m128i below = _mm_castps_si128 (_mm_cmple_ps (sample, _mm_set1_ps (-1.0f)));
        const __m128i above = _mm_castps_si128 (_mm_cmpge_ps (sample, _mm_set1_ps (1.0f)));
        const __m128i number = _mm_castps_si128 (_mm_cmpord_ps (sample, sample));
        // Not a number: as a double, its low half is the float's last three bits at the top.
        const __m128i notANumber = _mm_slli_epi32 (_mm_and_si128 (_mm_castps_si128 (sample), _mm_set1_epi32 (7)), 29);
        const __m128i fixed = _mm_or_si128 (_mm_andnot_si128 (_mm_or_si128 (below, above), rounded),
                                            _mm_or_si128 (_mm_and_si128 (below, _mm_set1_epi32 (INT_MIN)), _mm_and_si128 (above, _mm_set1_epi32 (INT_MAX))));
        return _mm_or_si128 (_mm_and_si128 (number, fixed), _mm_andnot_si128 (number, notANumber));
    }
#endif

    // The samples as a fixed-point file stores them, the very numbers JUCE's writers make of
    // floats: full scale at INT_MAX, limited to it, rounded to the nearest (an even one at a tie).
    // Four at a time where the processor can; JUCE takes one at a time, through a branch each.
    void toFixedPoint (const float* in, int* out, int count)
    {
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= count; i += 4)
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + i), fixedPointQuad (in + i));
#endif
        for (; i < count; ++i)
            out[i] = fixedPointOf (in[i]);
    }

    // A sample as a 24-bit file stores it: the top three bytes of its fixed-point number, little-endian.
    void putTwentyFourBits (float sample, char*& out)
    {
        const auto fixed = (std::uint32_t) fixedPointOf (sample);
        *out++ = (char) (fixed >> 8);
        *out++ = (char) (fixed >> 16);
        *out++ = (char) (fixed >> 24);
    }

    // Two channels as a 24-bit file stores them, frame by frame. `out` has two bytes to spare at
    // the end.
    void packTwentyFourBitPairs (const float* left, const float* right, int frames, char* out)
    {
        int i = 0;
#if defined(__SSE2__)
        const __m128i firstBytes = _mm_set_epi32 (0, 0x00ffffff, 0, 0x00ffffff);
        const __m128i nextBytes = _mm_set_epi32 (0x0000ffff, (int) 0xff000000, 0x0000ffff, (int) 0xff000000);
        // Each 64-bit lane of L R (moved down to their top three bytes): L in bytes 0-2, R in 3-5.
        auto twoFrames = [&] (__m128i samples)
        {
            samples = _mm_srli_epi32 (samples, 8);
            return _mm_or_si128 (_mm_and_si128 (samples, firstBytes), _mm_and_si128 (_mm_srli_epi64 (samples, 8), nextBytes));
        };
        for (; i + 4 <= frames; i += 4)
        {
            const __m128i l = fixedPointQuad (left + i), r = fixedPointQuad (right + i);
            const __m128i first = twoFrames (_mm_unpacklo_epi32 (l, r)), last = twoFrames (_mm_unpackhi_epi32 (l, r));
            _mm_storel_epi64 (reinterpret_cast<__m128i*> (out), first);
            _mm_storel_epi64 (reinterpret_cast<__m128i*> (out + 6), _mm_unpackhi_epi64 (first, first));
            _mm_storel_epi64 (reinterpret_cast<__m128i*> (out + 12), last);
            _mm_storel_epi64 (reinterpret_cast<__m128i*> (out + 18), _mm_unpackhi_epi64 (last, last));
            out += 24;
        }
#endif
        for (; i < frames; ++i)
        {
            putTwentyFourBits (left[i], out);
            putTwentyFourBits (right[i], out);
        }
    }
}

VekBackgroundWriter::VekBackgroundWriter (std::unique_ptr<juce::FileOutputStream> file, double sampleRate, int channels,
                                          int bits, juce::int64 framesToCome, int chunkFrames)
    : stream (*file), bitsPerSample (bits)
{
    juce::WavAudioFormat wav;
    const juce::int64 bytesPerFrame = (juce::int64) channels * bits / 8;
    // JUCE's writer makes an RF64 file of 4 GB of samples or more, and pads an odd size: those
    // files it writes itself.
    const bool packHere = framesToCome >= 0 && (bits == 24 || bits == 32) && bytesPerFrame % 2 == 0
                          && framesToCome * bytesPerFrame < ((juce::int64) 1 << 32);
    if (packHere)
    {
        auto headerStream = std::make_unique<juce::MemoryOutputStream> (header, false);
        std::unique_ptr<juce::AudioFormatWriter> noFrames (wav.createWriterFor (headerStream.get(), sampleRate, (unsigned int) channels, bits, {}, 0));
        if (noFrames != nullptr)
            headerStream.release(); // the writer owns it, and writes the header when it goes
        noFrames.reset();
        ownStream = std::move (file);
        opened = ! header.isEmpty() && ownStream->write (header.getData(), header.getSize());
        packed.resize ((size_t) juce::jmax (1, chunkFrames) * (size_t) bytesPerFrame + 2); // two to spare: see packTwentyFourBitPairs()
    }
    else
    {
        writer.reset (wav.createWriterFor (file.get(), sampleRate, (unsigned int) channels, bits, {}, 0));
        opened = writer != nullptr;
        if (opened)
            file.release(); // the writer owns it
        else
            ownStream = std::move (file);
    }

    // Closing the file waits until it is stored; started chunk by chunk, little is left by then.
    fileToStore = open (stream.getFile().getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    for (auto& chunk : chunks)
        chunk.setSize (channels, juce::jmax (1, chunkFrames));
    if (writer != nullptr)
    {
        fixedPoint.assign ((size_t) juce::jmax (1, channels), std::vector<int> ((size_t) juce::jmax (1, chunkFrames)));
        for (auto& channel : fixedPoint)
            fixedPointChannels.push_back (channel.data());
        fixedPointChannels.push_back (nullptr); // as JUCE's writers expect
    }
    if (! opened)
        return;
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
    if (ownStream != nullptr)
    {
        ok = writePacked (chunk, frames);
    }
    else if (writer->isFloatingPoint())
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

// The bytes JUCE's writer would write: frame by frame, the channels in turn, little-endian; a
// fixed-point sample as its top three bytes, a floating-point one as it is.
bool VekBackgroundWriter::writePacked (const juce::AudioBuffer<float>& chunk, int frames)
{
    const int channels = chunk.getNumChannels();
    const auto bytes = (size_t) frames * (size_t) channels * (size_t) bitsPerSample / 8;
    if (packedBytes + (juce::int64) bytes >= ((juce::int64) 1 << 32))
        return false; // more than the frames announced, and more than a plain WAV file holds
    char* out = packed.data();
    if (bitsPerSample == 24 && channels == 2)
    {
        packTwentyFourBitPairs (chunk.getReadPointer (0), chunk.getReadPointer (1), frames, out);
    }
    else if (bitsPerSample == 24)
    {
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < channels; ++ch)
                putTwentyFourBits (chunk.getSample (ch, i), out);
    }
    else
    {
        static_assert (sizeof (float) == 4, "32-bit floating-point samples");
        int i = 0;
#if defined(__SSE2__)
        if (channels == 2)
        {
            const float* left = chunk.getReadPointer (0);
            const float* right = chunk.getReadPointer (1);
            for (; i + 4 <= frames; i += 4, out += 32) // moved as bits: not a number keeps its own
            {
                const __m128 l = _mm_loadu_ps (left + i), r = _mm_loadu_ps (right + i);
                _mm_storeu_ps (reinterpret_cast<float*> (out), _mm_unpacklo_ps (l, r));
                _mm_storeu_ps (reinterpret_cast<float*> (out + 16), _mm_unpackhi_ps (l, r));
            }
        }
#endif
        for (; i < frames; ++i)
        {
            for (int ch = 0; ch < channels; ++ch)
            {
                std::memcpy (out, chunk.getReadPointer (ch) + i, 4); // the machine's own order is little-endian
                out += 4;
            }
        }
    }
    packedBytes += (juce::int64) bytes;
    return stream.write (packed.data(), bytes);
}

bool VekBackgroundWriter::closeFile()
{
    // A chunk that did not all reach the file (cut short by a full disk, say) leaves the stream
    // without an error, and the file as long as the stream's position: the file is not whole.
    bool ok = ! failed.load();
    if (ownStream != nullptr)
    {
        // JUCE's header for no frames, with the sizes of the frames written: the RIFF chunk's and
        // the data chunk's, its last four bytes.
        auto* bytes = static_cast<char*> (header.getData());
        auto put = [] (std::uint32_t value, char* at)
        {
            for (int b = 0; b < 4; ++b)
                at[b] = (char) (value >> (8 * b));
        };
        put (juce::ByteOrder::littleEndianInt (bytes + 4) + (std::uint32_t) packedBytes, bytes + 4);
        put ((std::uint32_t) packedBytes, bytes + header.getSize() - 4);
        const auto end = stream.getPosition();
        ok = ok && stream.getStatus().wasOk() && stream.setPosition (0) && stream.write (header.getData(), header.getSize())
             && stream.setPosition (end);
        stream.flush();
        ok = ok && isWhole (stream);
        ownStream.reset();
    }
    else
    {
        // The header goes in now (and again, the same, when the writer closes), so that every byte
        // of the file has been handed to the system before its state is asked.
        ok = writer->flush() && ok;
        stream.flush();
        ok = ok && isWhole (stream);
        writer.reset();
    }
    return ok && (afterClosing == nullptr || afterClosing());
}

bool VekBackgroundWriter::isWhole (juce::FileOutputStream& flushed)
{
    // A write cut short by a full disk is not an error to the stream, but leaves the file shorter
    // than the stream's position. (It may be longer: JUCE's WAV writer pads an odd size after it.)
    return flushed.getStatus().wasOk() && flushed.getFile().getSize() >= flushed.getPosition();
}
