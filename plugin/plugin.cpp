#include "VekHarmoviaFilter.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* filter = new VekHarmoviaFilter();
    filter->initialize();
    return filter;
}
