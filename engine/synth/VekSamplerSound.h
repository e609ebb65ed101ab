#pragma once
// A looping or one-shot sample with the notes it plays, and the voice that plays it with a linear
// attack and release. Sounds are immutable once built, so several synths may share them.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

class VekSamplerSound : public juce::SynthesiserSound
{
public:
    VekSamplerSound (const juce::String& name, juce::AudioFormatReader& source, const juce::BigInteger& notes,
                     int midiRootNote, double attackSeconds, double releaseSeconds, double maxSeconds, bool loop);
    /** A sound from frames already made: length frames, then guardFrames of silence. */
    VekSamplerSound (const juce::String& name, std::unique_ptr<juce::AudioBuffer<float>> frames, int length, const juce::BigInteger& notes,
                     int midiRootNote, double sampleRate, double attackSeconds, double releaseSeconds, bool loop);

    bool appliesToNote (int note) override { return notes[note]; }
    bool appliesToChannel (int) override { return true; }

    const juce::String& getName() const { return name; }
    const juce::AudioBuffer<float>* getAudioData() const { return data.get(); }
    double getSourceSampleRate() const { return sourceSampleRate; }
    int getLength() const { return length; }
    int getAttackSamples() const { return attackSamples; }
    int getReleaseSamples() const { return releaseSamples; }
    int getMidiRootNote() const { return midiRootNote; }
    bool getLoop() const { return loop; }
    const juce::BigInteger& getNotes() const { return notes; }

    /** Silent frames after the end, so that interpolation may read one frame beyond it. */
    static constexpr int guardFrames = 4;
    // Bounds for what a bank may ask for: beyond them a file is broken, not a sound.
    static constexpr double maxSampleRate = 768000.0;
    static constexpr int maxFrames = 1 << 24;
    static constexpr double maxEnvelopeSeconds = 60.0;

private:
    void setEnvelope (double attackSeconds, double releaseSeconds);

    juce::String name;
    std::unique_ptr<juce::AudioBuffer<float>> data;
    double sourceSampleRate = 0.0;
    juce::BigInteger notes;
    int length = 0, attackSamples = 0, releaseSamples = 0, midiRootNote = 0;
    bool loop = false;
};

class VekSamplerVoice : public juce::SynthesiserVoice
{
public:
    VekSamplerVoice();
    bool canPlaySound (juce::SynthesiserSound* sound) override { return dynamic_cast<VekSamplerSound*> (sound) != nullptr; }
    void startNote (int note, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    double getPitchRatio() const { return pitchRatio; }
    /** At most this many samples at a time (the default: as many as the processor can, up to
        sixteen; four below eight); the samples are the same. */
    void setWidestGroup (int samples);

    /** 440 * 2^((note - 69) / 12). */
    static double noteFrequency (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

private:
    double pitchRatio = 0.0, sourceSamplePosition = 0.0;
    float leftGain = 0.0f, rightGain = 0.0f;
    float level = 0.0f, attackDelta = 0.0f, releaseDelta = 0.0f;
    bool inAttack = false, inRelease = false;
    int widestGroup;
};
