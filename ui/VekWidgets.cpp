/*
 * Thin JUCE subclasses. A label takes the look-and-feel's popup-menu font, a combo box repaints on
 * hover, an image button flashes by flipping its toggle state on a timer, and a slider hands the
 * mouse wheel to its parent.
 */
#include "VekWidgets.h"

VekLabel::VekLabel (const juce::String& componentName, const juce::String& text) : juce::Label (componentName, text)
{
    setFont (getLookAndFeel().getPopupMenuFont());
}

VekComboBox::VekComboBox (const juce::String& name) : juce::ComboBox (name)
{
    setWantsKeyboardFocus (true);
}

void VekComboBox::mouseEnter (const juce::MouseEvent& e)
{
    // The repaint lets the hover look change as the pointer enters or leaves.
    repaint();
    juce::ComboBox::mouseEnter (e);
}

void VekComboBox::mouseExit (const juce::MouseEvent& e)
{
    repaint();
    juce::ComboBox::mouseExit (e);
}

VekDrawableButton::VekDrawableButton (const juce::String& name, ButtonStyle style) : juce::DrawableButton (name, style)
{
    const auto buttonColour = getLookAndFeel().findColour (juce::TextButton::buttonColourId);
    // Only the ImageOnButtonBackground style is filled with the button colour when off; every
    // style is filled with it when on.
    setColour (juce::DrawableButton::backgroundColourId,
               style == ImageOnButtonBackground ? buttonColour : juce::Colours::transparentBlack);
    setColour (juce::DrawableButton::backgroundOnColourId, buttonColour);
}

void VekDrawableButton::setIsFlashing (bool flashing, int intervalMs)
{
    if (flashing && ! isFlashing)
    {
        isFlashing = true;
        // Each flash starts in the off phase, so the first tick turns the button on.
        flashPhase = false;
        startTimer (intervalMs);
    }
    else if (! flashing && isFlashing)
    {
        isFlashing = false;
        stopTimer();
        // Stopping always leaves the button off, whatever phase it was in.
        setToggleState (false, juce::dontSendNotification);
    }
}

void VekDrawableButton::timerCallback()
{
    const bool wasOn = flashPhase;
    flashPhase = ! flashPhase;
    setToggleState (! wasOn, juce::dontSendNotification);
}

void VekSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The event is made relative to the parent, and the slider never turns its own value by the
    // wheel.
    if (auto* parent = getParentComponent())
        parent->mouseWheelMove (e.getEventRelativeTo (parent), wheel);
}
