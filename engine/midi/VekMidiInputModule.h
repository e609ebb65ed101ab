#pragma once
// Modules 3000 (group: the input domains and the device manager) and 300100 (the input itself).
// The input module decides where the instrument's MIDI comes from (nothing, a built-in track, the
// host, a device), filters it by channel, feeds the keyboard state and MIDI cable A, remembers
// the last note and lets MIDI song position, start, continue, stop and clock drive the transport.
//
// Threads: processInternal and everything it calls run on the audio thread; device MIDI is
// handed over by the collector, drained once per block; handleMessage runs on the message thread.

#include "modules/VekModule.h"
#include "VekMidiInputDomainSet.h"
#include "VekMidiInputDeviceManager.h"
#include "VekMidiSequencer.h"

class VekTransportModule;
class VekMidiInputModule;

class VekMidiInputGroupModule : public VekModule
{
public:
    static constexpr int moduleId = 3000;

    explicit VekMidiInputGroupModule (VekModuleContainer* container);
    ~VekMidiInputGroupModule() override;

    void initialize() override;
    juce::XmlElement* getExtendedXml (bool programOnly, int programIndex) override;
    void setFromExtendedXml (const juce::XmlElement* element, bool programOnly, int programIndex, bool notify) override;

    virtual VekMidiInputDomainSet* getMidiInputDomainSet() const { return domainSet; }
    /** Child `index` as an input module; throws std::out_of_range for an index outside the children. */
    virtual VekMidiInputModule* getMidiInputModule (int index) const;

    VekMidiInputDeviceManager* getDeviceManager() const { return deviceManager.get(); }
    void reloadMidiDeviceDomains();

private:
    VekMidiInputDomainSet* domainSet = nullptr;
    std::unique_ptr<VekMidiInputDeviceManager> deviceManager;
};

class VekMidiInputModule : public VekModule, public juce::MidiKeyboardState::Listener
{
public:
    static constexpr int moduleId = 300100;

    explicit VekMidiInputModule (VekModuleContainer* container);
    ~VekMidiInputModule() override;

    void initialize() override;
    void prepareToPlay (double sampleRate, int blockSize) override;
    void afterConnectingPins() override;
    void beforeDisconnectingPins() override;
    void handleMessage (void* source, int context, int timeStamp) override;
    void fixAnyPanic() override;
    void processInternal (int numSamples) override;

    virtual VekParameter* getMidiFromDeviceParameter() const { return globalSet->getParameterById (0); }
    virtual VekParameter* getMidiFromFileParameter() const { return globalSet->getParameterById (2); }
    virtual VekParameter* getMidiFromChannelParameter() const { return globalSet->getParameterById (1); }
    virtual VekMidiPin* getHostInputPin() const { return static_cast<VekMidiPin*> (pins.at (0)); }
    virtual VekMidiKeyboardPin* getKeyboardOutputPin() const { return static_cast<VekMidiKeyboardPin*> (pins.at (1)); }
    virtual VekMidiPin* getMidiOutputPin() const { return static_cast<VekMidiPin*> (pins.at (2)); }
    virtual float getLastVelocity() const { return lastVelocity; }
    virtual int getLastNoteNumber() const { return lastNoteNumber; }
    virtual int getLastChannel() const { return lastChannel; }
    virtual bool getAnyNotesOn() const { return anyNotesOn; }
    void playKeyboardUntil (int endSample);
    virtual VekMidiSequencer& getMidiSequencer() { return sequencer; }
    virtual void detectMidiSongPosition (juce::MidiBuffer& buffer, int numSamples);
    virtual void setMidiSongPosition (int position, int sampleInBlock);
    virtual void handleMidiClock (int sampleInBlock);
    virtual void setMidiClock (long count) { midiClock = count; }
    void handleNoteOn (juce::MidiKeyboardState* state, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}
    virtual void collectMidiInput (juce::MidiBuffer& buffer, int numSamples);
    void dropDeviceMessages (int numSamples);
    virtual void replenishDemoCollector (int numSamples) { demoSampleCount += numSamples; }
    virtual VekTransportModule* getTransportModule() const;
    virtual VekMidiInputGroupModule* getMidiInputGroupModule() const;

    int64_t getMidiClock() const { return midiClock; }
    int getMidiSongPosition() const { return midiSongPosition; }

private:
    void collectFromDevice (juce::MidiBuffer& buffer, int numSamples, int channel, const juce::String& deviceName);
    void forgetInput();
    /** Where this block's song window starts, in quarter notes (audio thread). */
    double songWindowStart (double transportQuarters, double blockQuarters);

    std::unique_ptr<juce::MidiMessageCollector> collector;
    float lastVelocity = 0.0f;
    int lastNoteNumber = 0, lastChannel = 0;
    bool anyNotesOn = false;
    int keyboardPlayedUntil = 0, keyboardBlockLength = 0; // this block's samples the keyboard has seen
    VekMidiSequencer sequencer;
    int midiSongPosition = 0;
    double demoSampleCount = 0.0;
    int64_t midiClock = 0;
    // The last song window (quarter notes): the next starts where it ended while the song plays on.
    double lastSongWindowStart = 0.0, lastSongWindowLength = 0.0;
    bool songWindowValid = false;
    // Scratch buffer for filtering device MIDI by channel; sized in prepareToPlay.
    juce::MidiBuffer deviceScratch, hostScratch;
    std::wstring sourceDeviceName;      // the input device last chosen, as the domain names it
    juce::String sourceDevicePortName;  // the same, as the device manager names it
};
