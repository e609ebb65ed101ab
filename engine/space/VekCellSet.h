#pragma once
// An ordered set of distinct cells with a velocity, an average cell distance, a rank and a chord.
// Every real change of the cells, the velocity or the distance advances the time stamp, so the
// audio path can see changes between blocks without messages. Not thread-safe: whoever shares
// a set guards it.

#include "VekTimeStamp.h"
#include "VekCell.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

class VekChordValue;
using VekCellList = std::vector<VekCell*>;

class VekCellSet : public VekTimeStamp
{
public:
    virtual const VekCellList& getCells() const { return cells; }
    virtual bool containsCell (const VekCell* cell) const { return contains (cells, cell); }
    virtual void addCell (VekCell* cell);
    virtual void removeCell (VekCell* cell);
    virtual void clearCells();
    virtual void addCellsFrom (const VekCellSet& other);
    virtual void cloneCellsFrom (const VekCellSet& other);
    /** Makes the keyboard state on this channel sound exactly the set's notes. */
    virtual void playCells (juce::MidiKeyboardState& state, int channel, float velocity, bool retrigger) const;
    virtual void playCells (juce::MidiKeyboardState& state, int channel, bool retrigger) const { playCells (state, channel, velocity, retrigger); }
    virtual bool equals (const VekCellSet& other) const { return equals (cells, other.cells); }
    virtual bool containsSet (const VekCellSet& other) const { return containsAll (cells, other.cells); }
    virtual double getAvgCellDistance() const { return averageCellDistance; }
    virtual void setAverageCellDistance (double distance);
    virtual double getRank() const { return rank; }
    virtual void setRank (double r) { rank = r; }
    virtual float getVelocity() const { return velocity; }
    virtual void setVelocity (float v);
    virtual void dump (const std::wstring& label) const;
    /** Makes room for this many cells, so that adding up to them never allocates (audio thread). */
    void reserve (size_t cellCount) { cells.reserve (cellCount); }
    /** Replaces the cells without advancing the time stamp (for mirrored, view-only copies). */
    void setCellsQuietly (const VekCellList& newCells) { cells = newCells; }
    virtual VekChordValue* getChord() const { return chord; }
    virtual void setChord (VekChordValue* c) { chord = c; }

    // Helpers over plain cell lists; `changed` tells whether the list changed.
    static bool contains (const VekCellList& list, const VekCell* cell);
    static void add (VekCellList& list, VekCell* cell, bool& changed);
    static void remove (VekCellList& list, VekCell* cell, bool& changed);
    static void clear (VekCellList& list, bool& changed);
    static void clone (VekCellList& list, const VekCellList& source, bool& changed);
    static void copy (VekCellList& list, const VekCellList& source, bool& changed);
    static bool equals (const VekCellList& a, const VekCellList& b);
    static bool containsAll (const VekCellList& list, const VekCellList& other);
    static void play (const VekCellList& list, juce::MidiKeyboardState& state, int channel, float velocity, bool retrigger);
    static bool rankLessThan (const VekCellSet* a, const VekCellSet* b) { return a->getRank() < b->getRank(); }

private:
    VekCellList cells;
    double averageCellDistance = 0.0;
    float velocity = 0.8f;
    double rank = 0.0;
    VekChordValue* chord = nullptr;
};
