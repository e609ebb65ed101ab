#pragma once
// Four consecutive samples of a sampler voice, read, interpolated and added in one go. Every
// operation is the one a sample at a time takes, in the same order, so the result is the same to
// the bit; only the reading and arithmetic are done four at a time (SSE2, which every x86-64 has).

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

struct VekFourSamples
{
    static constexpr int count = 4;

    /** The source positions of the four samples, and the one after them. */
    double position[count + 1];
    /** The envelope's levels at the four samples, and after them; read only when enveloped. */
    float level[count + 1];

    /** Adds the four samples of a sound (right channel optional: then the left one is used) to
        the output (right channel optional: then the mean of both goes to the left). Each frame
        read and the one after it must lie within the sound's frames and guard frames. */
    void addTo (const float* inL, const float* inR, float leftGain, float rightGain, bool enveloped,
                float* outL, float* outR) const
    {
        int frame[count];
        float alpha[count];
        for (int k = 0; k < count; ++k)
        {
            frame[k] = (int) position[k];
            alpha[k] = (float) (position[k] - frame[k]);
        }
#if defined(__SSE2__)
        const __m128 fraction = _mm_loadu_ps (alpha);
        const __m128 rest = _mm_sub_ps (_mm_set1_ps (1.0f), fraction);
        const __m128 leftSound = interpolate (inL, frame, fraction, rest);
        const __m128 rightSound = inR != nullptr ? interpolate (inR, frame, fraction, rest) : leftSound;
        __m128 l = _mm_mul_ps (leftSound, _mm_set1_ps (leftGain));
        __m128 r = _mm_mul_ps (rightSound, _mm_set1_ps (rightGain));
        if (enveloped)
        {
            const __m128 levels = _mm_loadu_ps (level);
            l = _mm_mul_ps (l, levels);
            r = _mm_mul_ps (r, levels);
        }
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
        for (int k = 0; k < count; ++k)
        {
            float l = inL[frame[k]] * (1.0f - alpha[k]) + inL[frame[k] + 1] * alpha[k];
            float r = inR != nullptr ? inR[frame[k]] * (1.0f - alpha[k]) + inR[frame[k] + 1] * alpha[k] : l;
            l *= leftGain;
            r *= rightGain;
            if (enveloped)
            {
                l *= level[k];
                r *= level[k];
            }
            if (outR != nullptr)
            {
                outL[k] += l;
                outR[k] += r;
            }
            else
            {
                outL[k] += (l + r) * 0.5f;
            }
        }
#endif
    }

private:
#if defined(__SSE2__)
    // Two neighbouring frames, in the low half of a register.
    static __m128 framePair (const float* at)
    {
        return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (at)));
    }

    // in[frame] * (1 - alpha) + in[frame + 1] * alpha for the four frames.
    static __m128 interpolate (const float* in, const int (&frame)[count], __m128 fraction, __m128 rest)
    {
        const __m128 first = _mm_movelh_ps (framePair (in + frame[0]), framePair (in + frame[1]));  // a0 b0 a1 b1
        const __m128 second = _mm_movelh_ps (framePair (in + frame[2]), framePair (in + frame[3])); // a2 b2 a3 b3
        const __m128 here = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 next = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
        return _mm_add_ps (_mm_mul_ps (here, rest), _mm_mul_ps (next, fraction));
    }
#endif
};
