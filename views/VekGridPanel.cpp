#include "VekGridPanel.h"
#include "VekGridView.h"
#include "VekPianoView.h"

namespace
{
    /** A viewport showing the view, which the panel (not the viewport) owns. */
    VekViewport* viewportFor (juce::Component& view)
    {
        auto* viewport = new VekViewport();
        viewport->setViewedComponent (&view, false);
        return viewport;
    }
}

VekGridPanel::VekGridPanel (VekEditor* e) : VekPanel (e, L"Grid", {}, 690, 430), gridView (std::make_unique<VekGridView> (e))
{
    setViewport (viewportFor (*gridView), true);
}

VekGridPanel::~VekGridPanel()
{
    setViewport (nullptr, false); // the viewport goes before the view it shows
}

VekPianoPanel::VekPianoPanel (VekEditor* e) : VekPanel (e, L"Piano", {}, 690, 71), pianoView (std::make_unique<VekPianoView> (e))
{
    pianoView->setZoom (100.0);
    setViewport (viewportFor (*pianoView), false);
}

VekPianoPanel::~VekPianoPanel()
{
    setViewport (nullptr, false);
}
