#pragma once
// A parameter as a combo box: caption, mouse-wheel button, modulation button (only when the
// parameter has a modulation source), the list of values (then the domain's commands after a
// separator) and decrease/increase buttons that stop at either end.
//
// Threads: message thread only.

#include "VekParamControl.h"

class VekParamCombo : public VekParamControl,
                      public juce::ComboBox::Listener,
                      public juce::Button::Listener
{
public:
    /** A width of 0 takes the default (label 65, combo 115). */
    VekParamCombo (VekEditor* editor, int labelWidth, int comboWidth);
    ~VekParamCombo() override;

    int getPreferredSpacing() const override { return -2; }

    void parameterDomainChange (bool keepSelection) override;
    void parameterValueChange() override;
    void mouseWheelFocusChange() override { showWheelFocus (*wheelButton); }
    void parameterChange() override
    {
        updateModulationButton();
        resized(); // the modulation button comes or goes with the parameter
    }

    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override {}
    virtual void updateModulationButton();

    /** One row 19 high. */
    void calcSize (int& width, int& height, bool computeOnly) override
    {
        width = layoutRow (computeOnly);
        height = 19;
    }

    VekComboBox& getComboBox() { return *combo; }
    juce::Label& getLabel() { return *label; }
    juce::Button& getWheelButton() { return *wheelButton; }
    juce::Button& getModulationButton() { return *modulationButton; }
    juce::Button& getDecreaseButton() { return *decreaseButton; }
    juce::Button& getIncreaseButton() { return *increaseButton; }

private:
    /** Places the children (unless only computing) and returns the preferred width. */
    int layoutRow (bool computeOnly);
    void step (bool up);

    int labelWidth, comboWidth;
    VekLabel* label;
    VekDrawableButton* wheelButton;
    VekDrawableButton* modulationButton;
    VekComboBox* combo;
    VekDrawableButton* decreaseButton;
    VekDrawableButton* increaseButton;
};
