/*
 * Builds the cell layouts of spaces, either as rows of stepped notes or as a piano keyboard from
 * per-pitch-class tile tables. shareLattice and sharePiano hand out layouts through static
 * registries keyed by the rule, and generate a layout only inside the registry's callback. Every
 * generate path ends in finish, which sets the visible bounds and the note index. A counter rises
 * in each generate method and falls in the destructor.
 */
#include "VekSpaceLayout.h"
#include "base/VekSharedRegistry.h"
#include <atomic>
#include <cmath>
#include <tuple>

// Indexed by pitch class. A key type of 1 gives that key a second, lower tile from the keyLower
// tables.
const int VekSpaceLayout::pianoKeyTypes_[12] = { 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1 };
const int VekSpaceLayout::keyUpperTileX1_[12] = { 0, 7, 15, 21, 29, 36, 43, 51, 56, 64, 69, 77 };
const int VekSpaceLayout::keyUpperTileX2_[12] = { 5, 13, 19, 27, 34, 41, 49, 54, 62, 67, 75, 82 };
const int VekSpaceLayout::keyUpperTileY1_[12] = { 21, 24, 21, 24, 21, 21, 24, 21, 24, 21, 24, 21 };
const int VekSpaceLayout::keyUpperTileY2_[12] = { 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54 };
const int VekSpaceLayout::keyLowerTileX1_[12] = { 0, 0, 12, 0, 24, 36, 0, 48, 0, 60, 0, 72 };
const int VekSpaceLayout::keyLowerTileX2_[12] = { 10, 0, 22, 0, 34, 46, 0, 58, 0, 70, 0, 82 };
const int VekSpaceLayout::keyLowerTileY1_[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
const int VekSpaceLayout::keyLowerTileY2_[12] = { 20, 0, 20, 0, 20, 20, 0, 20, 0, 20, 0, 20 };

namespace
{
    // Raised by each generate method and lowered by the destructor; countLive reads it.
    std::atomic<int> liveLayouts { 0 };
}

bool VekSpaceLayout::Lattice::operator< (const Lattice& o) const
{
    // Compares every field in order, so two lattices that differ in any field, even cellType
    // alone, are different registry keys.
    return std::tie (firstNote, lastNote, horizontalStep, verticalStep, maxColumns, maxRows, tileWidth, tileHeight, cellType)
         < std::tie (o.firstNote, o.lastNote, o.horizontalStep, o.verticalStep, o.maxColumns, o.maxRows, o.tileWidth, o.tileHeight, o.cellType);
}

std::shared_ptr<const VekSpaceLayout> VekSpaceLayout::shareLattice (const Lattice& lattice)
{
    static VekSharedRegistry<Lattice, const VekSpaceLayout> registry;
    // The callback captures lattice by reference, so it has to run before shareLattice returns.
    return registry.share (lattice, [&]
    {
        auto* layout = new VekSpaceLayout();
        layout->generateLattice (lattice);
        return layout;
    });
}

std::shared_ptr<const VekSpaceLayout> VekSpaceLayout::sharePiano()
{
    static VekSharedRegistry<int, const VekSpaceLayout> registry;
    return registry.share (0, []
    {
        auto* layout = new VekSpaceLayout();
        layout->generatePiano();
        return layout;
    });
}

int VekSpaceLayout::countLive()
{
    return liveLayouts.load();
}

VekSpaceLayout::~VekSpaceLayout()
{
    // The layout owns its cells, and add is the only way in, so each cell is deleted once.
    for (auto* cell : cells)
        delete cell;
    --liveLayouts;
}

const VekCellList& VekSpaceLayout::getCellsOfNote (int note) const
{
    static const VekCellList none;
    // A static empty list answers notes outside 0..127, so callers can loop without checking the
    // range.
    return note >= 0 && note < 128 ? noteIndex[(size_t) note] : none;
}

void VekSpaceLayout::add (VekCell* cell)
{
    cell->setLayout (this);
    cells.push_back (cell);
}

void VekSpaceLayout::generateLattice (const Lattice& l)
{
    ++liveLayouts;
    const int first = l.firstNote, last = l.lastNote, dx = l.horizontalStep, dy = l.verticalStep;
    const int w = l.tileWidth, h = l.tileHeight;
    // With first beyond last + dy, or with no rows, no lattice cell is made and only the hidden
    // cells of completeSpace remain.
    if (first <= last + dy && l.maxRows > 0)
    {
        int rowStart = first, rowsLeft = l.maxRows;
        double y = 0.0;
        for (;;)
        {
            if (rowStart <= last + dx && l.maxColumns >= 1)
            {
                double x = 0.0;
                int n = rowStart;
                for (int i = 0;;)
                {
                    VekTile* tile = nullptr;
                    if (l.cellType == CellTypeRectangle)
                        tile = new VekRectangleTile (x, y, x + w - 1, y + h - 1);
                    else if (l.cellType == CellTypeCircle)
                        tile = new VekCircleTile (x + w * 0.5, y + h * 0.5, w * 0.5);
                    add (tile != nullptr ? new VekCell (tile, n) : new VekCell (std::vector<VekTile*>(), n));
                    x += w + 1;
                    // The note is tested after its cell is made, so a row may end up to dx past
                    // last. With first 100, last 105 and dx 4, the row holds 100, 104 and 108.
                    if (++i >= l.maxColumns || n > last)
                        break;
                    n += dx;
                }
            }
            if (rowsLeft <= 1 || rowStart > last)
                break;
            rowStart += dy;
            --rowsLeft;
            y += h + 1;
        }
    }
    completeSpace();
    finish();
}

// Notes of the piano range that the lattice does not reach get hidden cells, so every such
// note still has a cell to sound on.
void VekSpaceLayout::completeSpace()
{
    bool present[128] = {};
    for (auto* cell : cells)
        if (cell->getNote() >= 0 && cell->getNote() < 128)
            present[cell->getNote()] = true;

    // Missing notes 21..107 get 28 by 28 tiles at y 700, the first at x 680 and each next one 30
    // further left.
    double a = 680.0;
    for (int n = 21; n <= 107; ++n)
    {
        if (present[n])
            continue;
        auto* cell = new VekCell (new VekRectangleTile (a, 700.0, a + 28.0, 728.0), n);
        cell->setIsHidden (true);
        add (cell);
        a -= 30.0;
    }
}

void VekSpaceLayout::generatePiano()
{
    ++liveLayouts;
    for (int n = 21; n <= 108; ++n)
    {
        // Each octave number moves the keys 84 to the right. For note 21, floor(21/12) is 1, so o
        // is -60 and its tiles start at x 0.
        const double o = std::floor (n / 12.0) * 84.0 - 144.0;
        const int p = n % 12;
        std::vector<VekTile*> tiles;
        if (n == 21)
        {
            tiles.push_back (new VekRectangleTile (o + 60, 21, o + 67, 54));
            tiles.push_back (new VekRectangleTile (o + 60, 0, o + 70, 20));
        }
        else if (n == 108)
        {
            tiles.push_back (new VekRectangleTile (o, 0, o + 10, 54));
        }
        else
        {
            tiles.push_back (new VekRectangleTile (o + keyUpperTileX1_[p], keyUpperTileY1_[p], o + keyUpperTileX2_[p], keyUpperTileY2_[p]));
            if (pianoKeyTypes_[p] == 1)
                tiles.push_back (new VekRectangleTile (o + keyLowerTileX1_[p], keyLowerTileY1_[p], o + keyLowerTileX2_[p], keyLowerTileY2_[p]));
        }
        add (new VekCell (std::move (tiles), n));
    }
    finish();
}

void VekSpaceLayout::finish()
{
    cells.shrink_to_fit();
    // Bounds start empty and take in only visible cells, so the hidden cells of completeSpace stay
    // outside them.
    bounds = VekRectangle::empty();
    for (auto* cell : cells)
        if (! cell->getIsHidden())
            bounds.unite (cell->getBounds());
    for (auto* cell : cells)
        if (cell->getNote() >= 0 && cell->getNote() < 128)
        {
            auto& list = noteIndex[(size_t) cell->getNote()];
            list.push_back (cell);
            mostCellsOfANote = std::max (mostCellsOfANote, list.size());
        }
    // Nothing is added after finish, so each list is trimmed to its size.
    for (auto& list : noteIndex)
        list.shrink_to_fit();
}
