#pragma once
// Module 8000: the built-in synthesizer. Renders MIDI cable C into the host's audio output with a
// per-program gain, ramped across each block, and keeps a silent block from being exactly silent.
//
// Threads: processInternal on the audio thread; the gain parameter is read under its lock once per block.

#include "modules/VekModule.h"
#include "VekSynthDomainSet.h"
#include "VekSynth.h"

class VekTransportModule;

class VekSynthModule : public VekModule
{
public:
    static constexpr int moduleId = 8000;

    explicit VekSynthModule (VekModuleContainer* container);
    ~VekSynthModule() override;

    void initialize() override;
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void fixAnyPanic() override;
    void processInternal (int numSamples) override;

    virtual VekParameter* getGainParameter() const;
    virtual VekAudioPin* getAudioOutputPin() const { return static_cast<VekAudioPin*> (pins.at (0)); }
    virtual VekMidiPin* getMidiInputPin() const { return static_cast<VekMidiPin*> (pins.at (1)); }
    virtual VekTransportModule* getTransportModule() const;
    virtual VekSynthDomainSet* getSynthDomainSet() const { return domainSet; }
    virtual float calculateNewTargetGain() const;
    virtual void renderSynth (VekSynth& synth, juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi,
                              float startGain, float endGain, bool mix);
    virtual void addIdleNoiseIfNecessary (juce::AudioBuffer<float>& audio);

    VekSynth* getSynth() const { return synth.get(); }

    /** Message thread, before prepareToPlay: for offline work that wants only the chords, the
        synth neither waits for its sound nor plays (the output stays silent). */
    void setSoundless (bool shouldBeSoundless);
    bool isSoundless() const { return soundless; }

    /** Where an offline render's synth blocks go, to be played on a thread of their own while the
        next blocks' chords are found: each block's events and gains, and whether a panic comes
        first. Called on the processing thread, in order. */
    struct BlockSink
    {
        virtual ~BlockSink() = default;
        virtual void takeBlock (const juce::MidiBuffer& midi, int numSamples, float startGain, float endGain, bool panicFirst) = 0;
    };
    /** Message thread, before prepareToPlay; nullptr to play in the block again. While a sink is
        set, the output of the block stays silent and only playHandedBlock() touches the synth. */
    void setBlockSink (BlockSink* sink) { blockSink = sink; }
    /** On the sink's thread, for each block handed over, in order: the samples the block would
        have had (audio: that many samples, cleared). */
    void playHandedBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi, float startGain, float endGain, bool panicFirst);

private:
    VekSynthDomainSet* domainSet = nullptr;
    float previousGain = 0.0f;
    bool soundless = false, panicToHandOver = false;
    BlockSink* blockSink = nullptr;
    std::unique_ptr<VekSynth> synth;
};
