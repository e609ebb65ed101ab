/*
 * Gives a space its shared layout and answers note and distance queries from it. Taking a layout
 * clears the space's caches under its lock. Before any layout exists, queries answer with empty
 * results instead of failing.
 */
#include "VekSpace.h"
#include <algorithm>
#include <cmath>

VekSpace::~VekSpace() = default;

const std::vector<VekCell*>& VekSpace::getCells() const
{
    // A static empty list gives callers a valid reference before generation.
    static const std::vector<VekCell*> none;
    return layout != nullptr ? layout->getCells() : none;
}

const VekRectangle& VekSpace::getBounds() const
{
    static const VekRectangle nothing = VekRectangle::empty();
    return layout != nullptr ? layout->getBounds() : nothing;
}

void VekSpace::takeLayout (std::shared_ptr<const VekSpaceLayout> newLayout)
{
    const juce::ScopedLock sl (lock);
    // Cached keys and sets refer to the old layout's cells, so they are cleared before the layout
    // changes. The new layout must not be null, since it is dereferenced.
    cellSetCache.clear();
    candidateCache.clear();
    layout = std::move (newLayout);
    scratchCandidates.reserve (layout->getMostCellsOfANote()); // chord fitting lists one note's cells at a time
}

void VekSpace::generate2DMatrix (int first, int last, int dx, int dy, int maxColumns, int maxRows, int w, int h, VekCellType type)
{
    takeLayout (VekSpaceLayout::shareLattice ({ first, last, dx, dy, maxColumns, maxRows, w, h, type }));
}

void VekSpace::generatePiano()
{
    takeLayout (VekSpaceLayout::sharePiano());
}

VekCell* VekSpace::findCellForNote (int note) const
{
    if (layout == nullptr || layout->getCellsOfNote (note).empty())
        return nullptr;
    return layout->getCellsOfNote (note).front();
}

void VekSpace::findCellsForNote (int note, VekCellList& out, bool append, const VekCellFilter* filter) const
{
    if (! append)
        out.clear();
    if (layout == nullptr)
        return;
    // Filtered cells and cells already in out are skipped, so appending never duplicates a cell.
    for (auto* cell : layout->getCellsOfNote (note))
        if ((filter == nullptr || ! filter->isCellFilteredOut (cell, this)) && ! VekCellSet::contains (out, cell))
            out.push_back (cell);
}

void VekSpace::appendCellsOfNote (int note, VekCellList& out) const
{
    if (layout == nullptr)
        return;
    const auto& cells = layout->getCellsOfNote (note);
    out.insert (out.end(), cells.begin(), cells.end());
}

double VekSpace::computeDistance (const VekCell* a, const VekCell* b)
{
    // Null or identical cells count as distance 0.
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
        // The first of equally close candidates wins; an empty list answers null with distance 0.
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
    // Only 0 to 12 semitones have labels; anything else gives ?.
    return semitones >= 0 && semitones <= 12 ? labels[semitones] : L"?";
}
