#pragma once
// The one seam between the device managers and the machine's MIDI ports. Devices are known by
// name; the production backend opens them through JUCE (the ALSA sequencer on Linux), tests
// plug in a backend of their own.

#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>

/** An open MIDI input port. It delivers its messages to the callback it was opened with. */
class VekMidiInputPort
{
public:
    virtual ~VekMidiInputPort() = default;
    virtual juce::String getName() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

/** An open MIDI output port. */
class VekMidiOutputPort
{
public:
    virtual ~VekMidiOutputPort() = default;
    virtual juce::String getName() const = 0;
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
};

/** Receives what an open input port delivers, with the port it came from. */
class VekMidiPortCallback
{
public:
    virtual ~VekMidiPortCallback() = default;
    virtual void handleMessageFromPort (VekMidiInputPort* port, const juce::MidiMessage& message) = 0;
};

class VekMidiDeviceBackend
{
public:
    virtual ~VekMidiDeviceBackend() = default;
    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;
    /** Opens the input with this name, or returns null. */
    virtual std::shared_ptr<VekMidiInputPort> openInput (const juce::String& name, VekMidiPortCallback& callback) = 0;
    virtual std::shared_ptr<VekMidiOutputPort> openOutput (const juce::String& name) = 0;

    /** The backend of JUCE's MIDI devices. */
    static std::shared_ptr<VekMidiDeviceBackend> createJuceBackend();
    /** The backend new device managers use: JUCE's, unless replaced (tests replace it). */
    static std::shared_ptr<VekMidiDeviceBackend> getDefault();
    static void setDefault (std::shared_ptr<VekMidiDeviceBackend> backend);
};
