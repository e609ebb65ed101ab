/*
 * Adds a sampler voice's samples to the output eight (AVX2) or sixteen (AVX-512) at a time, for as
 * long as the positions and release levels can be computed as start + j * step, which
 * VekExactSteps shows equals adding one step at a time. addWhileExact caps the requested width at
 * what the CPU offers, runs sixteen-sample groups first and then eight-sample groups on what is
 * left, shifting the output pointers by the samples already done. Run holds each call's constants
 * and the checks that decide whether a group may be taken. EightFrames and SixteenFrames hold a
 * group's frame indices and decide whether those frames are picked from whole loads or gathered
 * one by one.
 */
#include "VekSampleGroups.h"

#if defined(__GNUC__) && defined(__x86_64__)
 #include <immintrin.h>
 // The target attributes let single functions use AVX2 or AVX-512 without building the whole file
 // for them, so those functions may run only after widestAvailable has reported the matching
 // width.
 #define VEK_SAMPLE_GROUPS 1
 #define VEK_AVX2 __attribute__ ((target ("avx2")))
 #define VEK_AVX512 __attribute__ ((target ("avx2,avx512f")))
#else
 #define VEK_SAMPLE_GROUPS 0
#endif

int VekSampleGroups::widestAvailable()
{
#if VEK_SAMPLE_GROUPS
    // The CPU is probed once, on the first call. The result is 16 with AVX-512F, 8 with AVX2 only,
    // and 0 with neither.
    static const int widest = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f") ? 16 : __builtin_cpu_supports ("avx2") ? 8 : 0;
    }();
    return widest;
#else
    return 0;
#endif
}

#if VEK_SAMPLE_GROUPS
namespace
{
    using VekSampleGroups::Voice;

    /** Where a group's frames are read, and the ones after them. A step below one frame keeps
        them within as many frames as the group has samples, and below two within twice as many:
        then those are loaded whole and picked from, which is quicker than gathering them. */
    enum class Span { withinOneLoad, withinTwoLoads, anywhere };

    // The checks every group shares: a position goes up and a release's level down, so each group
    // need only check where it ends (see VekExactSteps).
    struct Run
    {
        // widest example, group of 8: a step of 0.75 gives 5.25 < 7, so one load; a step of 1.5
        // gives 10.5 < 13, so two loads; a step of 2 gives 14, which is not below 13, so the
        // frames are gathered.
        Run (int groupSize, double loopEnd, const VekExactSteps<double>& positionSteps, const VekExactSteps<float>* levelSteps)
            : step (positionSteps.getStep()), groupStep (groupSize * step), positionLimit (positionSteps.getHigh()), length (loopEnd),
              levelStep (levelSteps != nullptr ? levelSteps->getStep() : 0.0f), groupLevelStep (groupSize * levelStep),
              levelLimit (levelSteps != nullptr ? levelSteps->getLow() : 0.0f), releasing (levelSteps != nullptr),
              widest (step * (groupSize - 1) < groupSize - 1 ? Span::withinOneLoad
                      : step * (groupSize - 1) < 2 * groupSize - 3 ? Span::withinTwoLoads : Span::anywhere)
        {
        }

        // A null levelSteps means no release, so the levels are not multiplied in. Otherwise the
        // level must fall, just as the position must rise, and both must stay in their binades for
        // at least the first group.
        static bool starts (int groupSize, double position, const VekExactSteps<double>& positionSteps, float level,
                            const VekExactSteps<float>* levelSteps)
        {
            return positionSteps.getStep() > 0.0 && positionSteps.holds (position, groupSize)
                && (levelSteps == nullptr || (levelSteps->getStep() < 0.0f && levelSteps->holds (level, groupSize)));
        }

        // after is where the next group starts, so every position in this group lies below it.
        // Keeping it under the binade's top keeps the sums exact, and keeping it at or below
        // length stops the group at the loop end. The level must also stay above the bottom of its
        // binade.
        bool goesOn (double position, float level) const
        {
            const double after = position + groupStep;
            return after < positionLimit && after <= length && (! releasing || level + groupLevelStep > levelLimit);
        }

        // Where the group's frames may be read from, with loads of size frames each (and the
        // frame after the last, for interpolation), given the first frame.
        Span spanFrom (int first, int loadSize, int lastLoadable) const
        {
            // Picking with in + 1 reads one frame past the loads. Example: loadSize 8, first frame
            // 100, one load: needed is 9, so frames 100 to 108 are read and 108 must not exceed
            // lastLoadable. If it does, the frames are gathered instead, which reads only the
            // frames used.
            const int needed = widest == Span::withinOneLoad ? loadSize + 1 : 2 * loadSize + 1;
            return widest != Span::anywhere && first + needed <= lastLoadable + 1 ? widest : Span::anywhere;
        }

        const double step, groupStep, positionLimit, length;
        const float levelStep, groupLevelStep, levelLimit;
        const bool releasing;
        const Span widest;
    };

    //==============================================================================================
    // Eight at a time (AVX2).

    struct EightFrames
    {
        VEK_AVX2 EightFrames (__m256i framesRead, const Run& run, int lastLoadable)
            : frames (framesRead), first (_mm_cvtsi128_si32 (_mm256_castsi256_si128 (framesRead))),
              span (run.spanFrom (first, 8, lastLoadable))
        {
            // Offsets are measured from lane 0's frame, which is the smallest because the step is
            // positive. The permute uses only the low three bits of each offset, so an offset of 9
            // picks lane 1 of the second load, and inSecondLoad, set for offsets above 7, makes
            // the blend take that load.
            offsets = _mm256_sub_epi32 (frames, _mm256_set1_epi32 (first));
            inSecondLoad = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (offsets, _mm256_set1_epi32 (7)));
        }

        __m256i frames, offsets;
        __m256 inSecondLoad;
        int first;
        Span span;
    };

    VEK_AVX2 inline __m256 pickEight (const float* from, const EightFrames& f)
    {
        if (f.span == Span::withinOneLoad)
            return _mm256_permutevar8x32_ps (_mm256_loadu_ps (from + f.first), f.offsets);
        return _mm256_blendv_ps (_mm256_permutevar8x32_ps (_mm256_loadu_ps (from + f.first), f.offsets),
                                 _mm256_permutevar8x32_ps (_mm256_loadu_ps (from + f.first + 8), f.offsets), f.inSecondLoad);
    }

    // in[frame] * (1 - alpha) + in[frame + 1] * alpha for the eight frames.
    VEK_AVX2 inline __m256 interpolateEight (const float* in, const EightFrames& f, __m256 fraction, __m256 rest)
    {
        const bool gathered = f.span == Span::anywhere;
        // The same frames and offsets, read from in + 1, give each lane's following frame for the
        // interpolation.
        const __m256 here = gathered ? _mm256_i32gather_ps (in, f.frames, 4) : pickEight (in, f);
        const __m256 next = gathered ? _mm256_i32gather_ps (in + 1, f.frames, 4) : pickEight (in + 1, f);
        return _mm256_add_ps (_mm256_mul_ps (here, rest), _mm256_mul_ps (next, fraction));
    }

    VEK_AVX2 int addEights (const Voice& voice, int numSamples, double length, double& positionOut,
                            const VekExactSteps<double>& positionSteps, float& levelOut, const VekExactSteps<float>* levelSteps)
    {
        constexpr int count = 8;
        if (! Run::starts (count, positionOut, positionSteps, levelOut, levelSteps))
            return 0;
        const Run run (count, length, positionSteps, levelSteps);
        const __m256d lowOffsets = _mm256_mul_pd (_mm256_setr_pd (0.0, 1.0, 2.0, 3.0), _mm256_set1_pd (run.step)); // exact
        const __m256d highOffsets = _mm256_mul_pd (_mm256_setr_pd (4.0, 5.0, 6.0, 7.0), _mm256_set1_pd (run.step));
        // The level of sample j is level + j * levelStep. When nothing is releasing, levelStep is
        // 0, but these levels are then never used.
        const __m256 levelOffsets = _mm256_mul_ps (_mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f), _mm256_set1_ps (run.levelStep));
        const __m256 leftGain = _mm256_set1_ps (voice.leftGain), rightGain = _mm256_set1_ps (voice.rightGain);
        const __m256 one = _mm256_set1_ps (1.0f), half = _mm256_set1_ps (0.5f);
        const float* const inL = voice.inL;
        const float* const inR = voice.inR;
        float* const outL = voice.outL;
        float* const outR = voice.outR;
        const int lastLoadable = voice.frames - 1;

        double position = positionOut;
        float level = levelOut;
        int done = 0;
        for (; numSamples - done >= count && run.goesOn (position, level); done += count)
        {
            const __m256d start = _mm256_set1_pd (position);
            const __m256d lowPositions = _mm256_add_pd (start, lowOffsets), highPositions = _mm256_add_pd (start, highOffsets);
            // Truncation rounds a positive position down to its frame. The fraction is taken in
            // double and only then narrowed to float.
            const __m128i lowFrames = _mm256_cvttpd_epi32 (lowPositions), highFrames = _mm256_cvttpd_epi32 (highPositions);
            // _mm256_set_m128 takes the high half first, so lanes 0 to 3 hold the low positions.
            const __m256 fraction = _mm256_set_m128 (_mm256_cvtpd_ps (_mm256_sub_pd (highPositions, _mm256_cvtepi32_pd (highFrames))),
                                                     _mm256_cvtpd_ps (_mm256_sub_pd (lowPositions, _mm256_cvtepi32_pd (lowFrames))));
            const __m256 rest = _mm256_sub_ps (one, fraction);
            const EightFrames frames (_mm256_set_m128i (highFrames, lowFrames), run, lastLoadable);

            const __m256 leftSound = interpolateEight (inL, frames, fraction, rest);
            const __m256 rightSound = inR != nullptr ? interpolateEight (inR, frames, fraction, rest) : leftSound;
            __m256 l = _mm256_mul_ps (leftSound, leftGain);
            __m256 r = _mm256_mul_ps (rightSound, rightGain);
            if (run.releasing)
            {
                // The level is advanced by a whole group here, so the next group starts where a
                // step-by-step level would be.
                const __m256 levels = _mm256_add_ps (_mm256_set1_ps (level), levelOffsets);
                l = _mm256_mul_ps (l, levels);
                r = _mm256_mul_ps (r, levels);
                level += run.groupLevelStep;
            }

            if (outR != nullptr)
            {
                _mm256_storeu_ps (outL + done, _mm256_add_ps (_mm256_loadu_ps (outL + done), l));
                _mm256_storeu_ps (outR + done, _mm256_add_ps (_mm256_loadu_ps (outR + done), r));
            }
            else
            {
                // With no right output, the mean of both channels is added to the left.
                _mm256_storeu_ps (outL + done, _mm256_add_ps (_mm256_loadu_ps (outL + done), _mm256_mul_ps (_mm256_add_ps (l, r), half)));
            }
            // Adding groupStep stays exact because goesOn has checked that the result is still
            // inside the binade.
            position += run.groupStep;
        }
        // Writing position and level back lets the caller go on from exactly where the groups
        // stopped.
        positionOut = position;
        levelOut = level;
        return done;
    }

    //==============================================================================================
    // Sixteen at a time (AVX-512): the same, with picking from two loads in one instruction.

    struct SixteenFrames
    {
        VEK_AVX512 SixteenFrames (__m512i framesRead, const Run& run, int lastLoadable)
            : frames (framesRead), first (_mm_cvtsi128_si32 (_mm512_castsi512_si128 (framesRead))),
              span (run.spanFrom (first, 16, lastLoadable)),
              offsets (_mm512_sub_epi32 (frames, _mm512_set1_epi32 (first)))
        {
        }

        __m512i frames;
        int first;
        Span span;
        __m512i offsets;
    };

    VEK_AVX512 inline __m512 pickSixteen (const float* from, const SixteenFrames& f)
    {
        if (f.span == Span::withinOneLoad)
            return _mm512_permutexvar_ps (f.offsets, _mm512_loadu_ps (from + f.first));
        // permutex2var uses bit 4 of each offset to choose the second load, so no blend mask is
        // needed, unlike the eight-wide path.
        return _mm512_permutex2var_ps (_mm512_loadu_ps (from + f.first), f.offsets, _mm512_loadu_ps (from + f.first + 16));
    }

    VEK_AVX512 inline __m512 interpolateSixteen (const float* in, const SixteenFrames& f, __m512 fraction, __m512 rest)
    {
        const bool gathered = f.span == Span::anywhere;
        const __m512 here = gathered ? _mm512_i32gather_ps (f.frames, in, 4) : pickSixteen (in, f);
        const __m512 next = gathered ? _mm512_i32gather_ps (f.frames, in + 1, 4) : pickSixteen (in + 1, f);
        return _mm512_add_ps (_mm512_mul_ps (here, rest), _mm512_mul_ps (next, fraction));
    }

    VEK_AVX512 int addSixteens (const Voice& voice, int numSamples, double length, double& positionOut,
                                const VekExactSteps<double>& positionSteps, float& levelOut, const VekExactSteps<float>* levelSteps)
    {
        constexpr int count = 16;
        if (! Run::starts (count, positionOut, positionSteps, levelOut, levelSteps))
            return 0;
        const Run run (count, length, positionSteps, levelSteps);
        const __m512d lowOffsets = _mm512_mul_pd (_mm512_setr_pd (0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0), _mm512_set1_pd (run.step)); // exact
        const __m512d highOffsets = _mm512_mul_pd (_mm512_setr_pd (8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0), _mm512_set1_pd (run.step));
        const __m512 levelOffsets = _mm512_mul_ps (_mm512_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f,
                                                                   8.0f, 9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f),
                                                   _mm512_set1_ps (run.levelStep));
        const __m512 leftGain = _mm512_set1_ps (voice.leftGain), rightGain = _mm512_set1_ps (voice.rightGain);
        const __m512 one = _mm512_set1_ps (1.0f), half = _mm512_set1_ps (0.5f);
        const float* const inL = voice.inL;
        const float* const inR = voice.inR;
        float* const outL = voice.outL;
        float* const outR = voice.outR;
        const int lastLoadable = voice.frames - 1;

        double position = positionOut;
        float level = levelOut;
        int done = 0;
        for (; numSamples - done >= count && run.goesOn (position, level); done += count)
        {
            const __m512d start = _mm512_set1_pd (position);
            const __m512d lowPositions = _mm512_add_pd (start, lowOffsets), highPositions = _mm512_add_pd (start, highOffsets);
            const __m256i lowFrames = _mm512_cvttpd_epi32 (lowPositions), highFrames = _mm512_cvttpd_epi32 (highPositions);
            const __m256 lowFraction = _mm512_cvtpd_ps (_mm512_sub_pd (lowPositions, _mm512_cvtepi32_pd (lowFrames)));
            const __m256 highFraction = _mm512_cvtpd_ps (_mm512_sub_pd (highPositions, _mm512_cvtepi32_pd (highFrames)));
            // The high fractions go into the upper 256 bits, so lanes 0 to 7 hold the low
            // positions, matching the frames built below.
            const __m512 fraction = _mm512_castpd_ps (_mm512_insertf64x4 (_mm512_castpd256_pd512 (_mm256_castps_pd (lowFraction)),
                                                                          _mm256_castps_pd (highFraction), 1));
            const __m512 rest = _mm512_sub_ps (one, fraction);
            const SixteenFrames frames (_mm512_inserti64x4 (_mm512_castsi256_si512 (lowFrames), highFrames, 1), run, lastLoadable);

            const __m512 leftSound = interpolateSixteen (inL, frames, fraction, rest);
            const __m512 rightSound = inR != nullptr ? interpolateSixteen (inR, frames, fraction, rest) : leftSound;
            __m512 l = _mm512_mul_ps (leftSound, leftGain);
            __m512 r = _mm512_mul_ps (rightSound, rightGain);
            if (run.releasing)
            {
                const __m512 levels = _mm512_add_ps (_mm512_set1_ps (level), levelOffsets);
                l = _mm512_mul_ps (l, levels);
                r = _mm512_mul_ps (r, levels);
                level += run.groupLevelStep;
            }

            if (outR != nullptr)
            {
                _mm512_storeu_ps (outL + done, _mm512_add_ps (_mm512_loadu_ps (outL + done), l));
                _mm512_storeu_ps (outR + done, _mm512_add_ps (_mm512_loadu_ps (outR + done), r));
            }
            else
            {
                _mm512_storeu_ps (outL + done, _mm512_add_ps (_mm512_loadu_ps (outL + done), _mm512_mul_ps (_mm512_add_ps (l, r), half)));
            }
            position += run.groupStep;
        }
        positionOut = position;
        levelOut = level;
        return done;
    }
}
#endif

int VekSampleGroups::addWhileExact (int widest, const Voice& voice, int numSamples, double length, double& position,
                                    const VekExactSteps<double>& positionSteps, float& level, const VekExactSteps<float>* levelSteps)
{
    // The request is clamped to what the CPU supports. A result of 0, or no group support at all,
    // leaves done at 0.
    widest = widest < widestAvailable() ? widest : widestAvailable();
    int done = 0;
#if VEK_SAMPLE_GROUPS
    // The eight-wide pass also runs after a sixteen-wide one, taking the tail shorter than sixteen
    // samples. It checks starts again with the advanced position, so it may add nothing.
    if (widest >= 16)
        done = addSixteens (voice, numSamples, length, position, positionSteps, level, levelSteps);
    if (widest >= 8)
    {
        // The inputs are unchanged because the position is carried through the reference. Only the
        // outputs move on by done, and a null right output stays null.
        const Voice rest { voice.inL, voice.inR, voice.frames, voice.outL + done, voice.outR != nullptr ? voice.outR + done : nullptr,
                           voice.leftGain, voice.rightGain };
        done += addEights (rest, numSamples - done, length, position, positionSteps, level, levelSteps);
    }
#else
    (void) widest, (void) voice, (void) numSamples, (void) length, (void) position, (void) positionSteps, (void) level, (void) levelSteps;
#endif
    // This is the number of samples added. Position and level have advanced by that many steps.
    return done;
}
