/*
 * Adds a resampled voice into the output buffers eight samples at a time with AVX2, when the CPU
 * has it. It returns how many samples it handled, and the caller finishes the rest another way.
 * addWhileExact checks available, which queries the CPU once, then runs addEights. addEights steps
 * the position, and a release level if one is given, in groups of eight. It stops before any group
 * whose end would leave the steps' exact range, pass the sound's length or reach the level's
 * floor. For each group, Frames decides whether the eight frames can be loaded as one or two
 * contiguous vectors and permuted, or must be gathered.
 */
#include "VekEightSamples.h"

#if defined(__GNUC__) && defined(__x86_64__)
 #include <immintrin.h>
 #define VEK_EIGHT_SAMPLES 1
 // Lets these functions use AVX2 without building the whole file for it; they run only after
 // available() returns true.
 #define VEK_AVX2 __attribute__ ((target ("avx2")))
#else
 #define VEK_EIGHT_SAMPLES 0
#endif

bool VekEightSamples::available()
{
#if VEK_EIGHT_SAMPLES
    // The static local is initialised once, so the CPU is queried only on the first call.
    static const bool supported = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
    return supported;
#else
    return false;
#endif
}

#if VEK_EIGHT_SAMPLES
namespace
{
    /** The eight frames read and the ones after them. A step below one frame keeps the eight
        within eight frames of the first, and below two within sixteen: then they are loaded whole
        and picked from, which is quicker than gathering them one by one. */
    struct Frames
    {
        enum class Span { withinEight, withinSixteen, anywhere };

        VEK_AVX2 Frames (__m256i framesRead, Span widest, int lastLoadable)
            : frames (framesRead), first (_mm_cvtsi128_si32 (_mm256_castsi256_si128 (framesRead)))
        {
            // Nine frames from first (eight, plus the next one for interpolation) must be
            // readable, or seventeen for two loads. Example: lastLoadable 99 and first 91 keeps
            // the narrow span; first 92 falls back to gathering.
            span = first + (widest == Span::withinEight ? 9 : 17) <= lastLoadable + 1 ? widest : Span::anywhere;
            // permutevar uses only the low three bits of each offset, so offset 9 picks lane 1 of
            // the second load.
            offsets = _mm256_sub_epi32 (frames, _mm256_set1_epi32 (first));
            // Lanes whose offset is above 7 take the second load in pick's blend.
            inSecondEight = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (offsets, _mm256_set1_epi32 (7)));
        }

        __m256i frames, offsets;
        __m256 inSecondEight;
        int first;
        Span span;
    };

    VEK_AVX2 inline __m256 pick (const float* from, const Frames& f)
    {
        if (f.span == Frames::Span::withinEight)
            return _mm256_permutevar8x32_ps (_mm256_loadu_ps (from + f.first), f.offsets);
        return _mm256_blendv_ps (_mm256_permutevar8x32_ps (_mm256_loadu_ps (from + f.first), f.offsets),
                                 _mm256_permutevar8x32_ps (_mm256_loadu_ps (from + f.first + 8), f.offsets), f.inSecondEight);
    }

    // in[frame] * (1 - alpha) + in[frame + 1] * alpha for the eight frames.
    VEK_AVX2 inline __m256 interpolate (const float* in, const Frames& f, __m256 fraction, __m256 rest)
    {
        __m256 here, next;
        if (f.span == Frames::Span::anywhere)
        {
            // Each gather reads one frame per lane, with a scale of 4 bytes per float.
            here = _mm256_i32gather_ps (in, f.frames, 4);
            next = _mm256_i32gather_ps (in + 1, f.frames, 4);
        }
        else
        {
            here = pick (in, f);
            next = pick (in + 1, f);
        }
        return _mm256_add_ps (_mm256_mul_ps (here, rest), _mm256_mul_ps (next, fraction));
    }

    VEK_AVX2 int addEights (const VekEightSamples::Voice& voice, int numSamples, double length, double& positionOut,
                            const VekExactSteps<double>& positionSteps, float& levelOut, const VekExactSteps<float>* levelSteps)
    {
        constexpr int count = VekEightSamples::count;
        const double step = positionSteps.getStep();
        // A position goes up and a release's level down, so each group need only check where it
        // ends (see VekExactSteps).
        if (! (step > 0.0 && positionSteps.holds (positionOut, count)))
            return 0;
        if (levelSteps != nullptr && ! (levelSteps->getStep() < 0.0f && levelSteps->holds (levelOut, count)))
            return 0;

        const double positionLimit = positionSteps.getHigh(), groupStep = count * step;
        const float levelStep = levelSteps != nullptr ? levelSteps->getStep() : 0.0f;
        const float levelLimit = levelSteps != nullptr ? levelSteps->getLow() : 0.0f, groupLevelStep = count * levelStep;
        const __m256d lowOffsets = _mm256_mul_pd (_mm256_setr_pd (0.0, 1.0, 2.0, 3.0), _mm256_set1_pd (step)); // exact
        const __m256d highOffsets = _mm256_mul_pd (_mm256_setr_pd (4.0, 5.0, 6.0, 7.0), _mm256_set1_pd (step));
        const __m256 levelOffsets = _mm256_mul_ps (_mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f), _mm256_set1_ps (levelStep));
        const __m256 leftGain = _mm256_set1_ps (voice.leftGain), rightGain = _mm256_set1_ps (voice.rightGain);
        const __m256 one = _mm256_set1_ps (1.0f), half = _mm256_set1_ps (0.5f);
        // Example: step 0.9 gives 6.3 < 7, so within eight. Step 1.5 gives 10.5 < 13, so within
        // sixteen. Step 2 gives 14, so frames are gathered.
        const auto widest = step * (count - 1) < count - 1 ? Frames::Span::withinEight
                          : step * (count - 1) < 2 * count - 3 ? Frames::Span::withinSixteen : Frames::Span::anywhere;
        const float* const inL = voice.inL;
        const float* const inR = voice.inR;
        float* const outL = voice.outL;
        float* const outR = voice.outR;
        // This is the last frame index that may be read from inL and inR.
        const int lastLoadable = voice.frames - 1;

        double position = positionOut;
        float level = levelOut;
        int done = 0;
        for (; numSamples - done >= count; done += count)
        {
            const double after = position + groupStep;
            // Stopping here returns done below numSamples, and position holds where the caller
            // should resume.
            if (! (after < positionLimit && after <= length))
                break;
            // The level must stay above its floor through the whole group.
            if (levelSteps != nullptr && ! (level + groupLevelStep > levelLimit))
                break;

            const __m256d start = _mm256_set1_pd (position);
            const __m256d lowPositions = _mm256_add_pd (start, lowOffsets), highPositions = _mm256_add_pd (start, highOffsets);
            const __m128i lowFrames = _mm256_cvttpd_epi32 (lowPositions), highFrames = _mm256_cvttpd_epi32 (highPositions);
            // _mm256_set_m128 takes the upper half first, so lanes 0 to 3 get the fractions of the
            // low positions.
            const __m256 fraction = _mm256_set_m128 (_mm256_cvtpd_ps (_mm256_sub_pd (highPositions, _mm256_cvtepi32_pd (highFrames))),
                                                     _mm256_cvtpd_ps (_mm256_sub_pd (lowPositions, _mm256_cvtepi32_pd (lowFrames))));
            const __m256 rest = _mm256_sub_ps (one, fraction);
            const Frames frames (_mm256_set_m128i (highFrames, lowFrames), widest, lastLoadable);

            const __m256 leftSound = interpolate (inL, frames, fraction, rest);
            // A mono input feeds both channels from the left sound.
            const __m256 rightSound = inR != nullptr ? interpolate (inR, frames, fraction, rest) : leftSound;
            __m256 l = _mm256_mul_ps (leftSound, leftGain);
            __m256 r = _mm256_mul_ps (rightSound, rightGain);
            if (levelSteps != nullptr)
            {
                // Lane i gets level + i * levelStep.
                const __m256 levels = _mm256_add_ps (_mm256_set1_ps (level), levelOffsets);
                l = _mm256_mul_ps (l, levels);
                r = _mm256_mul_ps (r, levels);
                level += groupLevelStep;
            }

            if (outR != nullptr)
            {
                _mm256_storeu_ps (outL + done, _mm256_add_ps (_mm256_loadu_ps (outL + done), l));
                _mm256_storeu_ps (outR + done, _mm256_add_ps (_mm256_loadu_ps (outR + done), r));
            }
            else
            {
                // A mono output receives the average of the left and right results.
                _mm256_storeu_ps (outL + done, _mm256_add_ps (_mm256_loadu_ps (outL + done), _mm256_mul_ps (_mm256_add_ps (l, r), half)));
            }
            // The next group starts from the value already checked against the limits.
            position = after;
        }
        positionOut = position;
        levelOut = level;
        return done;
    }
}
#endif

int VekEightSamples::addWhileExact (const Voice& voice, int numSamples, double length, double& position,
                                    const VekExactSteps<double>& positionSteps, float& level, const VekExactSteps<float>* levelSteps)
{
#if VEK_EIGHT_SAMPLES
    if (available())
        return addEights (voice, numSamples, length, position, positionSteps, level, levelSteps);
#endif
    (void) voice, (void) numSamples, (void) length, (void) position, (void) positionSteps, (void) level, (void) levelSteps;
    return 0;
}
