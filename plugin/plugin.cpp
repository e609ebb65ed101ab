#include "VekHarmoviaFilter.h"

std::unique_ptr<VekHarmoviaFilter> VekHarmoviaFilter::createAs (juce::AudioProcessor::WrapperType wrapper)
{
    auto& current = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    const auto previous = current;
    current = wrapper;
    std::unique_ptr<VekHarmoviaFilter> filter (static_cast<VekHarmoviaFilter*> (createPluginFilter()));
    current = previous;
    return filter;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* filter = new VekHarmoviaFilter();
    filter->initialize();
    return filter;
}
