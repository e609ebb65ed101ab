#pragma once
// Names the notes a player holds as one of the chords: the set of pitch classes (octave
// doublings ignored) against each chord's, with each held pitch class tried as the root. A root
// that is the lowest held note is preferred, then the chord with the smaller preference rank,
// then the earlier chord of the list.
//
// Threads: any; nothing here keeps state.

#include "VekChordDomains.h"
#include <vector>

struct VekRecognizedChord
{
    const VekChordValue* chord = nullptr; // null: no chord has these pitch classes
    int root = -1; // the lowest held note of the root's pitch class
    int bass = -1; // the lowest held note; -1 when nothing is held
};

class VekChordRecognition
{
public:
    static VekRecognizedChord recognize (const std::vector<int>& heldNotes, const std::vector<VekValue*>& chords);
    /** The pitch classes of a chord's intervals as a 12-bit set (bit 0 the root). */
    static int pitchClassSet (const std::vector<int>& intervals);
};
