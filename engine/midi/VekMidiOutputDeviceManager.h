#pragma once
// Keeps the enabled MIDI output devices open and stores their names with the state. Sending
// (audio thread) and changing the list (message thread) exclude each other, so no message is
// ever sent on an output that is being removed.

#include "VekMidiDeviceBackend.h"
#include <vector>

class VekMidiOutputDeviceManager : public juce::ChangeBroadcaster
{
public:
    explicit VekMidiOutputDeviceManager (std::shared_ptr<VekMidiDeviceBackend> backend = VekMidiDeviceBackend::getDefault());
    ~VekMidiOutputDeviceManager() override;

    virtual juce::XmlElement* getXml() const;
    virtual void setFromXml (const juce::XmlElement* element);
    virtual int getEnabledMidiOutputIndex (const juce::String& name) const;
    virtual void setMidiOutputEnabled (const juce::String& name, bool enable);
    virtual bool isMidiOutputEnabled (const juce::String& name) const { return getEnabledMidiOutputIndex (name) >= 0; }
    virtual void sendMessageNow (const juce::String& name, const juce::MidiMessage& message);
    virtual void sendMessageNow (int index, const juce::MidiMessage& message);
    /** Audio thread: sends a block's events up to numSamples to the named device, all of them
        to the port enabled when the call began (a port disabled meanwhile waits for the end). */
    virtual void sendBlockNow (const juce::String& name, const juce::MidiBuffer& buffer, int numSamples);
    virtual void getEnabledMidiOutputNames (std::vector<std::wstring>& out) const;
    virtual void disableAllMidiOutputs();
    /** The output devices present now, by name: the ones that can be enabled. */
    virtual juce::StringArray getAvailableMidiOutputNames() const { return backend->getOutputNames(); }

private:
    std::shared_ptr<VekMidiDeviceBackend> backend;
    std::vector<std::shared_ptr<VekMidiOutputPort>> openOutputs;
    juce::StringArray names;
    // One lock for the list and for sending (the device lock and the send lock in one).
    mutable juce::CriticalSection lock;
};
