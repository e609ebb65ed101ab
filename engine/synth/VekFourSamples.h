#pragma once
// Four consecutive samples of a sampler voice, read, interpolated and added in one go. Every
// operation is the one a sample at a time takes, in the same order, so the result is the same to
// the bit; only the reading and arithmetic are done four at a time (SSE2, which every x86-64 has).
// The positions and levels come in as plain values, so that the voice's running position and
// level stay in registers.

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace VekFourSamples
{
    constexpr int count = 4;
#if defined(__SSE2__)
    constexpr bool available = true;
#else
    constexpr bool available = false; // the voice plays one sample at a time
#endif

    /** Where in the sound the four samples are read. */
    struct Positions { double p0, p1, p2, p3; };
    /** The envelope's level at each; 1 for a sample without envelope (a product with 1 is exact). */
    struct Levels { float g0, g1, g2, g3; };

#if defined(__SSE2__)
    // Two neighbouring frames, in the low half of a register.
    inline __m128 framePair (const float* at)
    {
        return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (at)));
    }

    // in[frame] * (1 - alpha) + in[frame + 1] * alpha for the four frames.
    inline __m128 interpolate (const float* in, const int (&frame)[count], __m128 fraction, __m128 rest)
    {
        const __m128 first = _mm_movelh_ps (framePair (in + frame[0]), framePair (in + frame[1]));  // a0 b0 a1 b1
        const __m128 second = _mm_movelh_ps (framePair (in + frame[2]), framePair (in + frame[3])); // a2 b2 a3 b3
        const __m128 here = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 next = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
        return _mm_add_ps (_mm_mul_ps (here, rest), _mm_mul_ps (next, fraction));
    }
#endif

    /** Adds the four samples of a sound (right channel optional: then the left one is used) to
        the output (right channel optional: then the mean of both goes to the left). Each frame
        read and the one after it must lie within the sound's frames and guard frames. Called only
        where `available`. */
    inline void add (const float* inL, const float* inR, Positions at, Levels levels, float leftGain, float rightGain,
                     float* outL, float* outR)
    {
#if defined(__SSE2__)
        const int frame[count] = { (int) at.p0, (int) at.p1, (int) at.p2, (int) at.p3 };
        const float alpha[count] = { (float) (at.p0 - frame[0]), (float) (at.p1 - frame[1]),
                                     (float) (at.p2 - frame[2]), (float) (at.p3 - frame[3]) };
        const __m128 fraction = _mm_setr_ps (alpha[0], alpha[1], alpha[2], alpha[3]);
        const __m128 rest = _mm_sub_ps (_mm_set1_ps (1.0f), fraction);
        const __m128 leftSound = interpolate (inL, frame, fraction, rest);
        const __m128 rightSound = inR != nullptr ? interpolate (inR, frame, fraction, rest) : leftSound;
        const __m128 level = _mm_setr_ps (levels.g0, levels.g1, levels.g2, levels.g3);
        const __m128 l = _mm_mul_ps (_mm_mul_ps (leftSound, _mm_set1_ps (leftGain)), level);
        const __m128 r = _mm_mul_ps (_mm_mul_ps (rightSound, _mm_set1_ps (rightGain)), level);
        if (outR != nullptr)
        {
            _mm_storeu_ps (outL, _mm_add_ps (_mm_loadu_ps (outL), l));
            _mm_storeu_ps (outR, _mm_add_ps (_mm_loadu_ps (outR), r));
        }
        else
        {
            _mm_storeu_ps (outL, _mm_add_ps (_mm_loadu_ps (outL), _mm_mul_ps (_mm_add_ps (l, r), _mm_set1_ps (0.5f))));
        }
#else
        (void) inL, (void) inR, (void) at, (void) levels, (void) leftGain, (void) rightGain, (void) outL, (void) outR;
#endif
    }
}
