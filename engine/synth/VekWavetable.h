#pragma once
// Generates looping samples with the PADsynth algorithm: a band-limited spectrum of Gaussian
// partials with random phases, turned into one long periodic table by an inverse FFT. One sample
// per octave; each plays the notes around its root.

#include "VekSamplerSound.h"
#include <vector>

struct kiss_fftr_state;

enum VekBaseFunctionEnums
{
    BaseSine = 0,
    BaseTriangle = 1,
    BaseSawtooth = 2,
    BaseSquare = 3
};

class VekWavetable
{
public:
    VekWavetable() = default;
    ~VekWavetable();

    void setNumberOfHarmonics (int count) { harmonicAmplitudes.resize ((size_t) juce::jmax (0, count), 0.0f); }
    /** Ignored for a harmonic number outside the list. */
    void setHarmonicAmplitude (int number, float amplitude);
    void setBandwidth (double cents) { bandwidth = cents; }
    void setBandwidthScale (double scale) { bandwidthScale = scale; }
    void setRelativeFrequencyFactor (double factor) { relativeFrequencyFactor = factor; }
    void setRootMidiNote (int note) { rootMidiNote = note; }
    void setBaseFunction (VekBaseFunctionEnums function) { baseFunction = function; }
    void setWavetableSize (int size) { wavetableSize = size; }
    const std::vector<float>& getHarmonicAmplitudes() const { return harmonicAmplitudes; }

    /** One sound per octave around the root, empty ones left out. */
    void createSamplerSounds (juce::ReferenceCountedArray<juce::SynthesiserSound>& out);
    juce::SynthesiserSound* createSamplerSound (int note, const std::vector<float>& amplitudes);

    static float getMidiNoteFrequency (int note);
    static std::vector<float> computeHarmonicAmplitudes (const std::vector<float>& harmonics, VekBaseFunctionEnums base);
    static void computeBCoefficients (int count, VekBaseFunctionEnums base, std::vector<float>& out);
    static void trimHarmonicAmplitudesAboveCutOffFrequency (std::vector<float>& amplitudes, float frequency, float cutoff);
    static double profile (double x, double bandwidth);
    static float computeRelativeFrequency (int harmonic, double factor);

    void padsynthExtendedAlgorithm (int size, int rate, double frequency, double bandwidthCents, double scale, double factor,
                                    int count, const std::vector<float>& amplitudes, std::vector<float>& out);

private:
    void prepareInverseFFT (int size);
    void freeKissFFTState();
    void computeInverseFFT (int size, const std::vector<float>& amplitudes, const std::vector<float>& phases, std::vector<float>& out);
    static void normalize (std::vector<float>& samples);

    juce::String name;
    int rootMidiNote = 69;
    double attackTime = 0.0005, releaseTime = 0.7;
    std::vector<float> harmonicAmplitudes;
    double bandwidth = 1.0, bandwidthScale = 1.0, relativeFrequencyFactor = 0.0;
    kiss_fftr_state* fft = nullptr;
    std::vector<float> frequencyDomain; // interleaved complex bins
    int numBins = 0, fftSize = 0;
    int sampleRate = 44100;
    int wavetableSize = 262144;
    VekBaseFunctionEnums baseFunction = BaseSine;
};
