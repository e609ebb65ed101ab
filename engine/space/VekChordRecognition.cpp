/*
 * Reduces the held notes to a 12-bit pitch-class set and rotates it so each held pitch class in
 * turn sits at bit 0. Each rotation is compared with every chord's set from pitchClassSet, and
 * only exact equality matches. recognize keeps one best match across all roots and then finds the
 * lowest held note of the winning root.
 */
#include "VekChordRecognition.h"
#include <algorithm>

namespace
{
    // Wraps negatives into 0..11: -1 gives 11.
    int pitchClassOf (int note) { return ((note % 12) + 12) % 12; }

    /** The set turned so that pitch class `root` is bit 0. */
    int relativeTo (int set, int root) { return ((set >> root) | (set << (12 - root))) & 0xfff; }
}

// Octaves and duplicates collapse: {0, 4, 7, 12} gives the same set as {0, 4, 7}.
int VekChordRecognition::pitchClassSet (const std::vector<int>& intervals)
{
    int set = 0;
    for (int interval : intervals)
        set |= 1 << pitchClassOf (interval);
    return set;
}

VekRecognizedChord VekChordRecognition::recognize (const std::vector<int>& heldNotes, const std::vector<VekValue*>& chords)
{
    VekRecognizedChord result;
    int held = 0;
    for (int note : heldNotes)
    {
        // Notes outside 0..127 neither count nor set the bass.
        if (note < 0 || note > 127)
            continue;
        held |= 1 << pitchClassOf (note);
        if (result.bass < 0 || note < result.bass)
            result.bass = note;
    }
    if (held == 0)
        return result;

    const int bassClass = pitchClassOf (result.bass);
    bool found = false, foundOnBass = false;
    int bestRank = 0, bestRoot = 0;
    // With C, E and G held, root 0 gives the shape {0, 4, 7} and root 4 gives {0, 3, 8}.
    for (int root = 0; root < 12; ++root)
    {
        if ((held & (1 << root)) == 0)
            continue;
        const int shape = relativeTo (held, root);
        for (auto* value : chords)
        {
            auto* chord = static_cast<const VekChordValue*> (value);
            if (chord == nullptr || pitchClassSet (chord->getIntervals()) != shape)
                continue;
            const bool onBass = root == bassClass;
            // On equal bass and rank, the first match found is kept: the lower root pitch class
            // first, then the earlier chord.
            const bool better = ! found || (onBass && ! foundOnBass)
                             || (onBass == foundOnBass && chord->getPreferenceRank() < bestRank);
            if (better)
            {
                found = true;
                foundOnBass = onBass;
                bestRank = chord->getPreferenceRank();
                bestRoot = root;
                result.chord = chord;
            }
        }
    }
    if (found)
        for (int note : heldNotes)
            if (note >= 0 && note <= 127 && pitchClassOf (note) == bestRoot && (result.root < 0 || note < result.root))
                result.root = note;
    return result;
}
