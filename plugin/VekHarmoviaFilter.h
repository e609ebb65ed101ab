#pragma once
#include "VekFilter.h"

class VekHarmoviaFilter : public VekFilter
{
public:
    ~VekHarmoviaFilter() override { holdTheMessageThreadForTeardown(); }
    VekModule* createRootModule() override;
    juce::AudioProcessorEditor* createEditor() override;

    /** The processor as the given plug-in wrapper would build it (the MIDI sources and
        destinations follow the wrapper), for programs that host it themselves: the offline
        renderer, tests and fuzzers. Message thread. */
    static std::unique_ptr<VekHarmoviaFilter> createAs (juce::AudioProcessor::WrapperType wrapper);
};
