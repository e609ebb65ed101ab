#pragma once
// A parameter as a row (or column) of image radio buttons, one per value, with its caption under
// the row. At most five values: one per radio image.
//
// Threads: message thread only.

#include "VekParamControl.h"

class VekParamRadio : public VekParamControl, public juce::Button::Listener
{
public:
    static constexpr int maximumValues = 5;

    VekParamRadio (VekEditor* editor, bool vertical);
    ~VekParamRadio() override;


    void parameterDomainChange (bool keepSelection) override;
    void parameterValueChange() override;

    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override {}
    void calcSize (int& width, int& height, bool computeOnly) override;

    const std::vector<VekDrawableButton*>& getButtons() const { return buttons; }
    VekLabel* getLabel() const { return label; }

private:
    void removeButtons();

    bool vertical;
    std::vector<std::unique_ptr<juce::Drawable>> radioImages;
    std::vector<VekDrawableButton*> buttons;
    VekLabel* label = nullptr;
};
