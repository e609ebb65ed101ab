#pragma once
// The cells of a space and the index from MIDI note to cells: generated once by a rule (a lattice
// of intervals, or a piano keyboard) and never changed. Equal rules give one layout, shared by
// every instance of the process while any of them holds it, and freed with the last.
//
// Threads: share...() from any thread; a layout is immutable, so anything may read it anywhere.

#include "VekCell.h"
#include "VekCellSet.h"
#include "VekFitting.h"
#include <array>
#include <memory>
#include <vector>

class VekSpaceLayout
{
public:
    /** A lattice: rows of cells stepping by horizontalStep, each row verticalStep above the last. */
    struct Lattice
    {
        int firstNote, lastNote, horizontalStep, verticalStep, maxColumns, maxRows, tileWidth, tileHeight;
        VekCellType cellType;

        bool operator< (const Lattice& other) const;
    };

    static std::shared_ptr<const VekSpaceLayout> shareLattice (const Lattice& lattice);
    static std::shared_ptr<const VekSpaceLayout> sharePiano();
    /** How many layouts the process holds now (for tests of their lifetime). */
    static int countLive();

    ~VekSpaceLayout();
    VekSpaceLayout (const VekSpaceLayout&) = delete;
    VekSpaceLayout& operator= (const VekSpaceLayout&) = delete;

    const std::vector<VekCell*>& getCells() const { return cells; }
    const VekRectangle& getBounds() const { return bounds; }
    /** The cells of a note, in the order they were made (none outside 0..127). */
    const VekCellList& getCellsOfNote (int note) const;
    size_t getMostCellsOfANote() const { return mostCellsOfANote; }

    static const int pianoKeyTypes_[12];
    static const int keyUpperTileX1_[12], keyUpperTileX2_[12], keyUpperTileY1_[12], keyUpperTileY2_[12];
    static const int keyLowerTileX1_[12], keyLowerTileX2_[12], keyLowerTileY1_[12], keyLowerTileY2_[12];

private:
    VekSpaceLayout() = default;
    void generateLattice (const Lattice& lattice);
    void generatePiano();
    void completeSpace();
    void finish();
    void add (VekCell* cell);

    std::vector<VekCell*> cells;
    std::array<VekCellList, 128> noteIndex;
    VekRectangle bounds = VekRectangle::empty();
    size_t mostCellsOfANote = 0;
};
