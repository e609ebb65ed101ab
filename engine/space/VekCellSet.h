#pragma once
// An ordered set of distinct cells with a velocity, an average cell distance, a rank and a chord.
// Every real change of the cells, the velocity or the distance advances the time stamp, so the
// audio path can see changes between blocks without messages. Not thread-safe: whoever shares
// a set guards it.

#include "VekTimeStamp.h"
#include "VekCell.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <cstdint>
#include <vector>

class VekChordValue;
using VekCellList = std::vector<VekCell*>;

class VekCellSet : public VekTimeStamp
{
public:
    virtual const VekCellList& getCells() const { return cells; }
    virtual bool containsCell (const VekCell* cell) const;
    virtual void addCell (VekCell* cell);
    virtual void removeCell (VekCell* cell);
    virtual void clearCells();
    virtual void addCellsFrom (const VekCellSet& other);
    virtual void cloneCellsFrom (const VekCellSet& other);
    /** Makes the keyboard state on this channel sound exactly the set's notes. */
    virtual void playCells (juce::MidiKeyboardState& state, int channel, float velocity, bool retrigger) const;
    virtual void playCells (juce::MidiKeyboardState& state, int channel, bool retrigger) const { playCells (state, channel, velocity, retrigger); }
    virtual bool equals (const VekCellSet& other) const;
    virtual bool containsSet (const VekCellSet& other) const;
    virtual double getAvgCellDistance() const { return averageCellDistance; }
    virtual void setAverageCellDistance (double distance);
    virtual double getRank() const { return rank; }
    virtual void setRank (double r) { rank = r; }
    virtual float getVelocity() const { return velocity; }
    virtual void setVelocity (float v);
    virtual void dump (const std::wstring& label) const;
    /** Makes room for this many cells, so that adding up to them never allocates (audio thread).
        Indexed, the set also keeps an index of its cells, so that finding one takes the same time
        however many it holds: for the sets that gather many cells a block. */
    void reserve (size_t cellCount, bool indexed = false);
    /** Replaces the cells without advancing the time stamp (for mirrored, view-only copies). */
    void setCellsQuietly (const VekCellList& newCells) { cells = newCells; rebuildIndex(); }
    virtual VekChordValue* getChord() const { return chord; }
    virtual void setChord (VekChordValue* c) { chord = c; }

    // Helpers over plain cell lists.
    static bool contains (const VekCellList& list, const VekCell* cell);
    static void play (const VekCellList& list, juce::MidiKeyboardState& state, int channel, float velocity, bool retrigger);
    static bool rankLessThan (const VekCellSet* a, const VekCellSet* b) { return a->getRank() < b->getRank(); }

private:
    /** Where the cell is in `cells`, or -1. */
    int find (const VekCell* cell) const;
    void append (VekCell* cell); // one not in the set
    size_t slotOf (const VekCell* cell) const;
    void putInIndex (size_t position); // of a cell in `cells`, into a free slot
    void rebuildIndex();
    static constexpr size_t mostIndexedCells = 0x7fff; // places plus one fit 16 bits, in an index twice as large

    VekCellList cells;
    // Open addressing over the cells' addresses: each slot holds a cell's place in `cells` plus
    // one, or 0. At most half full; empty when the set keeps no index.
    std::vector<std::uint16_t> index;
    double averageCellDistance = 0.0;
    float velocity = 0.8f;
    double rank = 0.0;
    VekChordValue* chord = nullptr;
};
