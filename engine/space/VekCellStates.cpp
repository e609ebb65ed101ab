#include "VekCellStates.h"
#include <utility>

void VekCellStates::setColourForPlayingCell (juce::Colour colour)
{
    playingColour = colour;
    hasPlayingColour = true;
}

bool VekCellStates::isCellEnabled (const VekCell* cell) const
{
    if (cell == nullptr || ! cell->getIsEnabled())
        return false;
    if (! requireRootInScaleKey)
        return true;
    return noteInfo != nullptr && scale != nullptr && key != nullptr && noteInfo->isInScaleKey (cell->getNote(), scale, key);
}

void VekCellStates::touchCell (VekCell* cell, float velocity)
{
    if (cell == nullptr)
        return;
    if (holdUntilNextTouch)
        releaseTouchedCells();
    if (! touched.containsCell (cell) && isCellEnabled (cell))
    {
        touched.addCell (cell);
        touched.setVelocity (velocity);
        invalidated.addCell (cell);
    }
}

void VekCellStates::releaseCell (VekCell* cell)
{
    if (! touched.containsCell (cell))
        return;
    touched.removeCell (cell);
    invalidated.addCell (cell);
}

void VekCellStates::releaseTouchedCells()
{
    // From the back, so the list shrinks in place: no copy on the audio thread.
    while (! touched.getCells().empty())
        releaseCell (touched.getCells().back());
}

void VekCellStates::pressCell (VekCell* cell, float velocity)
{
    pressed = true;
    // Pressed again before the audio thread heard the last touch: the same cell keeps its
    // touch; another cell replaces it (two presses in one block cannot both sound).
    if (std::exchange (releaseWaitsForPlaying, false) && ! touched.containsCell (cell))
        releaseTouchedCells();
    touchCell (cell, velocity);
}

void VekCellStates::releasePress()
{
    pressed = false;
    if (holdUntilNextTouch)
        return;
    if (touched.getHasChanged() && ! touched.getCells().empty())
        releaseWaitsForPlaying = true;
    else
        releaseTouchedCells();
}

void VekCellStates::releaseWhatWaitedForPlaying()
{
    if (std::exchange (releaseWaitsForPlaying, false))
        releaseTouchedCells();
}

void VekCellStates::enterCell (VekCell* cell, bool dragging)
{
    if (cell == nullptr)
        return;
    hovered.addCell (cell);
    if (isCellEnabled (cell))
    {
        unfocusAllCells();
        focusCell (cell);
        if (dragging && retriggerWhenDragging)
            touchCell (cell, touched.getVelocity());
    }
    else if (loseFocusOnDisabledCells)
    {
        unfocusAllCells();
    }
    invalidated.addCell (cell);
}

void VekCellStates::leaveCell (VekCell* cell, bool)
{
    if (cell == nullptr)
        return;
    hovered.removeCell (cell);
    invalidated.addCell (cell);
}

void VekCellStates::focusCell (VekCell* cell)
{
    if (cell == nullptr)
        return;
    focused.addCell (cell);
    invalidated.addCell (cell);
}

void VekCellStates::unfocusCell (VekCell* cell)
{
    if (cell == nullptr)
        return;
    if (retriggerWhenDragging && ! holdUntilNextTouch && touched.containsCell (cell))
        releaseCell (cell);
    focused.removeCell (cell);
    invalidated.addCell (cell);
}

void VekCellStates::unfocusAllCells()
{
    // From the back, so the list shrinks in place: no copy.
    while (! focused.getCells().empty())
        unfocusCell (focused.getCells().back());
}

// Audio thread ("Midi triggers hovered cell", at every note): in place, touching changes only
// the touched cells.
void VekCellStates::touchFocusedCells (float velocity)
{
    const auto& cells = focused.getCells();
    for (size_t i = 0; i < cells.size(); ++i)
        touchCell (cells[i], velocity);
}

void VekCellStates::leaveSpace()
{
    bool changed = false;
    clearHoveredCells (changed);
    clearFocusedCells (changed);
    if (! holdUntilNextTouch && ! releaseWaitsForPlaying)
        clearTouchedCells (changed);
}

void VekCellStates::clearAllCells()
{
    bool changed = false;
    clearHoveredCells (changed);
    clearFocusedCells (changed);
    clearTouchedCells (changed);
    clearPlayedCells (changed);
    clearHighlightedCells (changed);
}

void VekCellStates::reserve (size_t cellCount, bool playedOnly)
{
    // The two that take many cells every block keep an index: replacing a set (every block, with
    // the cells of every note held) then takes time in proportion to the cells, not their square.
    played.reserve (cellCount);
    scratchWanted.reserve (cellCount, true);
    if (! playedOnly)
        for (auto* set : { &hovered, &focused, &touched, &highlighted })
            set->reserve (cellCount);
    invalidated.reserve (2 * cellCount, true);
}

// The set ends up holding exactly the given cells (without duplicates or nulls). Re-setting the
// same cells in the same order leaves the set's time stamp alone.
void VekCellStates::replace (VekCellSet& set, const VekCellList& cells, bool& changed)
{
    auto& wanted = scratchWanted; // reused: the audio thread replaces sets every block
    wanted.clearCells();
    for (auto* cell : cells)
        wanted.addCell (cell);

    changed = ! set.equals (wanted);
    invalidated.addCellsFrom (set);
    set.cloneCellsFrom (wanted);
    invalidated.addCellsFrom (set);
}

void VekCellStates::clear (VekCellSet& set, bool& changed)
{
    changed = ! set.getCells().empty();
    invalidated.addCellsFrom (set);
    set.clearCells();
}

VekLiveSpace::VekLiveSpace (VekSpace* s) : space (s)
{
    auto* interactive = new VekCellStates();
    interactive->setAutoHighlight (false);
    auto* midi = new VekCellStates();
    midi->setAutoHighlight (false);
    midi->setColourForPlayingCell (juce::Colour (0xFF00FF00));
    inputStates = { interactive, midi, nullptr };
}

VekLiveSpace::~VekLiveSpace()
{
    for (auto* state : inputStates)
        delete state;
}
