#pragma once
// The tone-space grid: one hue per pitch (high notes red, low notes blue), cells outside the
// current scale and key dimmed, and two labels per cell chosen by the cell-label parameter.
// In a viewport, it opens each space (and each program) on middle C, and brings a chord that
// starts playing off-screen into sight unless the pointer is over the grid.
//
// Threads: message thread.

#include "VekKeyedSpaceView.h"
#include "space/VekCellSet.h"
#include <memory>
#include <vector>

class VekCellLabelValue;

class VekGridView : public VekKeyedSpaceView
{
public:
    explicit VekGridView (VekEditor* editor);
    juce::Colour getColourForNormalCell (VekCell* cell) override;
    juce::Colour getColourForDisabledCell (VekCell* cell) override;
    std::wstring getCellMainLabel (VekCell* cell, bool enabled) override;
    std::wstring getCellSubLabel (VekCell* cell, bool enabled) override;

    void handleMessage (void* source, int context, int timeStamp) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** Scrolls the enclosing viewport to put middle C's cells in the middle. */
    void showMiddleC();

protected:
    void readParameterValues() override;
    bool isFollowedParameter (void* source) const override;

private:
    std::wstring labelText (VekCell* cell, int type, bool enabled);
    /** Scrolls a chord that changed into sight, unless the user is at the grid. */
    void followPlayedCells();
    bool isPointerOverGrid() const;
    /** The cell's area in the view's pixels. */
    juce::Rectangle<int> areaOf (VekCell* cell);
    /** Centres all the areas in the viewport when they fit it, else the one nearest `towards`. */
    void centre (const std::vector<juce::Rectangle<int>>& areas, juce::Point<int> towards);

    VekCellLabelValue* cellLabelValue = nullptr;
    std::unique_ptr<juce::Colour[]> normalColours, disabledColours;
    bool pointerOver = false;
    VekCellList lastPlayedCells; // compared only: the cells of an earlier space are never read
};
