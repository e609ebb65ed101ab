#pragma once
#include "VekFilter.h"

class VekHarmoviaFilter : public VekFilter
{
public:
    VekModule* createRootModule() override;
    juce::AudioProcessorEditor* createEditor() override;
};
