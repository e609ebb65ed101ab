#pragma once
// The grid panel: the tone-space grid in a viewport that fills the panel (it scrolls when the
// space is larger), and the piano panel: the keyboard centred in its panel.
//
// Threads: message thread only.

#include "ui/VekPanel.h"

class VekGridView;
class VekPianoView;

/** The grid's viewport: it lays itself out afresh whenever the grid changes size. JUCE's own
    layout decides the scrollbars with the grid where it was, so a grid scrolled away from the
    origin kept both scrollbars, and lost its edges under them, after it shrank to fit. */
class VekGridViewport : public VekViewport
{
public:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
};

class VekGridPanel : public VekPanel
{
public:
    explicit VekGridPanel (VekEditor* editor);
    ~VekGridPanel() override;
    VekGridView* getGridView() const { return gridView.get(); }

    /** Lays out the viewport and opens the grid on middle C at the new size. */
    void resized() override;

private:
    std::unique_ptr<VekGridView> gridView;
};

class VekPianoPanel : public VekPanel
{
public:
    explicit VekPianoPanel (VekEditor* editor);
    ~VekPianoPanel() override;
    VekPianoView* getPianoView() const { return pianoView.get(); }

private:
    std::unique_ptr<VekPianoView> pianoView;
};
