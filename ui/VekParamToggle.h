#pragma once
// A two-valued parameter as one toggle button captioned with the parameter's name: on means the
// value at position 1.
//
// Threads: message thread only.

#include "VekParamControl.h"

class VekParamToggle : public VekParamControl, public juce::Button::Listener
{
public:
    /** A width of 0 takes the default, 65. */
    VekParamToggle (VekEditor* editor, int buttonWidth);
    ~VekParamToggle() override;


    void parameterDomainChange (bool keepSelection) override;
    void parameterValueChange() override;

    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override {}
    void calcSize (int& width, int& height, bool computeOnly) override;

    VekTextButton* getButton() const { return button.get(); }

private:
    int buttonWidth;
    std::unique_ptr<VekTextButton> button;
};
