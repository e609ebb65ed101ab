#pragma once
// Modules 3100 (group: the output domains and the device manager) and 310100 (the output).
// The output takes the space module's MIDI for the block, moves it to one channel and sends it to
// one destination: nowhere, the built-in synth, the host or a MIDI device. Events beyond the
// block wait for later blocks; a change of destination or channel silences the old one first.
//
// Threads: processInternal on the audio thread; handleMessage on the message thread.

#include "modules/VekModule.h"
#include "VekMidiOutputDeviceManager.h"
#include "params/VekRealDomain.h"
#include "params/VekDomainSet.h"

class VekTransportModule;
class VekMidiOutputModule;

class VekMidiToDeviceDomain : public VekRealDomain
{
public:
    explicit VekMidiToDeviceDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Midi Out"; }
    std::wstring getLongName() const override { return L"Midi Output Device"; }
    std::wstring getToolTip() const override { return L"Midi device we send our output to"; }
    bool getValueIsIndex() const override { return false; }
    bool getValueIsDisplayValue() const override { return true; }

    void updateValues (const std::vector<std::wstring>& deviceNames);

    static int getMidiToNotConnected() { return 0; }
    static int getMidiToBuiltinSynth() { return 1; }
    static int getMidiToHost();
    static int getFirstMidiToDevice();
};

class VekMidiToChannelDomain : public VekRealDomain
{
public:
    explicit VekMidiToChannelDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Channel"; }
    std::wstring getLongName() const override { return L"Midi output channel"; }
    std::wstring getToolTip() const override { return L"Midi channel we are sending output to"; }
};

class VekMidiOutputDomainSet : public VekDomainSet
{
public:
    VekMidiOutputDomainSet();
};

class VekMidiOutputGroupModule : public VekModule
{
public:
    static constexpr int moduleId = 3100;

    explicit VekMidiOutputGroupModule (VekModuleContainer* container);
    ~VekMidiOutputGroupModule() override;

    void initialize() override;
    juce::XmlElement* getExtendedXml (bool programOnly, int programIndex) override;
    void setFromExtendedXml (const juce::XmlElement* element, bool programOnly, int programIndex, bool notify) override;

    virtual VekMidiOutputDomainSet* getMidiOutputDomainSet() const { return domainSet; }
    virtual VekMidiOutputDeviceManager* getMidiDeviceManager() const { return deviceManager.get(); }
    /** Child `index` as an output module; throws std::out_of_range outside the children. */
    virtual VekMidiOutputModule* getMidiOutputModule (int index) const;
    virtual void reloadMidiDeviceDomains();

private:
    VekMidiOutputDomainSet* domainSet = nullptr;
    std::unique_ptr<VekMidiOutputDeviceManager> deviceManager;
};

class VekMidiOutputModule : public VekModule
{
public:
    static constexpr int moduleId = 310100;

    explicit VekMidiOutputModule (VekModuleContainer* container);

    void initialize() override;
    void prepareToPlay (double sampleRate, int blockSize) override;
    void handleMessage (void* source, int context, int timeStamp) override;
    void processInternal (int numSamples) override;

    virtual VekParameter* getMidiToDeviceParameter() const { return globalSet->getParameterById (0); }
    virtual VekParameter* getMidiToChannelParameter() const { return globalSet->getParameterById (1); }
    virtual VekTransportModule* getTransportModule() const;
    virtual VekMidiOutputGroupModule* getMidiOutputGroupModule() const;

    /** Drops the events queued before a panic; the next block starts with all notes off. */
    void fixAnyPanic() override;
    void splitFuture (juce::MidiBuffer& current, juce::MidiBuffer& pending, int numSamples);
    /** Audio thread, after this module ran: the events it sent in this block (on their own
        channels) and the output channel they were sent on. */
    const juce::MidiBuffer& getSentThisBlock() const { return current; }
    int getSentChannel() const { return sentChannel; }

private:
    void dispatchMidiOutput (juce::MidiBuffer& current, juce::MidiBuffer& hostOutput, juce::MidiBuffer& synthOutput, int numSamples);
    void sendMidiToDevice (const juce::String& deviceName, const juce::MidiBuffer& buffer, int numSamples);

private:
    /** Puts all-notes-off on every channel at the block's start, before the block's own events. */
    void muteBefore (juce::MidiBuffer& current);

    int lastDeviceIndex = -1, lastChannelIndex = -1;
    // The destination's name, kept in both forms so that a block reads it without copying it.
    std::wstring lastDeviceName;
    juce::String lastDevicePortName;
    bool muteAtNextBlock = false;
    juce::MidiBuffer pendingEvents, current, routed, scratch;
    int sentChannel = 1;
    double sampleRate = 48000.0; // for the times of the events a device gets
};
