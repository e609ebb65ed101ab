#pragma once
// Keeps the enabled MIDI input devices open, stores their names with the state, and passes the
// messages of the one active input on to registered callbacks (the MIDI input module's collector).
//
// Threads: enabling, disabling and the state run on the message thread; setActiveMidiInput may
// run on the audio thread; messages arrive on the device's thread. The device lock guards the
// open inputs and the active input, the callback lock the callbacks.

#include "VekMidiDeviceBackend.h"
#include <vector>

class VekMidiInputDeviceManager : public juce::ChangeBroadcaster,
                                  public juce::MidiInputCallback,
                                  private VekMidiPortCallback
{
public:
    explicit VekMidiInputDeviceManager (std::shared_ptr<VekMidiDeviceBackend> backend = VekMidiDeviceBackend::getDefault());
    ~VekMidiInputDeviceManager() override;

    virtual juce::XmlElement* getXml() const;
    virtual void setFromXml (const juce::XmlElement* element);
    virtual void setMidiInputEnabled (const juce::String& name, bool enable);
    virtual bool isMidiInputEnabled (const juce::String& name) const;
    virtual void addMidiInputCallback (juce::MidiInputCallback* callback);
    virtual void removeMidiInputCallback (juce::MidiInputCallback* callback);
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    virtual void getEnabledMidiInputNames (std::vector<std::wstring>& out) const;
    virtual void disableAllMidiInputs();
    virtual void setActiveMidiInput (const juce::String& name);
    /** An owning handle on the active input, for the message thread (the audio thread asks
        isActiveMidiInput, so that it never ends up destroying a port). */
    virtual std::shared_ptr<VekMidiInputPort> getActiveMidiInput() const;
    virtual bool isActiveMidiInput (const juce::String& name) const;
    /** The input devices present now, by name: the ones that can be enabled. */
    virtual juce::StringArray getAvailableMidiInputNames() const { return backend->getInputNames(); }

private:
    static void closePorts (std::vector<std::shared_ptr<VekMidiInputPort>>& ports);
    void handleMessageFromPort (VekMidiInputPort* port, const juce::MidiMessage& message) override;

    std::shared_ptr<VekMidiDeviceBackend> backend;
    std::vector<std::shared_ptr<VekMidiInputPort>> openInputs;
    std::vector<juce::MidiInputCallback*> callbacks;
    juce::CriticalSection callbackLock;
    mutable juce::CriticalSection deviceLock;
    std::shared_ptr<VekMidiInputPort> activeInput;
};
