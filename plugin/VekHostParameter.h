#pragma once
// One JUCE parameter per host index, forwarding every call to the processor's host bridge,
// so a VST2 host sees exactly the parameter map's host parameters (gaps read "Reserved").
//
// Threads: hosts call these from any thread, the audio thread included (automation), and the
// bridge takes the engine parameter's lock for each call. getText formats the value it is given,
// which need not be the current one. Announcements to the host (beginChangeGesture,
// setValueNotifyingHost) come from the processor on the message thread.

#include <juce_audio_processors/juce_audio_processors.h>

class VekFilter;

class VekHostParameter : public juce::AudioProcessorParameter
{
public:
    VekHostParameter (VekFilter& filter, int hostIndex);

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
