#pragma once
// One JUCE parameter per host index, forwarding every call to the processor's host bridge,
// so a VST2 host sees exactly the parameter map's host parameters (gaps read "Reserved").
// Each carries an identifier made once from its module's id and its own ("m8000p0" is the synth's
// gain): VST3 hosts store a number made from it and LV2 hosts the identifier itself in their
// projects, so it must never change. VST2 hosts use the index.
//
// Threads: hosts call these from any thread, the audio thread included (automation), and the
// bridge takes the engine parameter's lock for each call. getText formats the value it is given,
// which need not be the current one. Announcements to the host (beginChangeGesture,
// setValueNotifyingHost) come from the processor on the message thread.

#include <juce_audio_processors/juce_audio_processors.h>

class VekFilter;

class VekHostParameter : public juce::AudioProcessorParameterWithID
{
public:
    VekHostParameter (VekFilter& filter, int hostIndex, const juce::String& identifier);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    juce::String getText (float value, int maximumStringLength) const override;
    juce::String getCurrentValueAsText() const override;
    float getValueForText (const juce::String& text) const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;

private:
    VekFilter& filter;
    int hostIndex;
};
