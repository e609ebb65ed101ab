/*
 * Builds the processor as a chosen plug-in wrapper would, and provides JUCE's plug-in entry point.
 */
#include "VekHarmoviaFilter.h"

std::unique_ptr<VekHarmoviaFilter> VekHarmoviaFilter::createAs (juce::AudioProcessor::WrapperType wrapper)
{
    // As JUCE's wrappers make it: the process's format and the processor's own wrapper type.
    auto& current = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    const auto previous = current;
    current = wrapper;
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    std::unique_ptr<VekHarmoviaFilter> filter (static_cast<VekHarmoviaFilter*> (createPluginFilter()));
    // Both globals are restored so processors built later in the process keep their own wrapper
    // types.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    current = previous;
    return filter;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* filter = new VekHarmoviaFilter();
    // Initialized before any caller sees it.
    filter->initialize();
    return filter;
}
