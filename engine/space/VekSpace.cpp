#include "VekSpace.h"
#include <algorithm>
#include <cmath>

const int VekSpace::pianoKeyTypes_[12] = { 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1 };
const int VekSpace::keyUpperTileX1_[12] = { 0, 7, 15, 21, 29, 36, 43, 51, 56, 64, 69, 77 };
const int VekSpace::keyUpperTileX2_[12] = { 5, 13, 19, 27, 34, 41, 49, 54, 62, 67, 75, 82 };
const int VekSpace::keyUpperTileY1_[12] = { 21, 24, 21, 24, 21, 21, 24, 21, 24, 21, 24, 21 };
const int VekSpace::keyUpperTileY2_[12] = { 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 54 };
const int VekSpace::keyLowerTileX1_[12] = { 0, 0, 12, 0, 24, 36, 0, 48, 0, 60, 0, 72 };
const int VekSpace::keyLowerTileX2_[12] = { 10, 0, 22, 0, 34, 46, 0, 58, 0, 70, 0, 82 };
const int VekSpace::keyLowerTileY1_[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
const int VekSpace::keyLowerTileY2_[12] = { 20, 0, 20, 0, 20, 20, 0, 20, 0, 20, 0, 20 };

VekSpace::~VekSpace()
{
    deleteCells();
}

void VekSpace::deleteCells()
{
    for (auto* cell : cells)
        delete cell;
    cells.clear();
}

void VekSpace::clearCells()
{
    const juce::ScopedLock sl (lock);
    deleteCells();
    computeBounds();
    computeMidiNoteToCellIndex();
}

void VekSpace::generate2DMatrix (int first, int last, int dx, int dy, int maxColumns, int maxRows, int w, int h, VekCellType type)
{
    const juce::ScopedLock sl (lock);
    deleteCells();

    if (first <= last + dy && maxRows > 0)
    {
        int rowStart = first, rowsLeft = maxRows;
        double y = 0.0;
        for (;;)
        {
            if (rowStart <= last + dx && maxColumns >= 1)
            {
                double x = 0.0;
                int n = rowStart;
                for (int i = 0;;)
                {
                    VekTile* tile = nullptr;
                    if (type == CellTypeRectangle)
                        tile = new VekRectangleTile (x, y, x + w - 1, y + h - 1);
                    else if (type == CellTypeCircle)
                        tile = new VekCircleTile (x + w * 0.5, y + h * 0.5, w * 0.5);
                    auto* cell = tile != nullptr ? new VekCell (tile, n) : new VekCell (std::vector<VekTile*>(), n);
                    cell->setSpace (this);
                    cells.push_back (cell);
                    x += w + 1;
                    if (++i >= maxColumns || n > last)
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
    computeBounds();
    computeMidiNoteToCellIndex();
}

// Notes of the piano range that the lattice does not reach get hidden cells, so every such
// note still has a cell to sound on.
void VekSpace::completeSpace()
{
    const juce::ScopedLock sl (lock);
    bool present[128] = {};
    for (auto* cell : cells)
        if (cell->getNote() >= 0 && cell->getNote() < 128)
            present[cell->getNote()] = true;

    double a = 680.0;
    for (int n = 21; n <= 107; ++n)
    {
        if (present[n])
            continue;
        auto* cell = new VekCell (new VekRectangleTile (a, 700.0, a + 28.0, 728.0), n);
        cell->setIsHidden (true);
        cell->setSpace (this);
        cells.push_back (cell);
        a -= 30.0;
    }
}

void VekSpace::computeBounds()
{
    bounds = VekRectangle::empty();
    for (auto* cell : cells)
        if (! cell->getIsHidden())
            bounds.unite (cell->getBounds());
}

void VekSpace::computeMidiNoteToCellIndex()
{
    const juce::ScopedLock sl (lock);
    for (auto& list : noteIndex)
        list.clear();
    size_t mostCellsOfANote = 0;
    for (auto* cell : cells)
        if (cell->getNote() >= 0 && cell->getNote() < 128)
        {
            auto& list = noteIndex[(size_t) cell->getNote()];
            list.push_back (cell);
            mostCellsOfANote = std::max (mostCellsOfANote, list.size());
        }
    scratchCandidates.reserve (mostCellsOfANote); // chord fitting lists one note's cells at a time
}

void VekSpace::generatePiano()
{
    const juce::ScopedLock sl (lock);
    deleteCells();
    for (int n = 21; n <= 108; ++n)
    {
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
        auto* cell = new VekCell (std::move (tiles), n);
        cell->setSpace (this);
        cells.push_back (cell);
    }
    computeBounds();
    computeMidiNoteToCellIndex();
}

VekCell* VekSpace::findCellForNote (int note) const
{
    if (note < 0 || note >= 128 || noteIndex[(size_t) note].empty())
        return nullptr;
    return noteIndex[(size_t) note].front();
}

void VekSpace::findCellsForNote (int note, VekCellList& out, bool append, const VekCellFilter* filter) const
{
    if (! append)
        out.clear();
    if (note < 0 || note >= 128)
        return;
    for (auto* cell : noteIndex[(size_t) note])
        if ((filter == nullptr || ! filter->isCellFilteredOut (cell, this)) && ! VekCellSet::contains (out, cell))
            out.push_back (cell);
}

double VekSpace::computeDistance (const VekCell* a, const VekCell* b)
{
    if (a == nullptr || b == nullptr || a == b)
        return 0.0;
    return a->getDistanceTo (b);
}

VekCell* VekSpace::findClosestCell (const VekCellList& candidates, const VekCell* cell, double& distance)
{
    VekCell* closest = nullptr;
    distance = 0.0;
    for (auto* candidate : candidates)
    {
        const double d = computeDistance (candidate, cell);
        if (closest == nullptr || d < distance)
        {
            closest = candidate;
            distance = d;
        }
    }
    return closest;
}

std::wstring VekSpace::getIntervalLabel (int semitones)
{
    static const wchar_t* const labels[13] = { L"U", L"m2", L"M2", L"m3", L"M3", L"P4", L"o5", L"P5", L"m6", L"M6", L"m7", L"M7", L"P8" };
    return semitones >= 0 && semitones <= 12 ? labels[semitones] : L"?";
}
