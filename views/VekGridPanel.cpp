#include "VekGridPanel.h"
#include "VekGridView.h"
#include "VekPianoView.h"

namespace
{
    /** The viewport showing the view, which the panel (not the viewport) owns. */
    VekViewport* showing (VekViewport* viewport, juce::Component& view)
    {
        viewport->setViewedComponent (&view, false);
        return viewport;
    }
}

void VekGridViewport::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    if (! wasResized || &component != getViewedComponent())
    {
        VekViewport::componentMovedOrResized (component, wasMoved, wasResized);
        return;
    }
    // From the origin the scrollbars follow from the size alone (the move lays out again);
    // then back to where the view was, as far as the new size allows.
    const auto wanted = getViewPosition();
    component.setTopLeftPosition (0, 0);
    VekViewport::componentMovedOrResized (component, wasMoved, wasResized);
    setViewPosition (wanted);
}

VekGridPanel::VekGridPanel (VekEditor* e) : VekPanel (e, L"Grid", {}, 690, 430), gridView (std::make_unique<VekGridView> (e))
{
    setViewport (showing (new VekGridViewport(), *gridView), true);
}

VekGridPanel::~VekGridPanel()
{
    setViewport (nullptr, false); // the viewport goes before the view it shows
}

void VekGridPanel::resized()
{
    VekPanel::resized();
    gridView->showMiddleC();
}

VekPianoPanel::VekPianoPanel (VekEditor* e) : VekPanel (e, L"Piano", {}, 690, 71), pianoView (std::make_unique<VekPianoView> (e))
{
    pianoView->setZoom (100.0);
    setViewport (showing (new VekViewport(), *pianoView), false);
}

VekPianoPanel::~VekPianoPanel()
{
    setViewport (nullptr, false);
}
