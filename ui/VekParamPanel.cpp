/*
 * Builds and lays out rows of parameter controls and sub-panels. addParameter picks the control
 * class from the domain's control type, binds the parameter, then appends the control to items.
 * calcHeight walks items in order, asking each for its preferred size and spacing, and either only
 * measures or also places them. resized and getPreferredHeight both go through calcHeight.
 */
#include "VekParamPanel.h"
#include "VekParamCombo.h"
#include "VekParamRadio.h"
#include "VekParamRotary.h"
#include "VekParamToggle.h"
#include <stdexcept>

VekParamControl* VekParamPanel::addParameter (VekParameter* parameter, int a, int b)
{
    if (parameter == nullptr)
        return nullptr;
    int type;
    {
        const juce::ScopedLock sl (parameter->getLock());
        // The control type is read under the lock, like every other domain read.
        type = parameter->getDomain()->getControlType();
    }
    VekParamControl* control = nullptr;
    switch (type)
    {
        case ControlCombo:  control = new VekParamCombo (getEditor(), a, b); break;
        case ControlRotary: control = new VekParamRotary (getEditor()); break;
        case ControlRadio:  control = new VekParamRadio (getEditor(), false); break;
        case ControlToggle: control = new VekParamToggle (getEditor(), a); break;
        // An unknown type creates nothing and leaves items unchanged.
        default:            return nullptr;
    }
    // The control is bound before it is added, so it is filled and sized on first display.
    control->setParameter (parameter);
    items.push_back (control);
    addAndMakeVisible (control);
    return control;
}

void VekParamPanel::addPanel (VekPanel* panel)
{
    items.push_back (panel);
    addAndMakeVisible (panel);
}

void VekParamPanel::updateParameter (VekParameter* parameter, int index)
{
    // at throws past the end; dynamic_cast skips sub-panels, which leaves them unchanged.
    if (auto* control = dynamic_cast<VekParamControl*> (items.at ((size_t) index)))
        control->setParameter (parameter);
}

void VekParamPanel::refreshParameter (int index)
{
    if (auto* control = dynamic_cast<VekParamControl*> (items.at ((size_t) index)))
        control->parameterChange();
}

void VekParamPanel::refreshAllParameters()
{
    for (auto* item : items)
        if (auto* control = dynamic_cast<VekParamControl*> (item))
            control->parameterChange();
}

void VekParamPanel::resized()
{
    VekPanel::resized();
    calcHeight (getWidth(), false);
}

// With a left margin of 0 and two default combos (241 wide, spacing -2) in a width of 500: the
// first sits at 42, -2; the second would end at 522, so it wraps to y = -2 + 19 - 2 - 2 = 13; the
// result is 13 + 19 + 10 = 42.
int VekParamPanel::calcHeight (int availableWidth, bool computeOnly)
{
    // An empty panel still reports a height of 20.
    if (items.empty())
        return 20;
    int x = 42, y = 0;
    VekPanel* previous = nullptr;
    for (auto* item : items)
    {
        const int w = item->getPreferredWidth(), h = item->getPreferredHeight();
        if (previous == nullptr)
        {
            x = 42 + item->getPreferredLeftMargin();
            y = item->getPreferredSpacing();
        }
        else if (x + w > availableWidth || previous->getIsCrLf())
        {
            x = 42 + item->getPreferredLeftMargin();
            y += previous->getPreferredHeight() + previous->getPreferredSpacing() + item->getPreferredSpacing();
        }
        if (! computeOnly)
            item->setBounds (x, y, w, h);
        x += w + item->getPreferredSpacing();
        previous = item;
    }
    // The height is the last row's top plus the previous item's height plus 10.
    return y + previous->getPreferredHeight() + 10;
}
