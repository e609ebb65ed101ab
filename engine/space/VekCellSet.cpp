#include "VekCellSet.h"
#include "base/VekUtilities.h"
#include <algorithm>

bool VekCellSet::contains (const VekCellList& list, const VekCell* cell)
{
    return std::find (list.begin(), list.end(), cell) != list.end();
}

void VekCellSet::add (VekCellList& list, VekCell* cell, bool& changed)
{
    changed = cell != nullptr && ! contains (list, cell);
    if (changed)
        list.push_back (cell);
}

void VekCellSet::remove (VekCellList& list, VekCell* cell, bool& changed)
{
    auto it = std::find (list.begin(), list.end(), cell);
    changed = it != list.end();
    if (changed)
        list.erase (it);
}

void VekCellSet::clear (VekCellList& list, bool& changed)
{
    changed = ! list.empty();
    list.clear();
}

void VekCellSet::clone (VekCellList& list, const VekCellList& source, bool& changed)
{
    changed = list != source;
    if (changed)
        list = source;
}

void VekCellSet::copy (VekCellList& list, const VekCellList& source, bool& changed)
{
    changed = false;
    for (auto* cell : source)
    {
        bool added = false;
        add (list, cell, added);
        changed = changed || added;
    }
}

bool VekCellSet::equals (const VekCellList& a, const VekCellList& b)
{
    return a.size() == b.size() && containsAll (a, b);
}

bool VekCellSet::containsAll (const VekCellList& list, const VekCellList& other)
{
    for (auto* cell : other)
        if (! contains (list, cell))
            return false;
    return true;
}

void VekCellSet::play (const VekCellList& list, juce::MidiKeyboardState& state, int channel, float velocity, bool retrigger)
{
    bool wanted[128] = {};
    for (auto* cell : list)
        if (cell->getNote() >= 0 && cell->getNote() < 128)
            wanted[cell->getNote()] = true;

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

void VekCellSet::addCell (VekCell* cell)
{
    bool changed = false;
    add (cells, cell, changed);
    if (changed)
        setHasChanged();
}

void VekCellSet::removeCell (VekCell* cell)
{
    bool changed = false;
    remove (cells, cell, changed);
    if (changed)
        setHasChanged();
}

void VekCellSet::clearCells()
{
    bool changed = false;
    clear (cells, changed);
    if (changed)
        setHasChanged();
}

void VekCellSet::addCellsFrom (const VekCellSet& other)
{
    bool changed = false;
    copy (cells, other.cells, changed);
    if (changed)
        setHasChanged();
}

void VekCellSet::cloneCellsFrom (const VekCellSet& other)
{
    bool changed = false;
    clone (cells, other.cells, changed);
    if (changed)
        setHasChanged();
}

void VekCellSet::playCells (juce::MidiKeyboardState& state, int channel, float v, bool retrigger) const
{
    play (cells, state, channel, v, retrigger);
}

void VekCellSet::setAverageCellDistance (double distance)
{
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
    vekLog (juce::String::formatted ("%ls addr=%p notes=[%s] cells=[%s] avgDist=%lf timestamp=%d",
                                     label.c_str(), static_cast<const void*> (this), notes.toRawUTF8(), addresses.toRawUTF8(),
                                     averageCellDistance, (int) getTimeStamp()));
}
