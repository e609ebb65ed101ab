#pragma once
// A parameter as a knob: mouse-wheel button, modulation button (only with a modulation source),
// a value box that takes a typed number, and a knob over the positions of the domain's values,
// with a rounded tab painted behind it. Dragging the knob is a host automation gesture.
//
// Threads: message thread only.

#include "VekParamControl.h"

class VekParamRotary : public VekParamControl,
                       public juce::Button::Listener,
                       public juce::Slider::Listener,
                       public juce::Label::Listener
{
public:
    explicit VekParamRotary (VekEditor* editor);
    ~VekParamRotary() override;


    void parameterDomainChange (bool keepSelection) override;
    void parameterValueChange() override;
    /** A drag in progress ends its host gesture on the parameter it leaves (or when the knob
        goes), so the host never waits for the end of a gesture that lost its knob. */
    void setParameter (VekParameter* newParameter) override;
    void mouseWheelFocusChange() override { showWheelFocus (*wheelButton); }
    void parameterChange() override
    {
        updateModulationButton();
        resized(); // the modulation button comes or goes with the parameter
    }
    void setLabelPlacement (VekLabelPlacement p) override
    {
        VekParamControl::setLabelPlacement (p);
        resized();
    }

    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override {}
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override;
    virtual void updateModulationButton();
    /** The control's size for its label placement (and, unless only computing, its layout). */
    void calcSize (int& width, int& height, bool computeOnly) override;

    void paint (juce::Graphics& g) override;

    juce::Slider& getKnob() { return *knob; }
    juce::Label& getValueBox() { return *valueBox; }
    juce::Label& getLabel() { return *label; }
    juce::Button& getWheelButton() { return *wheelButton; }
    juce::Button& getModulationButton() { return *modulationButton; }

private:
    VekLabel* label;
    VekDrawableButton* wheelButton;
    VekDrawableButton* modulationButton;
    VekLabel* valueBox;
    VekSlider* knob;
    juce::Path tab;
    bool dragging = false;
};
