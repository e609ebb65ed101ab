#pragma once
// The small components every panel and control is made of: a label in the skin's font, plain
// and image buttons (an image button can flash), a combo box that shows hover, and a slider
// that leaves the mouse wheel to the editor.
//
// Threads: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

/** A label in the skin's popup-menu font. */
class VekLabel : public juce::Label
{
public:
    VekLabel (const juce::String& componentName, const juce::String& text);
};

class VekTextButton : public juce::TextButton
{
public:
    VekTextButton (const juce::String& name, const juce::String& toolTip) : juce::TextButton (name, toolTip) {}
};

/** A combo box that takes keyboard focus and repaints on hover. */
class VekComboBox : public juce::ComboBox
{
public:
    explicit VekComboBox (const juce::String& name);
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
};

/** An image button; it can flash (toggle on and off at an interval) until told to stop. */
class VekDrawableButton : public juce::DrawableButton, private juce::Timer
{
public:
    VekDrawableButton (const juce::String& name, ButtonStyle style);
    ~VekDrawableButton() override { stopTimer(); }

    void setIsFlashing (bool flashing, int intervalMs = 500);
    bool getIsFlashing() const { return isFlashing; }

private:
    void timerCallback() override;

    bool isFlashing = false;
    bool flashPhase = false;
};

/** A slider that passes the mouse wheel to its parent, so the wheel reaches the editor. */
class VekSlider : public juce::Slider
{
public:
    explicit VekSlider (const juce::String& name) : juce::Slider (name) {}
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
};
