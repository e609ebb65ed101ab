#pragma once
// A space: the cells of a layout (a lattice of intervals, or a piano keyboard; shared by every
// instance of the process) and this instance's caches of chord fitting. A space is generated
// once; its cells, index and caches stay valid for its whole life.
//
// Threads: generation and chord fitting take the space's (recursive) lock. Chord fitting runs on
// the audio thread too (inside a block, see VekAudioThreadScope): there it reads the caches but
// never fills them; a miss is fitted into storage that prepareFitting sized beforehand, so it
// costs one fit and no allocation. Note queries read immutable data and take no lock.

#include "VekSpaceLayout.h"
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

    virtual const std::vector<VekCell*>& getCells() const;
    /** Takes the process's layout of this lattice (made now if no instance holds it). */
    virtual void generate2DMatrix (int firstNote, int lastNote, int horizontalStep, int verticalStep,
                                   int maxColumns, int maxRows, int tileWidth, int tileHeight, VekCellType type);
    virtual void generatePiano();
    virtual const VekRectangle& getBounds() const;
    const VekSpaceLayout* getLayout() const { return layout.get(); }
    /** Whether the cell is one of this space's (the same layout's). */
    bool holds (const VekCell* cell) const { return cell != nullptr && cell->getLayout() == layout.get(); }
    virtual VekCell* findCellForNote (int note) const;
    virtual void findCellsForNote (int note, VekCellList& out, bool append, const VekCellFilter* filter) const;
    /** Appends every cell of the note, unlooked-for: a cell sounds one note, so a list built
        from distinct notes this way holds no cell twice (finding held notes' cells one by one
        against a list of hundreds costs a block dearly). */
    void appendCellsOfNote (int note, VekCellList& out) const;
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
        chords of up to toneCount tones, so that no fit allocates there. Only ever grows; a space
        is prepared before it becomes live. */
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

private:
    /** A candidate list keeps its own ranks: the cell sets are shared between lists. */
    struct RankedCellSet
    {
        VekCellSet* set;
        double rank;
    };
    using CandidateList = std::vector<RankedCellSet>;

    void takeLayout (std::shared_ptr<const VekSpaceLayout> newLayout);
    const CandidateList& candidatesFor (VekCell* root, VekChordRankingMethod method, const VekCellFilter* filter,
                                        const VekChordEnumerator* enumerator, const std::string& key);
    /** Ranks the chords that fit at the root into list: placed through the cache, or (audio
        thread) into the fitted sets without touching the cache. */
    void rankCandidates (VekCell* root, VekChordRankingMethod method, const VekCellFilter* filter,
                         const VekChordEnumerator* enumerator, bool cached, CandidateList& list);
    /** Places a chord into the given set without the cache; false when some tone has no allowed cell. */
    bool placeChord (const std::vector<int>& intervals, VekCell* root, const VekCellFilter* filter, VekCellSet& set);

    std::shared_ptr<const VekSpaceLayout> layout; // none before generation: no cells
    std::unordered_map<std::string, std::unique_ptr<VekCellSet>> cellSetCache;
    std::unordered_map<std::string, CandidateList> candidateCache;
    mutable juce::CriticalSection lock;
    // Scratch space for chord fitting, reused under the lock so lookups do not allocate.
    std::string scratchKey, scratchChordKey; // reused under the lock: building a key allocates only once
    VekCellList scratchCandidates; // sized with the layout for the most cells of one note
    VekCellList scratchGroup;
    // The audio thread's answers on a miss (sized by prepareFitting): one set per chord of a
    // list, their ranking, and one placed chord.
    std::vector<std::unique_ptr<VekCellSet>> fittedSets;
    CandidateList fittedList;
    VekCellSet fittedChord;
};
