/*
 * Shows a two-valued parameter as one toggle button. parameterDomainChange builds a fresh button
 * from the parameter's name, tooltip and value index, which it copies under the parameter's lock.
 * parameterValueChange only brings the toggle state and the enabled flag up to date. A click sends
 * the value at position 1 or 0 through edit. The toggle state is always set without notification,
 * so following the parameter never runs buttonClicked and never writes the value back.
 */
#include "VekParamToggle.h"
#include "base/VekUtilities.h"

// A width of 0 falls back to 65 pixels; any other width is used as given.
VekParamToggle::VekParamToggle (VekEditor* e, int width) : VekParamControl (e), buttonWidth (width != 0 ? width : 65) {}

VekParamToggle::~VekParamToggle()
{
    setParameter (nullptr);
    if (button != nullptr)
        removeChildComponent (button.get());
}

void VekParamToggle::parameterDomainChange (bool)
{
    auto* param = getParameter();
    if (param == nullptr)
        return;
    juce::String name, toolTip;
    int index;
    {
        // Only copies are taken under the lock, so the button is built without holding it.
        const juce::ScopedLock sl (param->getLock());
        name = fromWide (param->getName()).toLowerCase();
        toolTip = fromWide (param->getToolTip());
        index = param->getValueIndex();
    }
    if (button != nullptr)
        removeChildComponent (button.get());
    // Each domain change gives a new button; the old one has left the children already and is
    // freed when the pointer is reassigned.
    button = std::make_unique<VekTextButton> (juce::String(), juce::String());
    button->setButtonText (name);
    button->setClickingTogglesState (true);
    button->setTooltip (toolTip);
    // Position 1 is on; any other index, including one past 1, shows as off.
    button->setToggleState (index == 1, juce::dontSendNotification);
    button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                               | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    button->addListener (this);
    addAndMakeVisible (*button);
    resized();
}

void VekParamToggle::parameterValueChange()
{
    auto* param = getParameter();
    if (param == nullptr || button == nullptr)
        return;
    int index;
    bool enabled;
    {
        const juce::ScopedLock sl (param->getLock());
        index = param->getValueIndex();
        enabled = param->getIsEnabled();
    }
    button->setToggleState (index == 1, juce::dontSendNotification);
    setEnabled (enabled);
}

void VekParamToggle::buttonClicked (juce::Button*)
{
    // On sends the value at position 1 and off the value at position 0.
    if (button != nullptr)
        edit (valueAtIndex (button->getToggleState() ? 1 : 0, "VekParamToggle"));
}

void VekParamToggle::calcSize (int& width, int& height, bool computeOnly)
{
    // Before any domain change there is no button, so the control takes no width but keeps its
    // 19-pixel height.
    width = button != nullptr ? buttonWidth : 0;
    height = 19;
    if (! computeOnly && button != nullptr)
        button->setBounds (0, 0, buttonWidth, 19);
}
