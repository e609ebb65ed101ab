/*
 * Shows one parameter as a row made of a caption, a mouse-wheel button, an optional modulation
 * button, a combo box and decrease/increase buttons. parameterDomainChange fills the box from the
 * parameter's domain: values first, with ids starting at 1, then the domain's commands after a
 * separator. parameterValueChange selects the current value. User input comes back through
 * comboBoxChanged and buttonClicked and reaches the parameter through the base class's edit.
 * Strings are copied under the parameter's lock, and the widgets are only touched after the lock
 * is released.
 */
#include "VekParamCombo.h"
#include "base/VekUtilities.h"

VekParamCombo::VekParamCombo (VekEditor* e, int labelW, int comboW)
    : VekParamControl (e), labelWidth (labelW != 0 ? labelW : 65), comboWidth (comboW != 0 ? comboW : 115)
{
    label = new VekLabel ("label", {});
    label->setJustificationType (juce::Justification::centredRight);
    wheelButton = makeSideButton ("wheelButton", "mousewheel.svg", "Assign this parameter to the mouse wheel", true);
    modulationButton = makeSideButton ("modulationButton", "modulate.svg", "Select LFO for modulation of this parameter", false);
    combo = new VekComboBox ("combo");
    decreaseButton = makeSideButton ("decreaseButton", "decrease.svg", {}, false);
    increaseButton = makeSideButton ("increaseButton", "increase.svg", {}, false);

    for (juce::Component* child : { (juce::Component*) label, (juce::Component*) wheelButton, (juce::Component*) modulationButton,
                                    (juce::Component*) combo, (juce::Component*) decreaseButton, (juce::Component*) increaseButton })
        addAndMakeVisible (child);
    for (auto* button : { wheelButton, modulationButton, decreaseButton, increaseButton })
        button->addListener (this);
    combo->addListener (this);
    // The first layout runs before any parameter is set, so the modulation button is hidden;
    // parameterChange lays the row out again once setParameter has run.
    layoutRow (false);
}

VekParamCombo::~VekParamCombo()
{
    // Running this here, while the derived object still exists, unregisters the message sinks and
    // runs this class's parameterChange instead of the base's empty one.
    setParameter (nullptr);
}

// With the default widths the row runs from x = 89 with a combo 115 wide and returns 241; with a
// modulation parameter it starts at 107 with a combo 96 wide and returns 240.
int VekParamCombo::layoutRow (bool computeOnly)
{
    const int l = labelWidth;
    int x = l + 24, width = comboWidth;
    const bool modulated = getModulationParameter() != nullptr;
    if (modulated)
    {
        x = l + 42;
        width = comboWidth - 19;
    }
    if (! computeOnly)
    {
        label->setBounds (0, 0, l, 19);
        wheelButton->setBounds (l + 6, 0, 19, 19);
        // The button's visibility follows whether a modulation parameter exists, not whether a
        // source is chosen.
        modulationButton->setVisible (modulated);
        if (modulated)
            modulationButton->setBounds (l + 24, 0, 19, 19);
        combo->setBounds (x, 0, width, 19);
        decreaseButton->setBounds (x + width - 1, 0, 19, 19);
        increaseButton->setBounds (x + width + 17, 0, 19, 19);
    }
    // The result is the increase button's right edge (x + width + 36) plus one pixel.
    return x + width + 17 + 19 + 1;
}

void VekParamCombo::parameterDomainChange (bool keepSelection)
{
    auto* param = getParameter();
    if (param == nullptr)
        return;

    // Copy the texts under the lock; fill the box after it.
    juce::StringArray valueTexts, commandTexts;
    juce::String name, toolTip;
    {
        const juce::ScopedLock sl (param->getLock());
        auto* domain = param->getDomain();
        for (auto* value : domain->getValues())
            valueTexts.add (fromWide (value->getLongDisplayValue()));
        for (auto* command : domain->getCommands())
            commandTexts.add (fromWide (command->label));
        name = fromWide (param->getName()).toLowerCase();
        toolTip = fromWide (param->getToolTip());
    }

    // The id is read before clear, because clear leaves nothing selected.
    const int selectedId = combo->getSelectedId();
    label->setText ({}, juce::dontSendNotification);
    // After clear the selected id is 0, which comboBoxChanged ignores.
    combo->clear (juce::sendNotificationAsync);
    label->setText (name, juce::dontSendNotification);
    label->setTooltip (toolTip);
    // A value's id is its domain position plus one, because a ComboBox id of 0 means no selection.
    for (int i = 0; i < valueTexts.size(); ++i)
        combo->addItem (valueTexts[i], i + 1);
    if (! commandTexts.isEmpty())
    {
        combo->addSeparator();
        for (const auto& text : commandTexts)
            combo->addItem (text, combo->getNumItems() + 1);
    }
    // Ids are position + 1, so this reselects the same position in the rebuilt list; otherwise the
    // selection waits for parameterValueChange.
    if (keepSelection)
        combo->setSelectedId (selectedId, juce::dontSendNotification);
}

void VekParamCombo::parameterValueChange()
{
    auto* param = getParameter();
    if (param == nullptr)
        return;
    int index;
    juce::String toolTip;
    bool enabled;
    {
        const juce::ScopedLock sl (param->getLock());
        index = param->getValueIndex();
        auto* value = param->getValue();
        toolTip = value != nullptr ? fromWide (value->getToolTip()) : juce::String();
        enabled = param->getIsEnabled();
    }
    // Values are added before the separator and commands, so a value's item index equals its
    // domain index.
    combo->setSelectedItemIndex (index, juce::dontSendNotification);
    combo->setTooltip (toolTip);
    setEnabled (enabled);
    updateModulationButton();
}

void VekParamCombo::updateModulationButton()
{
    const bool modulated = isModulated();
    modulationButton->setToggleState (modulated, juce::dontSendNotification);
    // Editing controls are disabled while a source is set; the modulation button stays enabled so
    // the source can still be changed.
    for (juce::Component* c : { (juce::Component*) combo, (juce::Component*) increaseButton,
                                (juce::Component*) decreaseButton, (juce::Component*) wheelButton })
        c->setEnabled (! modulated);
}

void VekParamCombo::comboBoxChanged (juce::ComboBox*)
{
    auto* param = getParameter();
    const int id = combo->getSelectedId();
    if (param == nullptr || id <= 0)
        return;

    const int itemCount = combo->getNumItems();
    bool isCommand;
    VekDomainCommand* command = nullptr;
    int valueIndex;
    {
        const juce::ScopedLock sl (param->getLock());
        const auto& commands = param->getDomain()->getCommands();
        const int commandCount = (int) commands.size();
        // With 3 values and 2 commands, itemCount is 5; id 4 gives isCommand true and commandIndex
        // 2 + 4 - 5 - 1 = 0, and id 5 gives 1.
        isCommand = id > itemCount - commandCount;
        const int commandIndex = commandCount + id - itemCount - 1;
        if (isCommand && commandIndex >= 0 && commandIndex < commandCount)
            command = commands[(size_t) commandIndex];
        valueIndex = param->getValueIndex();
    }

    if (isCommand)
    {
        // A command is not a value: show the value again, then run the command.
        combo->setSelectedItemIndex (valueIndex, juce::sendNotificationAsync);
        if (command != nullptr)
            param->getDomain()->executeCommand (command);
        return;
    }
    // A stale id gives a null value, which edit ignores.
    edit (valueAtIndex (id - 1, "VekParamCombo"));
}

void VekParamCombo::step (bool up)
{
    auto* param = getParameter();
    if (param == nullptr)
        return;
    VekValue* next;
    {
        const juce::ScopedLock sl (param->getLock());
        auto* current = param->getValue();
        auto* domain = param->getDomain();
        // A null current value or a null neighbour reaches edit as null and leaves the parameter
        // unchanged.
        next = current == nullptr ? nullptr : up ? domain->getSuccessor (current, 1) : domain->getPredecessor (current, 1);
    }
    edit (next);
}

void VekParamCombo::buttonClicked (juce::Button* button)
{
    if (button == decreaseButton)
        step (false);
    else if (button == increaseButton)
        step (true);
    else if (button == wheelButton)
        applyWheelButton (*wheelButton);
    else if (button == modulationButton)
        chooseModulationSource (*modulationButton, [this] { updateModulationButton(); });
}
