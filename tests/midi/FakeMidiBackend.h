#pragma once
// A MIDI device backend for tests: a fixed list of named ports that record what they are asked
// to do, and a way to make an input port deliver a message as if it came from its device.

#include "midi/VekMidiDeviceBackend.h"
#include <functional>
#include <map>
#include <utility>

class FakeMidiBackend : public VekMidiDeviceBackend
{
public:
    struct Input : VekMidiInputPort
    {
        Input (juce::String n, VekMidiPortCallback& c) : name (std::move (n)), callback (c) {}
        juce::String getName() const override { return name; }
        void start() override { running = true; }
        void stop() override { running = false; }
        /** Stamps the message as JUCE's devices do (seconds of the high-resolution counter). */
        void deliver (juce::MidiMessage m)
        {
            m.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
            callback.handleMessageFromPort (this, m);
        }
        juce::String name;
        VekMidiPortCallback& callback;
        bool running = false;
    };

    struct Output : VekMidiOutputPort
    {
        explicit Output (juce::String n) : name (std::move (n)) {}
        juce::String getName() const override { return name; }
        void sendMessageNow (const juce::MidiMessage& m) override
        {
            sent.push_back (m);
            if (auto hook = std::exchange (onFirstSend, nullptr))
                hook();
        }
        juce::String name;
        std::vector<juce::MidiMessage> sent;
        std::function<void()> onFirstSend; // runs inside the first send
    };

    juce::StringArray inputNames, outputNames;
    int inputOpens = 0;
    std::vector<std::shared_ptr<Input>> openedInputs;
    std::map<juce::String, std::shared_ptr<Output>> openedOutputs;

    juce::StringArray getInputNames() override { return inputNames; }
    juce::StringArray getOutputNames() override { return outputNames; }

    std::shared_ptr<VekMidiInputPort> openInput (const juce::String& name, VekMidiPortCallback& callback) override
    {
        if (! inputNames.contains (name))
            return nullptr;
        ++inputOpens;
        openedInputs.push_back (std::make_shared<Input> (name, callback));
        return openedInputs.back();
    }

    std::shared_ptr<VekMidiOutputPort> openOutput (const juce::String& name) override
    {
        if (! outputNames.contains (name))
            return nullptr;
        return openedOutputs[name] = std::make_shared<Output> (name);
    }

    /** The most recently opened input port with this name. */
    Input* input (const juce::String& name) const
    {
        for (auto it = openedInputs.rbegin(); it != openedInputs.rend(); ++it)
            if ((*it)->name == name)
                return it->get();
        return nullptr;
    }
};
