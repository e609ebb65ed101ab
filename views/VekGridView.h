#pragma once
// The tone-space grid: one hue per pitch (high notes red, low notes blue), cells outside the
// current scale and key dimmed, and two labels per cell chosen by the cell-label parameter.
//
// Threads: message thread.

#include "VekKeyedSpaceView.h"
#include <memory>

class VekCellLabelValue;

class VekGridView : public VekKeyedSpaceView
{
public:
    explicit VekGridView (VekEditor* editor);
    juce::Colour getColourForNormalCell (VekCell* cell) override;
    juce::Colour getColourForDisabledCell (VekCell* cell) override;
    std::wstring getCellMainLabel (VekCell* cell, bool enabled) override;
    std::wstring getCellSubLabel (VekCell* cell, bool enabled) override;

protected:
    void readParameterValues() override;
    bool isFollowedParameter (void* source) const override;

private:
    std::wstring labelText (VekCell* cell, int type, bool enabled);

    VekCellLabelValue* cellLabelValue = nullptr;
    std::unique_ptr<juce::Colour[]> normalColours, disabledColours;
};
