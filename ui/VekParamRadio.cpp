/*
 * Shows a parameter as image radio buttons, one per domain value up to the number of loaded
 * images, with the caption under a horizontal row. parameterDomainChange deletes and rebuilds
 * every child from copies of the domain's texts, then lays them out. A click edits by the button's
 * position, which is also the value's domain index. parameterValueChange toggles the button at the
 * current index.
 */
#include "VekParamRadio.h"
#include "VekCachedDrawables.h"
#include "base/VekUtilities.h"
#include "VekResourcesBase.h"

VekParamRadio::VekParamRadio (VekEditor* e, bool v) : VekParamControl (e), vertical (v)
{
    // The images are loaded once; a missing one stays null and its button gets no image.
    for (int i = 1; i <= maximumValues; ++i)
        radioImages.push_back (getDrawableResource (VekResourcesBase::base_zip, VekResourcesBase::base_zipSize,
                                                    "radio" + juce::String (i) + ".svg"));
}

VekParamRadio::~VekParamRadio()
{
    setParameter (nullptr);
}

void VekParamRadio::removeButtons()
{
    buttons.clear();
    label = nullptr;
    // The raw pointers are cleared first, because deleteAllChildren deletes the buttons and the
    // label.
    deleteAllChildren();
}

void VekParamRadio::parameterDomainChange (bool)
{
    auto* param = getParameter();
    if (param == nullptr)
        return;
    struct Entry { juce::String name, toolTip; };
    std::vector<Entry> entries;
    juce::String name, toolTip;
    {
        const juce::ScopedLock sl (param->getLock());
        name = fromWide (param->getName());
        toolTip = fromWide (param->getToolTip());
        for (auto* value : param->getDomain()->getValues())
            entries.push_back ({ fromWide (value->getDisplayValue()), fromWide (value->getToolTip()) });
    }

    removeButtons();
    label = new VekLabel ("label", name);
    label->setJustificationType (juce::Justification::centred);
    label->setTooltip (toolTip);
    addAndMakeVisible (label);
    // Values beyond the images get no button: the control shows at most five.
    for (size_t i = 0; i < entries.size() && i < radioImages.size(); ++i)
    {
        auto* button = new VekDrawableButton (entries[i].name, juce::DrawableButton::ImageOnButtonBackground);
        if (radioImages[i] != nullptr)
            button->setImages (radioImages[i].get());
        button->setTooltip (entries[i].toolTip);
        button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                   | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
        // All buttons share group 1, so JUCE switches the others off when one turns on.
        button->setRadioGroupId (1);
        button->setClickingTogglesState (true);
        button->addListener (this);
        addAndMakeVisible (button);
        buttons.push_back (button);
    }
    // Rebuilding changes the button count, so the layout is applied again at once.
    resized();
}

void VekParamRadio::parameterValueChange()
{
    auto* param = getParameter();
    if (param == nullptr)
        return;
    int index;
    bool enabled;
    {
        const juce::ScopedLock sl (param->getLock());
        index = param->getValueIndex();
        enabled = param->getIsEnabled();
    }
    // An index with no button (a sixth value or more) toggles nothing, but the enabled state is
    // still applied.
    if (index >= 0 && index < (int) buttons.size())
    {
        buttons[(size_t) index]->setToggleState (true, juce::dontSendNotification);
        buttons[(size_t) index]->setEnabled (enabled);
    }
    setEnabled (enabled);
}

void VekParamRadio::buttonClicked (juce::Button* button)
{
    if (! button->getToggleState())
        return; // the button the radio group just switched off
    const auto it = std::find (buttons.begin(), buttons.end(), button);
    if (it != buttons.end())
        edit (valueAtIndex ((int) (it - buttons.begin()), "VekParamRadio"));
}

// Horizontally, 3 buttons give 57 by 38, with the caption in the lower 19; vertically, they give
// 19 by 66 and the caption is hidden.
void VekParamRadio::calcSize (int& width, int& height, bool computeOnly)
{
    const int count = (int) buttons.size();
    width = vertical ? 19 : 19 * count;
    height = vertical ? 22 * count : 38;
    if (computeOnly)
        return;
    for (int i = 0; i < count; ++i)
        buttons[(size_t) i]->setBounds (vertical ? juce::Rectangle<int> (0, 22 * i, 19, 22) : juce::Rectangle<int> (19 * i, 0, 19, 19));
    if (label != nullptr)
    {
        label->setVisible (! vertical);
        label->setBounds (0, 19, 19 * count, 19);
    }
}
