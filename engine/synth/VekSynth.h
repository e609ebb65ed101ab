#pragma once
// The 64-voice sample player. Its built-in sounds are made in the background and shared by every
// instance (each instance keeps its own voices); a synth takes them when it is given its playback
// rate, before it first plays.
//
// Threads: rendering and note calls run on the audio thread (JUCE's synthesiser lock guards them
// against the rest). Sound banks are loaded and the playback rate is set on the message thread
// before processing starts (prepareToPlay); that call may wait for the built-in sounds.

#include "VekBuiltInSounds.h"
#include "VekHelperThread.h"
#include "VekSamplerSound.h"
#include <array>

class VekSynth : public juce::Synthesiser
{
public:
    static constexpr int numVoices = 64;

    VekSynth();

    /** Also takes the built-in sounds the first time, waiting for them if they are still being made. */
    void setCurrentPlaybackSampleRate (double sampleRate) override;
    /** Before the first playback rate: this synth will not play, so it lets go of the built-in
        sounds (the last synth to do so stops their making). */
    void forgoBuiltInSounds() { builtIn.reset(); }

    /** Loads a zipped sound bank (entry 0: "soundBank" XML); a bank that cannot be read adds nothing. */
    void AddSoundBank (juce::InputStream* stream);
    void AddSamplerSoundBank (juce::XmlElement* root, juce::ZipFile* zip);
    void AddWaveTableSoundBank (juce::XmlElement* root);

    /** Builds the sounds of a zipped bank without adding them anywhere, generated sounds on as
        many threads as `threads` holds (see VekWavetable::createSamplerSounds); stops early,
        with what it has, once cancelled is set. */
    static void loadSoundBank (juce::InputStream& stream, juce::ReferenceCountedArray<juce::SynthesiserSound>& out,
                               const std::atomic<bool>* cancelled = nullptr, const std::atomic<int>* threads = nullptr);
    static void loadSamplerSoundBank (const juce::XmlElement& root, juce::ZipFile& zip, juce::ReferenceCountedArray<juce::SynthesiserSound>& out);
    static void loadWaveTableSoundBank (const juce::XmlElement& root, juce::ReferenceCountedArray<juce::SynthesiserSound>& out,
                                        const std::atomic<bool>* cancelled = nullptr, const std::atomic<int>* threads = nullptr);

    /** Message thread, while not playing; offline rendering only (see VekHelperThread): the
        sounding voices are shared with a helper thread, for blocks of up to maximumBlockSize
        samples. The sum is the same to the bit, as each voice renders into a buffer of its own
        and those are added in the voices' order, as one thread adds them. */
    void setVoicesOnTwoThreads (bool enabled, int maximumBlockSize);
    bool areVoicesOnTwoThreads() const { return twoThreads != nullptr; }

protected:
    void renderVoices (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    using juce::Synthesiser::renderVoices;

private:
    void addSounds (const juce::ReferenceCountedArray<juce::SynthesiserSound>& sounds);

    std::shared_ptr<VekBuiltInSounds> builtIn;
    bool hasBuiltInSounds = false;

    // Voices on two threads: the sounding voices of a span and one buffer each, two channels;
    // made only for an offline render.
    struct VoicesOnTwoThreads
    {
        VekHelperThread helper;
        juce::AudioBuffer<float> frames;
        std::array<juce::SynthesiserVoice*, numVoices> sounding {};
        std::array<juce::AudioBuffer<float>, numVoices> outputs;
    };
    std::unique_ptr<VoicesOnTwoThreads> twoThreads;
};
