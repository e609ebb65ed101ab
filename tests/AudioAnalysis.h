#pragma once
// Reading pitches out of rendered or recorded sound.

#include <juce_audio_basics/juce_audio_basics.h>
#include <kissfft/kiss_fftr.h>
#include <cmath>
#include <vector>

/** The magnitude spectrum (log scale) of n samples under a Hann window. */
class Spectrum
{
public:
    Spectrum (const float* samples, int n, double rate) : size (n), sampleRate (rate)
    {
        auto* fft = kiss_fftr_alloc (n, 0, nullptr, nullptr);
        std::vector<float> windowed ((size_t) n);
        for (int i = 0; i < n; ++i)
            windowed[(size_t) i] = samples[i] * (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (n - 1)));
        std::vector<kiss_fft_cpx> bins ((size_t) n / 2 + 1);
        kiss_fftr (fft, windowed.data(), bins.data());
        kiss_fftr_free (fft);
        for (const auto& b : bins)
            logMagnitudes.push_back (std::log (std::hypot (b.r, b.i) + 1e-12));
    }

    /** The frequency of the strongest component between lo and hi Hz, refined between bins. */
    double peakFrequency (double lo, double hi) const
    {
        const int best = strongestBin (lo, hi);
        const double a = at (best - 1), b = at (best), c = at (best + 1);
        const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
        return (best + offset) * sampleRate / size;
    }

    /** The strongest log magnitude between lo and hi Hz. */
    double peakLevel (double lo, double hi) const { return at (strongestBin (lo, hi)); }

private:
    double at (int k) const { return logMagnitudes[(size_t) juce::jlimit (0, (int) logMagnitudes.size() - 1, k)]; }
    int strongestBin (double lo, double hi) const
    {
        const int first = (int) (lo * size / sampleRate), last = (int) (hi * size / sampleRate);
        int best = first;
        for (int k = first; k <= last; ++k)
            if (at (k) > at (best))
                best = k;
        return best;
    }

    int size;
    double sampleRate;
    std::vector<double> logMagnitudes;
};

inline double frequencyOfNote (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }
inline double centsBetween (double found, double expected) { return 1200.0 * std::log2 (found / expected); }
