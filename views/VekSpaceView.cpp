/*
 * Draws a tone space and turns pointer and space-bar input into cell presses, entries and leaves.
 * calcTransforms derives the space-to-view transform from the view's size and the space's bounds,
 * and painting, hit testing and repainting all go through it. Input arrives at
 * handleMouseButtonChange or handleMousePositionChange, which take the live space's lock, convert
 * the point to space units, update the interactive input state and repaint the cells it marks
 * invalid. Messages keep a single focus view among views with different ids, resize on a space
 * change and repaint only changed cells.
 */
#include "VekSpaceView.h"
#include "instrument/VekHarmoviaModule.h"
#include "modules/VekModuleContainer.h"
#include "base/VekUtilities.h"
#include "space/VekCellStates.h"
#include "space/VekSpace.h"
#include "space/VekSpaceDomainSet.h"
#include "space/VekSpaceModule.h"

// Defined here and declared extern in the header; paintSpace reads it on every paint.
bool vekDebugPainting = false;

VekSpaceView::VekSpaceView (VekEditor* e) : VekView (e, L"space", 200, 100)
{
    setWantsKeyboardFocus (true);
    // The view listens to its own keys so that keyStateChanged sees the space bar; the destructor
    // removes the listener again.
    addKeyListener (this);
}

VekSpaceView::~VekSpaceView()
{
    removeKeyListener (this);
}

VekSpaceModule* VekSpaceView::getSpaceModule() const
{
    auto* container = getContainer();
    return container != nullptr ? dynamic_cast<VekSpaceModule*> (container->getModule (VekHarmoviaModule::SpaceModuleId)) : nullptr;
}

void VekSpaceView::setLiveSpace (VekLiveSpace* live)
{
    liveSpace = live;
    // calcSize does nothing while the live space has no space, so the size is only updated once
    // one exists.
    calcSize();
}

void VekSpaceView::setZoom (double percent)
{
    zoom = percent;
    calcSize();
}

VekCellStates* VekSpaceView::getInteractiveState()
{
    if (liveSpace == nullptr)
        return nullptr;
    const juce::ScopedLock sl (liveSpace->getLock());
    return liveSpace->getInteractiveInputState();
}

bool VekSpaceView::isCellEnabled (VekCell* cell)
{
    // A null cell counts as disabled; subclasses may override this to add their own conditions.
    return cell != nullptr && cell->getIsEnabled();
}

// ---- coordinates ---------------------------------------------------------------------------

void VekSpaceView::calcTransforms()
{
    calcTransforms (liveSpace != nullptr ? liveSpace->getSpace() : nullptr);
}

void VekSpaceView::calcTransforms (VekSpace* space)
{
    if (space == nullptr)
    {
        spaceToViewTransform = viewToSpaceTransform = juce::AffineTransform();
        return;
    }
    const auto& b = space->getBounds();
    // Bounds are inclusive unit indexes, hence the +1: x1 = 0 and x2 = 9 make 10 units, and a
    // padding of 2 on each side makes wt = 14.
    const double ws = b.x2 - b.x1 + 1.0, hs = b.y2 - b.y1 + 1.0;
    const double wt = ws + 2.0 * horizontalPadding, ht = hs + 2.0 * verticalPadding;
    const double wv = getWidth(), hv = getHeight();
    // A view without size or a space with empty bounds gets identity transforms, so conversions
    // then pass coordinates through unchanged.
    if (wv <= 0.0 || hv <= 0.0 || wt <= 0.0 || ht <= 0.0)
    {
        spaceToViewTransform = viewToSpaceTransform = juce::AffineTransform();
        return;
    }
    // The largest uniform scale at which the padded space fits.
    const double s = hv / wv > ht / wt ? wv / wt : hv / ht;
    // Example: ws = 10, hs = 6 and padding 2 give wt = 14, ht = 10; in a 280 x 100 view hv/wv =
    // 0.36 is not above ht/wt = 0.71, so s = 100 / 10 = 10, ox = floor((280 - 100) / 2) = 90 and
    // oy = floor((100 - 60) / 2) = 20.
    const double ox = std::floor ((wv - ws * s) * 0.5), oy = std::floor ((hv - hs * s) * 0.5);
    // A space point (x, y) lands at view (s·x + ox, hv − s·y − oy): the negative y scale turns
    // space y upward, and with the numbers above space (0, 0) lands at (90, 80).
    spaceToViewTransform = juce::AffineTransform::scale ((float) s, (float) -s)
                               .translated (0.0f, (float) hv)
                               .translated ((float) ox, (float) -oy);
    // Inverting the same transform keeps hit testing and painting exactly consistent with each
    // other.
    viewToSpaceTransform = spaceToViewTransform.inverted();
}

void VekSpaceView::spaceToViewCoordinates (double& x, double& y)
{
    spaceToViewTransform.transformPoint (x, y);
}

void VekSpaceView::viewToSpaceCoordinates (double& x, double& y)
{
    viewToSpaceTransform.transformPoint (x, y);
}

void VekSpaceView::spaceToViewCoordinates (double& x1, double& y1, double& x2, double& y2)
{
    spaceToViewCoordinates (x1, y1);
    spaceToViewCoordinates (x2, y2);
    // The y flip reverses the order of the two corners: space y 0 and 5 map to view y 80 and 30
    // above, and the swap turns them into 30 and 80.
    std::swap (y1, y2);
}

void VekSpaceView::viewToSpaceCoordinates (double& x1, double& y1, double& x2, double& y2)
{
    viewToSpaceCoordinates (x1, y1);
    viewToSpaceCoordinates (x2, y2);
    // The same flip in the other direction, so the box again has its smaller y first.
    std::swap (y1, y2);
}

void VekSpaceView::calcSize()
{
    auto* space = liveSpace != nullptr ? liveSpace->getSpace() : nullptr;
    if (space == nullptr)
        return;
    // The zoom is a percentage: 150 gives a factor of 1.5, and a space of 10 x 6 units with
    // padding 2 becomes 21 x 15 pixels; both fonts grow with it.
    const auto z = (float) (zoom / 100.0);
    const auto& b = space->getBounds();
    setSize ((int) ((b.x2 - b.x1 + 1.0 + 2.0 * horizontalPadding) * z), (int) ((b.y2 - b.y1 + 1.0 + 2.0 * verticalPadding) * z));
    labelFont = juce::Font ("Liberation Sans", 11.5f * z, juce::Font::bold);
    subscriptFont = juce::Font ("Liberation Sans", 10.0f * z, juce::Font::plain);
}

VekCell* VekSpaceView::findCellAtXY (double x, double y)
{
    calcTransforms();
    auto* space = liveSpace != nullptr ? liveSpace->getSpace() : nullptr;
    if (space == nullptr)
        return nullptr;
    // Cells are tested in the space's order, so where cells overlap the first defined, visible one
    // wins.
    for (auto* cell : space->getCells())
        if (cell->getIsDefined() && ! cell->getIsHidden() && cell->contains (x, y))
            return cell;
    return nullptr;
}

// ---- painting ------------------------------------------------------------------------------

void VekSpaceView::paintSpace (juce::Graphics& g)
{
    // The timer, paintCount and cellsPaintedTotal feed only the debug overlay below.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    ++paintCount;
    int painted = 0;
    auto* space = liveSpace != nullptr ? liveSpace->getSpace() : nullptr;
    if (space != nullptr)
    {
        calcTransforms();
        const auto clip = g.getClipBounds();
        double x1 = clip.getX(), y1 = clip.getY(), x2 = clip.getRight(), y2 = clip.getBottom();
        // The clip turned into a space box lets cells outside the dirty area be skipped without
        // building their paths.
        viewToSpaceCoordinates (x1, y1, x2, y2);
        for (auto* cell : space->getCells())
        {
            if (! cell->getIsDefined() || cell->getIsHidden() || ! cell->getBounds().intersects (x1, y1, x2, y2))
                continue;
            onPaintCell (cell, space, g);
            ++painted;
        }
    }
    cellsPaintedTotal += painted;

    if (vekDebugPainting)
    {
        const auto clip = g.getClipBounds();
        g.setColour (juce::Colours::black);
        g.fillRect (3, 3, 200, 60);
        g.setColour (juce::Colours::red);
        g.setFont (labelFont);
        const juce::String lines[] = {
            "paint time: " + juce::String ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0),
            "cells painted: " + juce::String (painted) + " last / " + juce::String (cellsPaintedTotal) + " all",
            "paint count: " + juce::String (paintCount),
            "clipping w/h: " + juce::String (clip.getWidth()) + " / " + juce::String (clip.getHeight()),
        };
        // Four lines at 15-pixel steps fill the 60-pixel black box.
        for (int i = 0; i < 4; ++i)
            g.drawText (lines[i], 8, 3 + 15 * i, 200, 15, juce::Justification::centredLeft);
    }
}

void VekSpaceView::onPaintTile (VekTile* tile, juce::Path& path)
{
    // Only rectangle tiles add to the path; a tile of any other kind adds nothing to the cell's
    // shape.
    if (auto* rectangle = dynamic_cast<VekRectangleTile*> (tile))
        onPaintTile (rectangle, path);
}

void VekSpaceView::onPaintTile (VekRectangleTile* tile, juce::Path& path)
{
    const auto& b = tile->getBounds();
    // The +1 takes the far unit in: x1 = 2 and x2 = 4 make a rectangle three units wide.
    path.addRectangle ((float) b.x1, (float) b.y1, (float) (b.x2 - b.x1 + 1.0), (float) (b.y2 - b.y1 + 1.0));
}

void VekSpaceView::onPaintCell (VekCell* cell, VekSpace* space, juce::Graphics& g)
{
    juce::Path path;
    // The path stays in space units and is transformed only when filled and stroked, so one path
    // serves every zoom.
    for (auto* tile : cell->getTiles())
        onPaintTile (tile, path);
    const auto& b = cell->getBounds();
    double x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2;
    spaceToViewCoordinates (x1, y1, x2, y2);
    const bool enabled = isCellEnabled (cell);

    bool coloured = false, touched = false, focused = false;
    juce::Colour fill;
    {
        // The audio thread changes these states while it processes input, so they are read under
        // the live space's lock.
        const juce::ScopedLock sl (liveSpace->getLock());
        const auto& states = liveSpace->getInputStates();
        // From the last slot to the first: the interactive state (slot 0) has the last word.
        for (auto it = states.rbegin(); it != states.rend(); ++it)
        {
            auto* state = *it;
            if (state == nullptr)
                continue;
            const bool played = state->getPlayedCells().containsCell (cell);
            const bool highlighted = state->getHighlightedCells().containsCell (cell);
            // Every non-null state overwrites these two, so they end up as the answer of the
            // lowest non-null slot, not of any state.
            touched = state->getTouchedCells().containsCell (cell);
            focused = state->getFocusedCells().containsCell (cell);
            if (played && highlighted)
                fill = getColourForPlayingAndHighlightedCell();
            else if (played)
                fill = state->getHasPlayingColour() ? state->getPlayingColour() : getColourForPlayingCell();
            else if (highlighted)
                fill = getColourForHighlightedCell();
            else
                continue;
            coloured = true;
        }
    }

    if (coloured)
    {
        g.setColour (fill);
    }
    else if (enabled)
    {
        const auto normal = getColourForNormalCell (cell);
        // A vertical gradient over the cell's view box, lighter at its top edge and darker at its
        // bottom.
        g.setGradientFill (juce::ColourGradient (normal.brighter (0.1f), 0.0f, (float) y1, normal.darker (0.3f), 0.0f, (float) y2, false));
        // Marked coloured so enabled cells get their labels; a disabled cell that no state colours
        // is drawn without labels.
        coloured = true;
    }
    else
    {
        g.setColour (getColourForDisabledCell (cell));
    }
    g.fillPath (path, spaceToViewTransform);

    if (coloured)
        onPaintCellLabel (cell, space, g, enabled);

    // A touched cell gets the thick white outline, else a focused one the thin grey one; touched
    // wins when both hold.
    if (displayPathBoundaries)
    {
        if (touched)
        {
            g.setColour (juce::Colours::white);
            g.strokePath (path, thickStroke, spaceToViewTransform);
        }
        else if (focused)
        {
            g.setColour (juce::Colours::darkgrey);
            g.strokePath (path, thinStroke, spaceToViewTransform);
        }
    }
}

void VekSpaceView::onPaintCellLabel (VekCell* cell, VekSpace*, juce::Graphics& g, bool enabled)
{
    const auto& b = cell->getBounds();
    double x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2;
    spaceToViewCoordinates (x1, y1, x2, y2);
    const double w = x2 - x1, h = y2 - y1;
    // The label's colour follows the cell's own enabled flag, while the text getters receive the
    // view's isCellEnabled result.
    const bool ownEnabled = cell->getIsEnabled();

    g.setFont (getFontForCellLabel());
    g.setColour (ownEnabled ? getColourForCellLabel() : getColourForCellLabelDisabled());
    // The main label fills the upper half of the cell's box, anchored to its bottom; the sub label
    // fills the lower half, anchored to its top.
    g.drawFittedText (fromWide (getCellMainLabel (cell, enabled)), (int) x1, (int) (y1 + 2.0) - 1, (int) w, (int) (h / 2.0),
                      juce::Justification::centredBottom, 1, 0.0f);

    g.setFont (getFontForCellSubscript());
    g.setColour (ownEnabled ? getColourForCellSubscript() : getColourForCellSubscriptDisabled());
    g.drawFittedText (fromWide (getCellSubLabel (cell, enabled)), (int) x1, (int) y1 + (int) (h / 2.0) + 1, (int) w, (int) (h / 2.0),
                      juce::Justification::centredTop, 1, 0.0f);
}

void VekSpaceView::invalidateCell (VekCell* cell)
{
    if (cell == nullptr)
        return;
    // The transform is recalculated because the view's size may have changed since the last paint.
    calcTransforms();
    // The cell's path reaches the far edge of its last space unit and its outline 0.75 pixels
    // beyond: the repainted area takes both, since only changed cells are repainted.
    const auto& b = cell->getBounds();
    double x1 = b.x1, y1 = b.y1, x2 = b.x2 + 1.0, y2 = b.y2 + 1.0;
    spaceToViewCoordinates (x1, y1, x2, y2);
    // Example at scale 10: bounds x1 = 2, x2 = 4 give 30 pixels across, rounded outward and
    // widened by 2 pixels on each side to take the outline.
    repaint (juce::Rectangle<double> (x1, y1, x2 - x1, y2 - y1).getSmallestIntegerContainer().expanded (2));
}

void VekSpaceView::invalidateCells (const std::vector<VekCell*>& cells)
{
    for (auto* cell : cells)
        invalidateCell (cell);
}

void VekSpaceView::invalidateInteractiveCells (VekCellStates* state)
{
    // Callers may pass the interactive state without checking it; null does nothing.
    if (state != nullptr)
        invalidateCells (state->getInvalidatedCells().getCells());
}

// ---- messages and focus --------------------------------------------------------------------

void VekSpaceView::setIsFocusSpaceView (bool focus)
{
    isFocusSpaceView = focus;
    // Only gaining focus is broadcast: other views receive FocusSpaceViewChanged in handleMessage
    // and drop their focus there.
    if (focus)
        if (auto* module = getSpaceModule())
            module->getCommandSignal()->signal (VekMessage::buildContext ((VekFrom) spaceViewId, FocusSpaceViewChanged));
    repaint();
}

void VekSpaceView::handleMessage (void* source, int context, int)
{
    // Without a live space every message is ignored, parameter changes included, so focusOnEnter
    // is not re-decided then.
    if (liveSpace == nullptr)
        return;
    switch (VekMessage::getReason (context))
    {
        case FocusSpaceViewChanged:
            // The sender's id is compared, so views sharing one spaceViewId would not take each
            // other's focus away.
            if (VekMessage::getFrom (context) != spaceViewId)
                setIsFocusSpaceView (false);
            return;
        case SpaceChanged:
        {
            {
                const juce::ScopedLock sl (liveSpace->getLock());
                // calcSize reads the space's bounds, which is why it runs under the lock; the
                // repaint follows outside it.
                calcSize();
            }
            repaint();
            return;
        }
        case CellStatesChanged:
        {
            // Only the changed cells: the states invalidate every cell whose set membership
            // changes (old and new), so repainting the whole view would add nothing but time.
            const juce::ScopedLock sl (liveSpace->getLock());
            for (auto* state : { liveSpace->getMidiInputState(), liveSpace->getInteractiveInputState() })
            {
                if (state == nullptr)
                    continue;
                invalidateCells (state->getInvalidatedCells().getCells());
                // Clearing after the repaint means the next message repaints only cells changed
                // since this one.
                state->getInvalidatedCells().clearCells();
            }
            return;
        }
        default:
            break;
    }

    // The trigger matters as much as the on-click mode, so a change of either re-decides.
    auto* module = getSpaceModule();
    // Any other message whose source is the on-click or the trigger parameter reaches this point.
    if (module != nullptr && (source == module->getOnClickParameter()->asSource() || source == module->getCellTriggerParameter()->asSource()))
        updateFocusOnEnter();
}

void VekSpaceView::updateFocusOnEnter()
{
    auto* module = getSpaceModule();
    if (module == nullptr)
        return;
    auto* trigger = module->getCellTriggerParameter();
    auto* onClick = module->getOnClickParameter();
    auto* domains = module->getSpaceDomainSet();
    VekValue* triggerValue;
    VekValue* onClickValue;
    {
        const juce::ScopedLock sl (trigger->getLock());
        // Each parameter is read under its own lock, and the values are then compared by identity
        // with the domains' entries.
        triggerValue = trigger->getValue();
    }
    {
        const juce::ScopedLock sl (onClick->getLock());
        onClickValue = onClick->getValue();
    }
    // A held chord would change under a pointer that merely passes into the other view.
    const auto* triggers = domains->getCellTriggerDomain();
    const bool clickTriggers = triggerValue == triggers->getTrigger (VekCellTriggerDomain::MouseClick)
                            || triggerValue == triggers->getTrigger (VekCellTriggerDomain::MidiTriggersClicked);
    const bool holds = onClickValue == domains->getOnClickDomain()->getOnClick (VekOnClickDomain::TriggerAndHoldCell);
    // Example: with a mouse-click trigger and trigger-and-hold, focusOnEnter is false and a view
    // takes focus only when clicked; any other pair lets it take focus on entry.
    focusOnEnter = ! (clickTriggers && holds);
}

// ---- mouse and keyboard --------------------------------------------------------------------

void VekSpaceView::mouseEnter (const juce::MouseEvent&)
{
    // An unfocused view that may not take focus on entry ignores the pointer entirely.
    if (! isFocusSpaceView && ! focusOnEnter)
        return;
    if (! isFocusSpaceView)
        setIsFocusSpaceView (true);
    if (liveSpace == nullptr)
        return;
    const juce::ScopedLock sl (liveSpace->getLock());
    if (auto* state = liveSpace->getInteractiveInputState())
        state->enterSpace();
}

void VekSpaceView::mouseExit (const juce::MouseEvent&)
{
    if (! isFocusSpaceView)
        return;
    if (liveSpace != nullptr)
    {
        const juce::ScopedLock sl (liveSpace->getLock());
        if (auto* state = liveSpace->getInteractiveInputState())
        {
            state->leaveSpace();
            invalidateInteractiveCells (state);
        }
    }
    hoveredCell = nullptr;
    selectButtonIsDown = false;
    lastMouseX = lastMouseY = -1; // outside: the space bar asks the display where the pointer is
}

void VekSpaceView::mouseDown (const juce::MouseEvent& e)
{
    if (! isFocusSpaceView)
        setIsFocusSpaceView (true);
    // Mouse presses always use a velocity of 0.8, as the space bar does.
    handleMouseButtonChange (e.getMouseDownX(), e.getMouseDownY(), true, 0.8f);
}

void VekSpaceView::mouseUp (const juce::MouseEvent& e)
{
    if (! isFocusSpaceView)
        return;
    // The release point is the press point plus the drag distance, so it stays in this view's
    // coordinates even when the button is let go elsewhere.
    handleMouseButtonChange (e.getMouseDownX() + e.getDistanceFromDragStartX(), e.getMouseDownY() + e.getDistanceFromDragStartY(), false, 0.0f);
}

void VekSpaceView::mouseMove (const juce::MouseEvent& e)
{
    // Moves while the space bar is held count as moves with the button down.
    if (isFocusSpaceView)
        handleMousePositionChange (e.x, e.y, selectButtonIsDown);
}

void VekSpaceView::mouseDrag (const juce::MouseEvent& e)
{
    if (isFocusSpaceView)
        handleMousePositionChange (e.getMouseDownX() + e.getDistanceFromDragStartX(), e.getMouseDownY() + e.getDistanceFromDragStartY(), true);
}

bool VekSpaceView::keyStateChanged (bool, juce::Component*)
{
    if (! isFocusSpaceView)
        return false;
    // Only transitions count: repeated key states while the space bar stays down or up fall
    // through the guards below.
    const bool spaceDown = juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey);
    if (spaceDown && ! selectButtonIsDown)
    {
        selectButtonDown (0.8f);
        // Only the press is consumed; the release returns false, as does every other key.
        return true;
    }
    if (! spaceDown && selectButtonIsDown)
        selectButtonUp();
    return false;
}

juce::Point<int> VekSpaceView::pointerPosition() const
{
    // Where the last mouse event left the pointer: the view sees every move over it, and this
    // needs no round trip to the display.
    return lastMouseX >= 0 ? juce::Point<int> (lastMouseX, lastMouseY) : getMouseXYRelative();
}

void VekSpaceView::selectButtonDown (float velocity)
{
    // Guards against a second press, so pressCell runs once per hold.
    if (selectButtonIsDown)
        return;
    selectButtonIsDown = true;
    const auto at = pointerPosition();
    handleMouseButtonChange (at.x, at.y, true, velocity);
}

void VekSpaceView::selectButtonUp()
{
    if (! selectButtonIsDown)
        return;
    selectButtonIsDown = false;
    const auto at = pointerPosition();
    handleMouseButtonChange (at.x, at.y, false, 0.0f);
}

void VekSpaceView::handleMouseButtonChange (int x, int y, bool down, float velocity)
{
    if (liveSpace != nullptr)
    {
        double sx = x, sy = y;
        const juce::ScopedLock sl (liveSpace->getLock());
        if (auto* state = liveSpace->getInteractiveInputState())
        {
            if (down)
            {
                calcTransforms();
                viewToSpaceCoordinates (sx, sy);
                // A press on no cell presses nothing, but the interactive state's invalid cells
                // are still repainted.
                if (auto* cell = findCellAtXY (sx, sy))
                    state->pressCell (cell, velocity);
            }
            else
            {
                // The release ends the press wherever the pointer now is.
                state->releasePress();
            }
            invalidateInteractiveCells (state);
        }
    }
    // Recording the point makes a following move to the same spot a no-op in
    // handleMousePositionChange.
    lastMouseX = x;
    lastMouseY = y;
}

void VekSpaceView::handleMousePositionChange (int x, int y, bool buttonDown)
{
    // An unchanged point does nothing, so enter and leave events fire only on real movement.
    if (x == lastMouseX && y == lastMouseY)
        return;
    if (liveSpace != nullptr)
    {
        const juce::ScopedLock sl (liveSpace->getLock());
        if (auto* state = liveSpace->getInteractiveInputState())
        {
            double sx = x, sy = y;
            calcTransforms();
            viewToSpaceCoordinates (sx, sy);
            auto* cell = findCellAtXY (sx, sy);
            // Moving within one cell changes nothing; crossing into another leaves the old one
            // before entering the new one, and a gap between cells leaves hoveredCell null.
            if (cell != hoveredCell)
            {
                if (hoveredCell != nullptr)
                    state->leaveCell (hoveredCell, buttonDown);
                hoveredCell = nullptr;
                if (cell != nullptr)
                {
                    state->enterCell (cell, buttonDown);
                    hoveredCell = cell;
                }
            }
            invalidateInteractiveCells (state);
        }
    }
    lastMouseX = x;
    lastMouseY = y;
}
