/*
 * Implements the device backend over JUCE's MIDI inputs and outputs, and holds the process-wide
 * default backend. Each time a port is opened, the device is looked up by display name, and the
 * opened JUCE device is wrapped in a port object that owns it. Input ports pass each incoming
 * message, together with themselves, to the callback they were opened with. The default backend is
 * created on first request under a mutex, unless one was set before.
 */
#include "VekMidiDeviceBackend.h"
#include <mutex>

namespace
{
    class JuceInputPort : public VekMidiInputPort, private juce::MidiInputCallback
    {
    public:
        JuceInputPort (const juce::MidiDeviceInfo& info, VekMidiPortCallback& c) : callback (c)
        {
            // openDevice may return null; isOpen reports that, and openInput then discards the
            // port.
            input = juce::MidiInput::openDevice (info.identifier, this);
        }
        ~JuceInputPort() override
        {
            // Stops the device only when opening succeeded, before the unique_ptr destroys it.
            if (input != nullptr)
                input->stop();
        }
        bool isOpen() const { return input != nullptr; }
        juce::String getName() const override { return input->getName(); }
        void start() override { input->start(); }
        void stop() override { input->stop(); }

    private:
        // Runs on the device's thread and passes this port rather than the JUCE input, so the
        // receiver can compare it with the port handles it holds.
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            callback.handleMessageFromPort (this, message);
        }

        VekMidiPortCallback& callback;
        std::unique_ptr<juce::MidiInput> input;
    };

    class JuceOutputPort : public VekMidiOutputPort
    {
    public:
        explicit JuceOutputPort (std::unique_ptr<juce::MidiOutput> o) : output (std::move (o)) {}
        juce::String getName() const override { return output->getName(); }
        void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

    private:
        std::unique_ptr<juce::MidiOutput> output;
    };

    juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::StringArray names;
        for (const auto& d : devices)
            names.add (d.name);
        return names;
    }

    class JuceBackend : public VekMidiDeviceBackend
    {
    public:
        juce::StringArray getInputNames() override { return namesOf (juce::MidiInput::getAvailableDevices()); }
        juce::StringArray getOutputNames() override { return namesOf (juce::MidiOutput::getAvailableDevices()); }

        std::shared_ptr<VekMidiInputPort> openInput (const juce::String& name, VekMidiPortCallback& callback) override
        {
            // Only the first device with a matching name is tried; a later device with the same
            // name is never reached.
            for (const auto& d : juce::MidiInput::getAvailableDevices())
                if (d.name == name)
                {
                    auto port = std::make_shared<JuceInputPort> (d, callback);
                    return port->isOpen() ? port : nullptr;
                }
            return nullptr;
        }

        std::shared_ptr<VekMidiOutputPort> openOutput (const juce::String& name) override
        {
            for (const auto& d : juce::MidiOutput::getAvailableDevices())
                if (d.name == name)
                    if (auto output = juce::MidiOutput::openDevice (d.identifier))
                        return std::make_shared<JuceOutputPort> (std::move (output));
            return nullptr;
        }
    };
}

std::shared_ptr<VekMidiDeviceBackend> VekMidiDeviceBackend::createJuceBackend()
{
    return std::make_shared<JuceBackend>();
}

namespace
{
    std::mutex defaultLock;
    // A function-local static, read and written only while getDefault or setDefault holds
    // defaultLock.
    std::shared_ptr<VekMidiDeviceBackend>& defaultBackend()
    {
        static std::shared_ptr<VekMidiDeviceBackend> backend;
        return backend;
    }
}

std::shared_ptr<VekMidiDeviceBackend> VekMidiDeviceBackend::getDefault()
{
    const std::lock_guard<std::mutex> lock (defaultLock);
    // Created on first use, so after setDefault with null the next call creates a fresh JUCE
    // backend.
    if (defaultBackend() == nullptr)
        defaultBackend() = createJuceBackend();
    return defaultBackend();
}

void VekMidiDeviceBackend::setDefault (std::shared_ptr<VekMidiDeviceBackend> backend)
{
    const std::lock_guard<std::mutex> lock (defaultLock);
    defaultBackend() = std::move (backend);
}
