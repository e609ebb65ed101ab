/*
 * An ordered list of distinct cells with an optional hash index beside it. Without an index, find
 * searches the list; with one, append keeps the index in step, doubles it to stay at most half
 * full, and drops it when the set reaches mostIndexedCells. Removal and wholesale replacement
 * rebuild the index, because positions move. Every change that alters the cells, the velocity or
 * the average distance calls setHasChanged; unchanged inputs leave the set alone.
 */
#include "VekCellSet.h"
#include "base/VekUtilities.h"
#include <algorithm>

bool VekCellSet::contains (const VekCellList& list, const VekCell* cell)
{
    return std::find (list.begin(), list.end(), cell) != list.end();
}

void VekCellSet::play (const VekCellList& list, juce::MidiKeyboardState& state, int channel, float velocity, bool retrigger)
{
    // Notes outside 0..127 are ignored.
    bool wanted[128] = {};
    for (auto* cell : list)
        if (cell->getNote() >= 0 && cell->getNote() < 128)
            wanted[cell->getNote()] = true;

    // Every one of the 128 notes on the channel is checked, so notes the list does not hold are
    // switched off.
    for (int n = 0; n < 128; ++n)
    {
        const bool on = state.isNoteOn (channel, n);
        if (wanted[n])
        {
            if (! on)
                state.noteOn (channel, n, velocity);
            else if (retrigger)
            {
                state.noteOff (channel, n, 0.0f);
                state.noteOn (channel, n, velocity);
            }
        }
        else if (on)
        {
            state.noteOff (channel, n, 0.0f);
        }
    }
}

void VekCellSet::reserve (size_t cellCount, bool indexed)
{
    cells.reserve (cellCount);
    // Without indexed, or with too many cells, only the list is reserved.
    if (! indexed || cellCount >= mostIndexedCells)
        return;
    // The smallest power of two, at least 16, that is no less than twice the count, e.g. 20 cells:
    // 16, 32, 64.
    size_t slots = 16;
    while (slots < 2 * cellCount)
        slots *= 2;
    // The index never shrinks here; a rebuild puts the current cells into the larger table.
    if (slots > index.size())
    {
        index.assign (slots, 0);
        rebuildIndex();
    }
}

size_t VekCellSet::slotOf (const VekCell* cell) const
{
    const auto hash = (std::uint64_t) reinterpret_cast<std::uintptr_t> (cell) * 0x9E3779B97F4A7C15ull;
    // The address is multiplied by a constant and its high 32 bits are masked to the table size,
    // which is a power of two.
    return (size_t) (hash >> 32) & (index.size() - 1);
}

int VekCellSet::find (const VekCell* cell) const
{
    if (index.empty())
    {
        const auto it = std::find (cells.begin(), cells.end(), cell);
        return it == cells.end() ? -1 : (int) (it - cells.begin());
    }
    // Linear probing; the table is at most half full, so an empty slot always ends the search.
    for (size_t slot = slotOf (cell);; slot = (slot + 1) & (index.size() - 1))
    {
        if (index[slot] == 0)
            return -1;
        // Slots hold position plus one, so 0 can mean empty.
        if (cells[index[slot] - 1u] == cell)
            return index[slot] - 1;
    }
}

void VekCellSet::append (VekCell* cell)
{
    cells.push_back (cell);
    if (index.empty())
        return;
    // Keeps the table at most half full after this append.
    if (2 * cells.size() > index.size())
    {
        // More than it was given room for: a bigger index (this allocates, as the list just may have).
        if (cells.size() >= mostIndexedCells)
            index.clear();
        else
            index.assign (2 * index.size(), 0);
        rebuildIndex();
        return;
    }
    putInIndex (cells.size() - 1);
}

void VekCellSet::putInIndex (size_t position)
{
    auto slot = slotOf (cells[position]);
    while (index[slot] != 0)
        slot = (slot + 1) & (index.size() - 1);
    // Position plus one stays below mostIndexedCells and fits 16 bits.
    index[slot] = (std::uint16_t) (position + 1);
}

void VekCellSet::rebuildIndex()
{
    if (index.empty())
        return;
    // Every slot is cleared before the cells go back in at their current positions.
    std::fill (index.begin(), index.end(), (std::uint16_t) 0);
    for (size_t i = 0; i < cells.size(); ++i)
        putInIndex (i);
}

bool VekCellSet::containsCell (const VekCell* cell) const
{
    return find (cell) >= 0;
}

bool VekCellSet::containsSet (const VekCellSet& other) const
{
    for (auto* cell : other.cells)
        if (! containsCell (cell))
            return false;
    return true;
}

bool VekCellSet::equals (const VekCellSet& other) const
{
    // Asked of the one that keeps an index, if either does.
    return cells.size() == other.cells.size() && (index.empty() && ! other.index.empty() ? other.containsSet (*this) : containsSet (other));
}

void VekCellSet::addCell (VekCell* cell)
{
    if (cell == nullptr || containsCell (cell))
        return;
    append (cell);
    setHasChanged();
}

void VekCellSet::removeCell (VekCell* cell)
{
    const int at = find (cell);
    if (at < 0)
        return;
    cells.erase (cells.begin() + at);
    // erase shifts the positions of later cells, so the whole index is rebuilt.
    rebuildIndex();
    setHasChanged();
}

void VekCellSet::clearCells()
{
    if (cells.empty())
        return;
    // Fewer than one cell per 16 slots, e.g. 4 cells in 128 slots: every probe run starting at one
    // of these cells' slots holds only these cells, so zeroing each run until an empty slot clears
    // the index.
    if (! index.empty() && cells.size() * 16 < index.size())
    {
        // A few cells in a large index (every block): only their runs of slots, which hold
        // nothing but this set's cells, rather than the whole index.
        for (auto* cell : cells)
            for (size_t slot = slotOf (cell); index[slot] != 0; slot = (slot + 1) & (index.size() - 1))
                index[slot] = 0;
        cells.clear();
    }
    else
    {
        cells.clear();
        rebuildIndex();
    }
    setHasChanged();
}

void VekCellSet::addCellsFrom (const VekCellSet& other)
{
    bool changed = false;
    for (auto* cell : other.cells)
    {
        if (cell != nullptr && ! containsCell (cell))
        {
            append (cell);
            changed = true;
        }
    }
    if (changed)
        setHasChanged();
}

void VekCellSet::cloneCellsFrom (const VekCellSet& other)
{
    // The same cells in the same order leave the index and the time stamp alone.
    if (cells == other.cells)
        return;
    cells = other.cells;
    rebuildIndex();
    setHasChanged();
}

void VekCellSet::playCells (juce::MidiKeyboardState& state, int channel, float v, bool retrigger) const
{
    play (cells, state, channel, v, retrigger);
}

void VekCellSet::setAverageCellDistance (double distance)
{
    // Unchanged values do not mark the set changed.
    if (distance == averageCellDistance)
        return;
    averageCellDistance = distance;
    setHasChanged();
}

void VekCellSet::setVelocity (float v)
{
    if (v == velocity)
        return;
    velocity = v;
    setHasChanged();
}

void VekCellSet::dump (const std::wstring& label) const
{
    juce::String notes, addresses;
    for (auto* cell : cells)
    {
        notes << (notes.isEmpty() ? "" : ", ") << cell->getNote();
        addresses << (addresses.isEmpty() ? "" : ", ") << juce::String::formatted ("%p", static_cast<const void*> (cell));
    }
    // Logs the label, the set's address, its notes and cell addresses, its average distance and
    // time stamp in one line.
    vekLog (juce::String::formatted ("%ls addr=%p notes=[%s] cells=[%s] avgDist=%lf timestamp=%d",
                                     label.c_str(), static_cast<const void*> (this), notes.toRawUTF8(), addresses.toRawUTF8(),
                                     averageCellDistance, (int) getTimeStamp()));
}
