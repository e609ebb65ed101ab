#pragma once
// A sampler voice's samples eight or sixteen at a time (AVX2 or AVX-512, chosen at run time), for
// as long as its position and its release level advance by exact steps (see VekExactSteps): then
// a group's positions and levels are computed at once rather than one after the other, and every
// other operation is the one a sample at a time takes, in the same order, so the samples are the
// same to the bit.

#include "VekExactSteps.h"

namespace VekSampleGroups
{
    /** The most samples this processor takes at once: 16, 8, or 0 where it cannot (checked once). */
    int widestAvailable();

    /** What the voice reads and where its samples go: a right channel may be missing (the left
        one is used, or the mean of both goes to the left output). */
    struct Voice
    {
        const float* inL;
        const float* inR;
        int frames; // that may be read: the sound's and its silent guard frames after them
        float* outL;
        float* outR;
        float leftGain, rightGain;
    };

    /** Adds groups of samples, widest first (16 or 8, no wider than widestAvailable()), from the
        start of the outputs while the positions stay within positionSteps' binade and at or
        before length (the loop's end), and, when levelSteps is given (a release), the levels
        within its binade; advances position and level past them and returns how many samples it
        added. Without levelSteps the level is 1 and not applied, as a sample without envelope is
        not scaled. */
    int addWhileExact (int widest, const Voice& voice, int numSamples, double length, double& position,
                       const VekExactSteps<double>& positionSteps, float& level, const VekExactSteps<float>* levelSteps);
}
