/*
 * Scores each voicing candidate for a new chord against the chord played before it, and sorts the
 * candidates. rank builds every candidate into the caller's fixed array and uses cost and the
 * helpers nearest and lowest to score it. set stores a played chord so that a later rank call can
 * compare against it.
 */
#include "VekVoiceLeading.h"
#include <algorithm>
#include <cstdlib>

void VekVoiceLeading::Chord::set (const int* newNotes, int count)
{
    // Notes past maxTones are dropped, so a ten-note chord keeps its first eight.
    size = std::min (count, maxTones);
    std::copy (newNotes, newNotes + size, notes.begin());
}

namespace
{
    int nearest (int note, const int* notes, int count)
    {
        // Starts far above any gap between MIDI notes, so the first note always replaces it.
        int best = 1 << 20;
        for (int i = 0; i < count; ++i)
            best = std::min (best, std::abs (note - notes[i]));
        return best;
    }

    int lowest (const int* notes, int count)
    {
        // rank only calls this after returning early on an empty last chord or empty intervals.
        return *std::min_element (notes, notes + count);
    }
}

int VekVoiceLeading::cost (const int* from, int fromCount, const int* to, int toCount)
{
    int sum = 0;
    // Example: last {60,64,67} and candidate {60,65,69}. The candidate's notes are 0, 1 and 2 from
    // their nearest, giving 3. The last notes are 0, 1 and 2 from theirs, giving 3 more, so the
    // cost is 6.
    for (int i = 0; i < toCount; ++i)
        sum += nearest (to[i], from, fromCount);
    for (int i = 0; i < fromCount; ++i)
        sum += nearest (from[i], to, toCount);
    return sum;
}

int VekVoiceLeading::rank (const Chord& last, const std::vector<int>& intervals, int rootNote, Candidates& out)
{
    const int tones = (int) intervals.size();
    if (last.isEmpty() || tones == 0 || tones > maxTones)
        return 0;

    int count = 0;
    // A triad gets three inversions, so six candidates. A chord of five to eight tones stops at
    // five inversions, so count never exceeds maxCandidates.
    const int inversions = std::min (tones, maxInversions);
    for (int inversion = 0; inversion < inversions; ++inversion)
        for (int shift : { 0, -12 })
        {
            Candidate candidate;
            candidate.size = tones;
            // Root position gives order 0 and its lower copy 1, the first inversion gives 2 and 3,
            // and so on, so the last tie-break follows build order.
            candidate.order = 2 * inversion + (shift == 0 ? 0 : 1);
            std::array<int, maxTones> notes {};
            bool inRange = true;
            for (int i = 0; i < tones; ++i)
            {
                // The k-th closed inversion raises the chord's first k tones by an octave.
                candidate.offsets[(size_t) i] = intervals[(size_t) i] + (i < inversion ? 12 : 0) + shift;
                // Example: root 60, intervals {0,4,7}, first inversion, shift -12. The offsets are
                // {0,-8,-5}, so the notes are {60,52,55}.
                notes[(size_t) i] = rootNote + candidate.offsets[(size_t) i];
                inRange = inRange && notes[(size_t) i] >= 0 && notes[(size_t) i] <= 127;
            }
            // Skipped candidates leave no gap, so count can be below twice the inversions, or
            // zero.
            if (! inRange)
                continue;
            candidate.cost = cost (last.notes.data(), last.size, notes.data(), tones);
            candidate.bassDistance = std::abs (lowest (notes.data(), tones) - lowest (last.notes.data(), last.size));
            out[(size_t) count++] = candidate;
        }

    std::sort (out.begin(), out.begin() + count, [] (const Candidate& a, const Candidate& b)
    {
        if (a.cost != b.cost)
            return a.cost < b.cost;
        if (a.bassDistance != b.bassDistance)
            return a.bassDistance < b.bassDistance;
        return a.order < b.order;
    });
    return count;
}
