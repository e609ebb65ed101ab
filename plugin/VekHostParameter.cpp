/*
 * Each call forwards to the owning VekFilter under this parameter's host index; the name is read
 * once at construction for the base class and again on each getName.
 */
#include "VekHostParameter.h"
#include "VekFilter.h"

// The identifier is given version hint 1.
VekHostParameter::VekHostParameter (VekFilter& f, int index, const juce::String& identifier)
    : juce::AudioProcessorParameterWithID ({ identifier, 1 }, f.getHostParameterName (index)), filter (f), hostIndex (index)
{
}

float VekHostParameter::getValue() const { return filter.getHostParameter (hostIndex); }
void VekHostParameter::setValue (float newValue) { filter.setHostParameter (hostIndex, newValue); }
float VekHostParameter::getDefaultValue() const { return filter.getHostParameterDefault (hostIndex); }
juce::String VekHostParameter::getName (int maximumStringLength) const { return filter.getHostParameterName (hostIndex).substring (0, maximumStringLength); }
juce::String VekHostParameter::getCurrentValueAsText() const { return filter.getHostParameterText (hostIndex); }
int VekHostParameter::getNumSteps() const { return filter.getHostParameterSteps (hostIndex); }
// Discrete exactly when the filter reports a step count other than JUCE's default for continuous
// parameters.
bool VekHostParameter::isDiscrete() const { return getNumSteps() != juce::AudioProcessor::getDefaultNumParameterSteps(); }

juce::String VekHostParameter::getText (float value, int maximumStringLength) const
{
    return filter.getHostParameterTextFor (hostIndex, value).substring (0, maximumStringLength);
}

float VekHostParameter::getValueForText (const juce::String& text) const
{
    // Parsed as a plain number, not through the filter's text formatting.
    return text.getFloatValue();
}
