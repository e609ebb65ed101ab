#pragma once
// Keeps the enabled MIDI output devices open and stores their names with the state. The audio
// thread queues a block's events for the sender thread (it never writes to a device itself);
// the list's lock is held only for short lookups and changes, and ports close outside it.

#include "VekMidiOutputSender.h"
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
    /** Audio thread: queues a block's events up to numSamples for the named device, each due at
        its sample's time from now. All of them go to the port enabled when the call began, or
        nowhere once it is disabled. */
    virtual void sendBlock (const juce::String& name, const juce::MidiBuffer& buffer, int numSamples, double sampleRate);
    /** Waits until what sendBlock queued has been written (tests); true when it has. */
    bool waitUntilSent (int timeoutMilliseconds);
    virtual void getEnabledMidiOutputNames (std::vector<std::wstring>& out) const;
    virtual void disableAllMidiOutputs();
    /** The output devices present now, by name: the ones that can be enabled. */
    virtual juce::StringArray getAvailableMidiOutputNames() const { return backend->getOutputNames(); }

private:
    std::shared_ptr<VekMidiOutputPort> findPort (int portId) const;

    std::shared_ptr<VekMidiDeviceBackend> backend;
    std::vector<std::shared_ptr<VekMidiOutputPort>> openOutputs;
    std::vector<int> portIds; // by the place in openOutputs; never reused
    int nextPortId = 1;
    juce::StringArray names;
    mutable juce::CriticalSection lock;
    std::unique_ptr<VekMidiOutputSender> sender; // made with the first enabled device
};
