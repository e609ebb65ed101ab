#pragma once
// A space: cells laid out by a rule (a lattice of intervals, or a piano keyboard), a note index
// from MIDI note to cells, and the caches of chord fitting. A space is generated once; its cells,
// index and caches stay valid for its whole life.
//
// Threads: generation and chord fitting take the space's (recursive) lock. Chord fitting runs on
// the audio thread too (inside a block, see VekAudioThreadScope): there it reads the caches but
// never fills them; a miss is fitted into storage that prepareFitting sized beforehand, so it
// costs one fit and no allocation. Note queries read immutable data and take no lock.

#include "VekCell.h"
#include "VekCellSet.h"
#include "VekFitting.h"
#include <juce_core/juce_core.h>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

class VekSpace
{
public:
    VekSpace() = default;
    virtual ~VekSpace();

    virtual const std::vector<VekCell*>& getCells() const { return cells; }
    virtual void clearCells();
    virtual void generate2DMatrix (int firstNote, int lastNote, int horizontalStep, int verticalStep,
                                   int maxColumns, int maxRows, int tileWidth, int tileHeight, VekCellType type);
    virtual void generatePiano();
    virtual const VekRectangle& getBounds() const { return bounds; }
    virtual void computeBounds();
    virtual VekCell* findCellForNote (int note) const;
    virtual void findCellsForNote (int note, VekCellList& out, bool append, const VekCellFilter* filter) const;
    virtual void findCellsForChord (const std::vector<int>& intervals, VekCell* root, VekCellList& out, const VekCellFilter* filter);
    /** The chords of the list that fit at the root, ranked. On the audio thread a miss answers
        with the space's own sets, valid until the audio thread's next list. */
    virtual void findChordsFittingSpace (VekCell* root, std::vector<VekCellSet*>& out, VekChordRankingMethod method, bool onlyBest,
                                         const VekCellFilter* filter, const VekChordEnumerator* enumerator);
    virtual juce::CriticalSection& getLock() const { return lock; }

    /** The most compact placement of a chord at a root (owned by the cache), or null when some tone
        has no allowed cell. On the audio thread a miss answers with a set of the space's own,
        valid until the audio thread's next placement. */
    VekCellSet* findCellSetForChord (const std::vector<int>& intervals, VekCell* root, const VekCellFilter* filter);
    /** Message thread: sizes what the audio thread fits into, for lists of up to chordCount
        chords of up to toneCount tones, so that no fit allocates there. Only ever grows. */
    void prepareFitting (size_t chordCount, size_t toneCount);
    void computeMostCompactCellGroupForChord (const std::vector<int>& intervals, VekCell* root, VekCellList& out,
                                              double& averageDistance, const VekCellFilter* filter);
    void computeHashKeyForChord (const std::vector<int>& intervals, const VekCell* root, std::string& key, bool append) const;
    void computeHashKeyForCandidateChords (const VekCell* root, VekChordRankingMethod method, std::string& key, bool append) const;
    static void signedByteToHex (int value, char* buffer);
    /** The caches live as long as the space; nothing to clear. */
    void clearCaches() {}

    static double computeDistance (const VekCell* a, const VekCell* b);
    static VekCell* findClosestCell (const VekCellList& candidates, const VekCell* cell, double& distance);
    static std::wstring getIntervalLabel (int semitones);

    static const int pianoKeyTypes_[12];
    static const int keyUpperTileX1_[12], keyUpperTileX2_[12], keyUpperTileY1_[12], keyUpperTileY2_[12];
    static const int keyLowerTileX1_[12], keyLowerTileX2_[12], keyLowerTileY1_[12], keyLowerTileY2_[12];

protected:
    void completeSpace();
    void computeMidiNoteToCellIndex();

private:
    /** A candidate list keeps its own ranks: the cell sets are shared between lists. */
    struct RankedCellSet
    {
        VekCellSet* set;
        double rank;
    };
    using CandidateList = std::vector<RankedCellSet>;

    void deleteCells();
    const CandidateList& candidatesFor (VekCell* root, VekChordRankingMethod method, const VekCellFilter* filter,
                                        const VekChordEnumerator* enumerator, const std::string& key);
    /** Ranks the chords that fit at the root into list: placed through the cache, or (audio
        thread) into the fitted sets without touching the cache. */
    void rankCandidates (VekCell* root, VekChordRankingMethod method, const VekCellFilter* filter,
                         const VekChordEnumerator* enumerator, bool cached, CandidateList& list);
    /** Places a chord into the given set without the cache; false when some tone has no allowed cell. */
    bool placeChord (const std::vector<int>& intervals, VekCell* root, const VekCellFilter* filter, VekCellSet& set);

    VekRectangle bounds = VekRectangle::empty();
    std::vector<VekCell*> cells;
    std::array<VekCellList, 128> noteIndex;
    std::unordered_map<std::string, std::unique_ptr<VekCellSet>> cellSetCache;
    std::unordered_map<std::string, CandidateList> candidateCache;
    mutable juce::CriticalSection lock;
    // Scratch space for chord fitting, reused under the lock so lookups do not allocate.
    std::string scratchKey, scratchChordKey; // reused under the lock: building a key allocates only once
    VekCellList scratchCandidates; // sized at generation for the most cells of one note
    VekCellList scratchGroup;
    // The audio thread's answers on a miss (sized by prepareFitting): one set per chord of a
    // list, their ranking, and one placed chord.
    std::vector<std::unique_ptr<VekCellSet>> fittedSets;
    CandidateList fittedList;
    VekCellSet fittedChord;
};
