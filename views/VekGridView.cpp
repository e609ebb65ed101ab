/*
 * Draws the live grid space as coloured, labelled cells and scrolls the parent viewport to keep
 * cells in sight. Cell colours come from two 128-entry hue tables indexed by note, and labels come
 * from the main and sub types of the cell-label parameter. A space change forgets the remembered
 * chord and centres on middle C. A cell-state change compares the played cells with the remembered
 * set and scrolls only for a new chord, while the pointer is away and the chord is out of view.
 * Cell areas are computed under the live space's lock after calcTransforms; scrolling is done
 * after the lock is released.
 */
#include "VekGridView.h"
#include "base/VekUtilities.h"
#include "space/VekCellStates.h"
#include "space/VekSpaceDomainSet.h"
#include "space/VekSpaceModule.h"
#include <algorithm>

namespace
{
    constexpr float lastHue = 0.6888889f; // 248 / 360: from red at note 127 to blue at note 0
    constexpr int middleC = 60;

    /** A note's index into the colour ranges: high notes take the low hues. */
    int colourIndex (const VekCell* cell) { return 127 - juce::jlimit (0, 127, cell->getNote()); }

    // The union starts from the first area; an empty list gives an empty rectangle.
    juce::Rectangle<int> unionOf (const std::vector<juce::Rectangle<int>>& areas)
    {
        juce::Rectangle<int> all;
        for (const auto& area : areas)
            all = all.isEmpty() ? area : all.getUnion (area);
        return all;
    }

    // Only the size is compared, not the position: the area could be shown whole after scrolling.
    bool fits (juce::Rectangle<int> area, const juce::Viewport& viewport)
    {
        return area.getWidth() <= viewport.getViewWidth() && area.getHeight() <= viewport.getViewHeight();
    }
}

VekGridView::VekGridView (VekEditor* e)
    : VekKeyedSpaceView (e, 10, &VekSpaceModule::getLiveGridSpace),
      normalColours (GetColourRange (0.0f, lastHue, 0.7f, 0.7f, 128)),
      disabledColours (GetColourRange (0.0f, lastHue, 0.3f, 0.27f, 128))
{
    setZoom (100.0);
    if (auto* live = getLiveSpace())
    {
        // The parameter values are read while the live space's lock is held.
        const juce::ScopedLock sl (live->getLock());
        readParameterValues();
    }
}

void VekGridView::readParameterValues()
{
    VekKeyedSpaceView::readParameterValues();
    // If the current value has another type, the cast leaves cellLabelValue null, and every cell
    // then has an empty label.
    if (auto* module = getSpaceModule())
        cellLabelValue = dynamic_cast<VekCellLabelValue*> (currentValueOf (module->getCellLabelParameter()));
}

bool VekGridView::isFollowedParameter (void* source) const
{
    auto* module = getSpaceModule();
    // With the cell-label parameter followed, a change of label type is handled like the base's
    // followed parameters.
    return VekKeyedSpaceView::isFollowedParameter (source)
        || (module != nullptr && source == module->getCellLabelParameter()->asSource());
}

juce::Colour VekGridView::getColourForNormalCell (VekCell* cell)
{
    // For example, note 60 takes entry 67; notes outside 0 to 127 are clamped to the ends of the
    // table.
    return normalColours[(size_t) colourIndex (cell)];
}

juce::Colour VekGridView::getColourForDisabledCell (VekCell* cell)
{
    return disabledColours[(size_t) colourIndex (cell)];
}

std::wstring VekGridView::labelText (VekCell* cell, int type, bool enabled)
{
    const int note = cell->getNote();
    switch (type)
    {
        // Note names and scale degrees are left empty on disabled cells, while MIDI numbers and
        // pitch classes show on every cell.
        case LabelNoteName:    return enabled && noteInfo != nullptr ? noteInfo->getNoteName (note, scaleValue, keyValue, true) : std::wstring();
        case LabelMidiNote:    return std::to_wstring (note);
        case LabelScaleDegree: return enabled ? VekNoteInfo::getScaleDegreeName (note, scaleValue, keyValue) : std::wstring();
        case LabelPitchClass:  return std::to_wstring (VekNoteInfo::getPitchClass (note));
        default:               return {};
    }
}

std::wstring VekGridView::getCellMainLabel (VekCell* cell, bool enabled)
{
    // No cell, or no label value, gives an empty label.
    if (cell == nullptr || cellLabelValue == nullptr)
        return {};
    return labelText (cell, cellLabelValue->getMainLabelType(), enabled);
}

std::wstring VekGridView::getCellSubLabel (VekCell* cell, bool enabled)
{
    if (cell == nullptr || cellLabelValue == nullptr)
        return {};
    return labelText (cell, cellLabelValue->getSubLabelType(), enabled);
}

// ---- keeping middle C and the chord in sight -------------------------------------------------

void VekGridView::handleMessage (void* source, int context, int timeStamp)
{
    VekKeyedSpaceView::handleMessage (source, context, timeStamp);
    switch (VekMessage::getReason (context))
    {
        case SpaceChanged: // also at every program change, which sets the space again
            // With the remembered chord cleared, the first chord after the change counts as new,
            // even on the same notes.
            lastPlayedCells.clear();
            showMiddleC();
            break;
        case CellStatesChanged:
            followPlayedCells();
            break;
        default:
            break;
    }
}

void VekGridView::mouseEnter (const juce::MouseEvent& e)
{
    pointerOver = true;
    VekKeyedSpaceView::mouseEnter (e);
}

void VekGridView::mouseExit (const juce::MouseEvent& e)
{
    pointerOver = false;
    VekKeyedSpaceView::mouseExit (e);
}

void VekGridView::mouseMove (const juce::MouseEvent& e)
{
    // A move also sets the flag, which covers a pointer already over the view when no enter event
    // came.
    pointerOver = true;
    VekKeyedSpaceView::mouseMove (e);
}

void VekGridView::mouseDown (const juce::MouseEvent& e)
{
    pointerOver = true;
    VekKeyedSpaceView::mouseDown (e);
}

bool VekGridView::isPointerOverGrid() const
{
    // The view's own events tell about the cells; JUCE's record of the pointer adds the scrollbars.
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    // Passing true also counts the viewport's children, which include its scrollbars.
    return pointerOver || (viewport != nullptr && viewport->isMouseOverOrDragging (true));
}

juce::Rectangle<int> VekGridView::areaOf (VekCell* cell)
{
    const auto& b = cell->getBounds();
    // For example, a cell on units 2 to 3 spans from 2 to 4, two units wide, before the transform.
    double x1 = b.x1, y1 = b.y1, x2 = b.x2 + 1.0, y2 = b.y2 + 1.0; // to the far edge of the last unit
    spaceToViewCoordinates (x1, y1, x2, y2);
    return juce::Rectangle<double> (x1, y1, x2 - x1, y2 - y1).toNearestInt();
}

void VekGridView::centre (const std::vector<juce::Rectangle<int>>& areas, juce::Point<int> towards)
{
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    if (viewport == nullptr || areas.empty())
        return;
    // All the areas are shown together when their union fits. Otherwise only the area whose centre
    // is nearest towards is used; for example, three middle Cs spread wider than the view give the
    // one closest to that point.
    auto target = unionOf (areas);
    if (! fits (target, *viewport))
        target = *std::min_element (areas.begin(), areas.end(), [towards] (const auto& a, const auto& b)
                                    { return a.getCentre().getDistanceSquaredFrom (towards) < b.getCentre().getDistanceSquaredFrom (towards); });
    // The viewport holds the position to its range: areas near the grid's edges stay at them.
    viewport->setViewPosition (target.getCentre() - juce::Point<int> (viewport->getViewWidth() / 2, viewport->getViewHeight() / 2));
}

void VekGridView::showMiddleC()
{
    auto* live = getLiveSpace();
    if (live == nullptr)
        return;
    std::vector<juce::Rectangle<int>> areas;
    {
        const juce::ScopedLock sl (live->getLock());
        auto* space = live->getSpace();
        if (space == nullptr)
            return;
        // The transforms are worked out before any areaOf, so the areas match the view's current
        // size and zoom.
        calcTransforms();
        for (auto* cell : space->getCells())
            if (cell->getNote() == middleC && cell->getIsEnabled())
                areas.push_back (areaOf (cell));
    }
    if (areas.empty())
        areas.push_back (getLocalBounds()); // a lattice without middle C opens on its middle
    // Aiming at the union's centre picks the most central middle C when they cannot all be shown
    // at once.
    centre (areas, unionOf (areas).getCentre());
}

void VekGridView::followPlayedCells()
{
    auto* live = getLiveSpace();
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    if (live == nullptr || viewport == nullptr)
        return;
    VekCellList played;
    std::vector<juce::Rectangle<int>> areas;
    {
        const juce::ScopedLock sl (live->getLock());
        auto* space = live->getSpace();
        // As in showMiddleC, the transforms are set before the areas are taken.
        calcTransforms();
        for (auto* state : live->getInputStates())
            if (state != nullptr)
                for (auto* cell : state->getPlayedCells().getCells())
                    if (space->holds (cell) && cell->getIsEnabled()) // the states may keep an earlier space's cells
                    {
                        played.push_back (cell);
                        areas.push_back (areaOf (cell));
                    }
    }
    // Only a chord that starts moves the view: one still held stays where the user scrolled.
    if (played == lastPlayedCells)
        return;
    lastPlayedCells = played;
    // The chord is remembered even when no scroll follows, so moving the pointer away later never
    // scrolls to a chord already played.
    if (areas.empty() || isPointerOverGrid())
        return;

    const auto shown = viewport->getViewArea();
    bool allShown = true, anyShown = false;
    for (const auto& area : areas)
    {
        allShown = allShown && shown.contains (area);
        anyShown = anyShown || shown.contains (area);
    }
    // A chord on too many cells to show at once (every cell of its notes) is in sight by one.
    if (allShown || (anyShown && ! fits (unionOf (areas), *viewport)))
        return;
    // Aiming at the current view's centre picks, when only one cell fits, the cell nearest what is
    // shown now, so the view moves least.
    centre (areas, shown.getCentre());
}
