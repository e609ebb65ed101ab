#pragma once
// Voice leading: the voicing of a chord that moves least from the chord played before it. The
// candidates are the chord's closed inversions (root position up to the 4th inversion, as many
// as the chord has tones), each also an octave lower, in that order. A candidate's cost is how
// far its notes lie from the last chord's and the last chord's from its own: the sum over its
// notes of the distance to the nearest last note, plus the sum over the last notes of the
// distance to its nearest note (semitones). The least cost wins; then the smaller distance
// between the two chords' lowest notes; then the earlier candidate.
//
// Threads: any (the audio thread voices chords with it): nothing here allocates.

#include <array>
#include <vector>

class VekVoiceLeading
{
public:
    static constexpr int maxTones = 8;
    static constexpr int maxInversions = 5; // the closed voicings go up to the 4th inversion
    static constexpr int maxCandidates = 2 * maxInversions;

    struct Candidate
    {
        std::array<int, maxTones> offsets {}; // semitones from the root note, in the chord's order
        int size = 0, cost = 0, bassDistance = 0, order = 0;
    };
    using Candidates = std::array<Candidate, maxCandidates>;

    /** A chord played: its notes, at most maxTones. */
    struct Chord
    {
        std::array<int, maxTones> notes {};
        int size = 0;

        void set (const int* newNotes, int count);
        bool isEmpty() const { return size == 0; }
    };

    /** The candidates whose notes all lie in 0..127, best first; returns how many. The caller
        takes the first it can place on cells. Empty intervals, more than maxTones tones or no
        last chord give none. */
    static int rank (const Chord& last, const std::vector<int>& intervals, int rootNote, Candidates& out);

    /** The cost of moving from one chord to another (the sum described above). */
    static int cost (const int* from, int fromCount, const int* to, int toCount);
};
