#pragma once
// A panel of parameter controls and sub-panels laid out in rows: left to right from x = 42 (the
// icon's column), a new row when an item would pass the right edge or the item before it ends
// its row. The control for a parameter follows its domain's control type.
//
// Threads: message thread only.

#include "VekPanel.h"
#include <vector>

class VekParameter;
class VekParamControl;

class VekParamPanel : public VekPanel
{
public:
    using VekPanel::VekPanel;

    /** Adds the control that matches the domain's control type (a and b are its widths), or
        nothing for a type without a control (the tempo and metre's custom type). Returns it. */
    virtual VekParamControl* addParameter (VekParameter* parameter, int a = 0, int b = 0);
    /** Gives item `index` (a parameter control) another parameter; throws std::out_of_range past the items. */
    virtual void updateParameter (VekParameter* parameter, int index);
    /** Lays the items out in the available width (unless only computing); returns the height. */
    virtual int calcHeight (int availableWidth, bool computeOnly);
    virtual void addPanel (VekPanel* panel);
    /** Shows item `index`'s parameter again; throws std::out_of_range past the items. */
    void refreshParameter (int index);
    void refreshAllParameters();

    int getPreferredHeight() override { return calcHeight (getPreferredWidth(), true); }
    void resized() override;

    const std::vector<VekPanel*>& getItems() const { return items; }

private:
    std::vector<VekPanel*> items;
};
