#pragma once
// The 64-voice sample player. Its built-in sounds are generated once per process and shared by
// every instance (each instance keeps its own voices).
//
// Threads: rendering and note calls run on the audio thread (JUCE's synthesiser lock guards them
// against the rest). Sound banks are loaded and the playback rate is set on the message thread
// before processing starts (prepareToPlay); builtInSounds() is made on first use under a lock
// and only read afterwards.

#include "VekSamplerSound.h"

class VekSynth : public juce::Synthesiser
{
public:
    static constexpr int numVoices = 64;

    VekSynth();

    /** Loads a zipped sound bank (entry 0: "soundBank" XML); a bank that cannot be read adds nothing. */
    void AddSoundBank (juce::InputStream* stream);
    void AddSamplerSoundBank (juce::XmlElement* root, juce::ZipFile* zip);
    void AddWaveTableSoundBank (juce::XmlElement* root);

    /** Builds the sounds of a zipped bank without adding them anywhere. */
    static void loadSoundBank (juce::InputStream& stream, juce::ReferenceCountedArray<juce::SynthesiserSound>& out);
    static void loadSamplerSoundBank (const juce::XmlElement& root, juce::ZipFile& zip, juce::ReferenceCountedArray<juce::SynthesiserSound>& out);
    static void loadWaveTableSoundBank (const juce::XmlElement& root, juce::ReferenceCountedArray<juce::SynthesiserSound>& out);
    /** The built-in bank's sounds, generated on first use. */
    static const juce::ReferenceCountedArray<juce::SynthesiserSound>& builtInSounds();

private:
    void addSounds (const juce::ReferenceCountedArray<juce::SynthesiserSound>& sounds);
};
