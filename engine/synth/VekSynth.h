#pragma once
// The 64-voice sample player. Its built-in sounds are made in the background and shared by every
// instance (each instance keeps its own voices); a synth takes them when it is given its playback
// rate, before it first plays.
//
// Threads: rendering and note calls run on the audio thread (JUCE's synthesiser lock guards them
// against the rest). Sound banks are loaded and the playback rate is set on the message thread
// before processing starts (prepareToPlay); that call may wait for the built-in sounds.

#include "VekBuiltInSounds.h"
#include "VekSamplerSound.h"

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

private:
    void addSounds (const juce::ReferenceCountedArray<juce::SynthesiserSound>& sounds);

    std::shared_ptr<VekBuiltInSounds> builtIn;
    bool hasBuiltInSounds = false;
};
