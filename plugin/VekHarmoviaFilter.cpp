#include "VekHarmoviaFilter.h"
#include "core/VekHarmoviaModule.h"

VekModule* VekHarmoviaFilter::createRootModule()
{
    return new VekHarmoviaModule (getContainer());
}

juce::AudioProcessorEditor* VekHarmoviaFilter::createEditor()
{
    // Until the harmovia editor exists, hosts get JUCE's generic parameter editor.
    return new juce::GenericAudioProcessorEditor (*this);
}
