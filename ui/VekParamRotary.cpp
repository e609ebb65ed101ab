/*
 * Shows a parameter as a rotary knob with an editable value box, a caption, a mouse-wheel button
 * and an optional modulation button. The knob's range is the domain's value indices, so a knob
 * position is a value index, passed through valueAtIndex and edit. Typed text is matched by
 * numeric display value. Drags bracket edits with gesture begin and end on the parameter, and
 * while dragging the knob is not moved by incoming values.
 */
#include "VekParamRotary.h"
#include "base/VekUtilities.h"

namespace
{
    /** The tab behind the knob in a 46 x 44 box: round on the right and bottom-left, square at the top-left. */
    juce::Path knobTab()
    {
        juce::Path p;
        p.startNewSubPath (23.0f, 0.0f);
        p.cubicTo (36.0f, 0.0f, 46.0f, 10.0f, 46.0f, 22.0f);
        p.cubicTo (46.0f, 34.0f, 36.0f, 44.0f, 23.0f, 44.0f);
        p.cubicTo (10.0f, 44.0f, 0.0f, 34.0f, 0.0f, 22.0f);
        p.lineTo (0.0f, 0.0f);
        p.closeSubPath();
        return p;
    }
}

// The tab path is built once and scaled when painted.
VekParamRotary::VekParamRotary (VekEditor* e) : VekParamControl (e), tab (knobTab())
{
    label = new VekLabel ("label", {});
    label->setJustificationType (juce::Justification::centred);
    wheelButton = makeSideButton ("wheelButton", "mousewheel.svg", "Assign this parameter to the mouse wheel", true);
    modulationButton = makeSideButton ("modulationButton", "modulate.svg", "Assign a modulation source to this parameter", false);

    valueBox = new VekLabel ("valueBox", "000.0");
    valueBox->setJustificationType (juce::Justification::centred);
    // A single click starts editing; committed text arrives in labelTextChanged.
    valueBox->setEditable (true, false);
    // The value box looks like the combo boxes: the skin's combo colours.
    auto& skin = getLookAndFeel();
    valueBox->setColour (juce::Label::backgroundColourId, skin.findColour (juce::ComboBox::backgroundColourId));
    valueBox->setColour (juce::Label::textColourId, skin.findColour (juce::ComboBox::textColourId));
    valueBox->setColour (juce::Label::textWhenEditingColourId, skin.findColour (juce::ComboBox::textColourId));
    valueBox->setColour (juce::Label::outlineColourId, skin.findColour (juce::ComboBox::outlineColourId));

    knob = new VekSlider ("knob");
    // This range holds until parameterDomainChange sets one from the domain's size.
    knob->setRange (0.0, 100.0, 1.0);
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    for (juce::Component* child : { (juce::Component*) label, (juce::Component*) wheelButton, (juce::Component*) modulationButton,
                                    (juce::Component*) valueBox, (juce::Component*) knob })
        addAndMakeVisible (child);
    wheelButton->addListener (this);
    modulationButton->addListener (this);
    knob->addListener (this);
    valueBox->addListener (this);
    // Placement 1 puts the caption under the knob.
    setLabelPlacement (1);
    resized();
}

VekParamRotary::~VekParamRotary()
{
    setParameter (nullptr);
}

void VekParamRotary::calcSize (int& width, int& height, bool computeOnly)
{
    const bool labelLeft = getLabelPlacement() == 2;
    // With the caption below, the value box starts at 19 (width 91), or at 37 with a modulation
    // parameter (width 109); with the caption left, it starts at 90 or 108 (width 162 or 180).
    const int x0 = labelLeft ? 90 : 19, wx = labelLeft ? 71 : 0;
    const bool modulated = getModulationParameter() != nullptr;
    const int x = modulated ? wx + 37 : x0;
    const int y = 7;
    width = x + 72;
    height = y + 37;
    if (computeOnly)
        return;

    if (labelLeft)
    {
        label->setBounds (0, 7, 65, 19);
        label->setJustificationType (juce::Justification::centredRight);
        wheelButton->setBounds (71, 7, 19, 19);
    }
    else
    {
        label->setBounds (-5, 26, 65, 19);
        label->setJustificationType (juce::Justification::centred);
        wheelButton->setBounds (0, 7, 19, 19);
    }
    modulationButton->setVisible (modulated);
    if (modulated)
        modulationButton->setBounds (x0, 7, 19, 19);
    valueBox->setBounds (x, y, 40, 19);
    // The knob starts 5 pixels inside the value box's right edge.
    knob->setBounds (x + 35, y + 2, 37, 31);
}

void VekParamRotary::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::ComboBox::backgroundColourId));
    // At scale 0.8 the tab is about 36.8 by 35.2, placed at the value box's right minus 5, which
    // is the knob's left edge, so it sits behind the knob.
    g.fillPath (tab, juce::AffineTransform::scale (0.8f).translated ((float) valueBox->getRight() - 5.0f, (float) valueBox->getY()));
}

void VekParamRotary::parameterDomainChange (bool)
{
    auto* param = getParameter();
    if (param == nullptr)
        return;
    juce::String name, toolTip;
    int count;
    {
        const juce::ScopedLock sl (param->getLock());
        name = fromWide (param->getName()).toLowerCase();
        toolTip = fromWide (param->getToolTip());
        count = (int) param->getDomain()->getValues().size();
    }
    label->setText (name, juce::dontSendNotification);
    valueBox->setText ({}, juce::dontSendNotification);
    setTooltip (toolTip);
    knob->setTooltip (toolTip);
    label->setTooltip (toolTip);
    valueBox->setTooltip (toolTip);
    // A knob needs a range: a domain of one value still gets 0 to 1 (position 1 is then dropped).
    knob->setRange (0.0, (double) juce::jmax (1, count - 1), 1.0);
    // This is the drag distance in pixels for the whole range: 10 values give 50, and 200 values
    // give 199.
    knob->setMouseDragSensitivity (juce::jmax (count - 1, 50));
}

void VekParamRotary::parameterValueChange()
{
    auto* param = getParameter();
    if (param == nullptr)
        return;
    juce::String text, toolTip;
    int index;
    bool enabled;
    {
        const juce::ScopedLock sl (param->getLock());
        auto* value = param->getValue();
        text = value != nullptr ? fromWide (value->getDisplayValue()) : juce::String();
        toolTip = value != nullptr ? fromWide (value->getToolTip()) : juce::String();
        index = param->getValueIndex();
        enabled = param->getIsEnabled();
    }
    valueBox->setText (text, juce::dontSendNotification);
    // While dragging, the knob is left where the mouse put it, so incoming values cannot fight the
    // drag.
    if ((int) knob->getValue() != index)
    {
        if (! dragging)
            knob->setValue ((double) index, juce::dontSendNotification);
        // Tooltips change only when the index moved and the value has a non-empty tooltip.
        if (toolTip.isNotEmpty())
        {
            valueBox->setTooltip (toolTip);
            knob->setTooltip (toolTip);
        }
    }
    setEnabled (enabled);
    updateModulationButton();
}

void VekParamRotary::updateModulationButton()
{
    const bool modulated = isModulated();
    modulationButton->setToggleState (modulated, juce::dontSendNotification);
    // The modulation button stays enabled so a source can still be cleared.
    for (juce::Component* c : { (juce::Component*) knob, (juce::Component*) valueBox, (juce::Component*) wheelButton })
        c->setEnabled (! modulated);
}

void VekParamRotary::sliderValueChanged (juce::Slider*)
{
    // Each integer step of a drag is an edit; the knob's value is a domain index.
    edit (valueAtIndex ((int) knob->getValue(), "VekParamRotary"));
}

void VekParamRotary::sliderDragStarted (juce::Slider*)
{
    dragging = true;
    // Starting a gesture lets the host group the drag's edits.
    if (auto* param = getParameter())
        param->setGestureActive (true);
}

void VekParamRotary::setParameter (VekParameter* newParameter)
{
    // The drag's gesture is ended on the old parameter, because getParameter still returns it
    // here.
    if (dragging && newParameter != getParameter())
        sliderDragEnded (knob);
    VekParamControl::setParameter (newParameter);
}

void VekParamRotary::sliderDragEnded (juce::Slider*)
{
    dragging = false;
    if (auto* param = getParameter())
        param->setGestureActive (false);
}

void VekParamRotary::labelTextChanged (juce::Label*)
{
    auto* param = getParameter();
    if (param == nullptr)
        return;
    VekValue* typed = nullptr;
    {
        // The text is parsed before the lock is taken, and only text containing a digit is looked
        // up, so empty text does not match the number 0.
        const auto text = valueBox->getText().trim();
        const double number = text.getDoubleValue();
        const juce::ScopedLock sl (param->getLock());
        if (text.containsAnyOf ("0123456789"))
            typed = param->getDomain()->getByNumericDisplayValue (number);
    }
    if (typed != nullptr)
        param->setValue (typed, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    parameterValueChange(); // an unknown entry snaps back to the value's text
}

void VekParamRotary::buttonClicked (juce::Button* button)
{
    if (button == wheelButton)
        applyWheelButton (*wheelButton);
    else if (button == modulationButton)
        chooseModulationSource (*modulationButton, [this] { updateModulationButton(); });
}
