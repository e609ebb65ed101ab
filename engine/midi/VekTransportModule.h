#pragma once
// Module 2000: the musical clock. Tempo, time signature, a Stopped / Armed / Playing state and
// the song position, following the host's play head when there is one and running its own clock
// from a sample count otherwise.
//
// Threads: processInternal (and the position arithmetic) runs on the audio thread, which holds
// the processor's callback lock; state changes are commands delivered on the message thread,
// which takes the callback lock before a parameter's lock.

#include "modules/VekModule.h"
#include "VekTransportDomainSet.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

class VekTransportModule : public VekModule, private juce::Timer
{
public:
    static constexpr int moduleId = 2000;
    using PositionInfo = juce::AudioPlayHead::CurrentPositionInfo;

    explicit VekTransportModule (VekModuleContainer* container);
    ~VekTransportModule() override;

    void initialize() override;
    void prepareToPlay (double sampleRate, int blockSize) override;
    void handleMessage (void* source, int context, int timeStamp) override;
    void processInternal (int numSamples) override;

    virtual VekTransportDomainSet* getTransportDomainSet() const { return domainSet; }
    virtual VekParameter* getBpmParameter() const { return globalSet->getParameterById (0); }
    virtual VekParameter* getTimeSigNumeratorParameter() const { return globalSet->getParameterById (1); }
    virtual VekParameter* getTimeSigDenominatorParameter() const { return globalSet->getParameterById (2); }
    virtual VekParameter* getTransportSignal() const { return signalSet->getParameterById (1); }
    virtual void calculateNewSongPosition (PositionInfo& info);
    virtual void setCurrentSongPosition (PositionInfo& info);
    virtual void getCurrentSongPosition (PositionInfo& info, int& bar, int& beat, bool& hostSync);
    virtual void syncTransportToHost (PositionInfo& info, bool& changed, bool& running);
    virtual bool getIsTransportPlaying() const;
    virtual bool getIsTransportArmed() const;
    virtual bool getIsTransportStopped() const;
    virtual void setBpm (float bpm) { position.bpm = bpm; }
    virtual void setTimeSigNumerator (int n) { position.timeSigNumerator = n; }
    virtual int getTimeSigNumerator() const { return position.timeSigNumerator; }
    virtual void setTimeSigDenominator (int d) { position.timeSigDenominator = d; }
    virtual int getTimeSigDenominator() const { return position.timeSigDenominator; }
    void timerCallback() override;
    virtual void startTransport();
    virtual void restartTransport();
    virtual void restartTransportIfPlaying();
    virtual void stopTransport (bool twice);
    virtual void panic();

    void rewindSongPosition() { runningSampleCount = 0.0; }

    // The own clock, advanced by the root after every block and set by MIDI song position and clock.
    double getRunningSampleCount() const { return runningSampleCount; }
    void setRunningSampleCount (double count) { runningSampleCount = count; }
    void advanceRunningSampleCount (int numSamples) { runningSampleCount += numSamples; }
    double getSampleRate() const { return sampleRate; }
    /** Audio thread: whether this block's position came from the host's play head. */
    bool getIsFollowingHost() const { return hostSync; }
    /** The stored position record, read on the audio thread by modules that run in the same block. */
    const PositionInfo& getPosition() const { return position; }

private:
    VekTransportStateDomain* stateDomain() const;
    bool isState (VekValue* state) const;
    void sendCommand (VekReason reason);
    void applyCommand (VekReason reason);
    double ownClockQuarterNotes (double tempo) const;
    bool shouldConsultHost() const;
    void setNumberParameter (VekParameter* parameter, double value);
    double acceptedHostNumber (VekParameter* parameter, double reported, double last) const;

    VekTransportDomainSet* domainSet = nullptr;
    PositionInfo position;
    int bar = -1, beat = -1;
    bool hostSync = false;
    double runningSampleCount = 0.0;
    double sampleRate = 0.0;
    bool consultHost = true;
};
