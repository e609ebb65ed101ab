/*
 * Builds the Harmovia instrument's root module over the filter's container, and its editor over
 * this processor.
 */
#include "VekHarmoviaFilter.h"
#include "instrument/VekHarmoviaModule.h"
#include "ui/VekHarmoviaEditor.h"

VekModule* VekHarmoviaFilter::createRootModule()
{
    return new VekHarmoviaModule (getContainer());
}

juce::AudioProcessorEditor* VekHarmoviaFilter::createEditor()
{
    return new VekHarmoviaEditor (*this);
}
