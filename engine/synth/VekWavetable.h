#pragma once
// Generates looping samples with the PADsynth algorithm: a band-limited spectrum of Gaussian
// partials with random phases, turned into one long periodic table by an inverse FFT. One sample
// per octave; each plays the notes around its root.

#include "VekSamplerSound.h"
#include "VekCRandom.h"
#include <atomic>
#include <cstdint>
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

    /** One sound per octave around the root, empty ones left out. The phases come from random,
        one number a bin, in the order the sounds are listed. The sounds are made side by side on
        as many threads as `threads` holds (this one included; one without it), read again before
        each sound so that it may grow meanwhile; they are the same however many there are.
        Stops within a couple of milliseconds once cancelled is set, leaving out the sounds it was
        making. */
    void createSamplerSounds (juce::ReferenceCountedArray<juce::SynthesiserSound>& out, VekCRandom& random,
                              const std::atomic<bool>* cancelled = nullptr, const std::atomic<int>* threads = nullptr);

    static float getMidiNoteFrequency (int note);
    static std::vector<float> computeHarmonicAmplitudes (const std::vector<float>& harmonics, VekBaseFunctionEnums base);
    static void computeBCoefficients (int count, VekBaseFunctionEnums base, std::vector<float>& out);
    static void trimHarmonicAmplitudesAboveCutOffFrequency (std::vector<float>& amplitudes, float frequency, float cutoff);
    static double profile (double x, double bandwidth);
    static float computeRelativeFrequency (int harmonic, double factor);

    void padsynthExtendedAlgorithm (int size, int rate, double frequency, double bandwidthCents, double scale, double factor,
                                    int count, const std::vector<float>& amplitudes, VekCRandom& random, std::vector<float>& out)
    {
        padsynthExtendedAlgorithm (workspace, size, rate, frequency, bandwidthCents, scale, factor, count, amplitudes, random, out);
    }

    /** A sample as a 16-bit file stores it (JUCE's WAV writer); a reader gives back value / 32768. */
    static std::int16_t toSixteenBits (float sample);

    /** The looping sound of one table of this wavetable's size at 16-bit precision, rooted at
        note: the table, and the same table half a period later for width. Generating makes its
        sounds with it, and so does the built-in sound, generated when the program is built. */
    juce::SynthesiserSound* createSoundFromTable (int note, const std::int16_t* table) const;
    /** The left channel's frame that a table's right channel plays at frame: half a period later. */
    static int rightChannelSource (int frame, int size) { return (frame + size / 2) % size; }
    int getWavetableSize() const { return wavetableSize; }

    /** The sounds of a wavetable bank's description (a "soundBank" element of type "wavetable"),
        made as createSamplerSounds makes them, one random sequence for the bank. */
    static void createSoundsOfBank (const juce::XmlElement& root, juce::ReferenceCountedArray<juce::SynthesiserSound>& out,
                                    const std::atomic<bool>* cancelled = nullptr, const std::atomic<int>* threads = nullptr);

private:
    /** What making one sound takes besides its description: the inverse FFT and the buffers,
        reused from one sound to the next. One for each thread making sounds. */
    struct Workspace
    {
        Workspace() = default;
        Workspace (const Workspace&) = delete;
        Workspace& operator= (const Workspace&) = delete;
        ~Workspace();
        void prepareInverseFFT (int size);

        kiss_fftr_state* fft = nullptr;
        std::vector<float> frequencyDomain; // interleaved complex bins
        std::vector<float> binAmplitudes, table;
        std::vector<std::int16_t> sixteenBits;
        int numBins = 0, fftSize = 0;
    };

    juce::SynthesiserSound* createSamplerSound (Workspace& space, int note, const std::vector<float>& amplitudes, VekCRandom& random) const;
    void padsynthExtendedAlgorithm (Workspace& space, int size, int rate, double frequency, double bandwidthCents, double scale,
                                    double factor, int count, const std::vector<float>& amplitudes, VekCRandom& random,
                                    std::vector<float>& out) const;
    /** Random phases for the spectrum's bins: every bin takes a number, so the sequence does not
        depend on where partials lie, but only bins with an amplitude take a sine and cosine. */
    static void fillSpectrum (Workspace& space, int size, VekCRandom& random);
    static void normalize (std::vector<float>& samples);

    juce::String name;
    int rootMidiNote = 69;
    double attackTime = 0.0005, releaseTime = 0.7;
    std::vector<float> harmonicAmplitudes;
    double bandwidth = 1.0, bandwidthScale = 1.0, relativeFrequencyFactor = 0.0;
    bool isCancelled() const { return cancelled != nullptr && cancelled->load(); }

    const std::atomic<bool>* cancelled = nullptr;
    Workspace workspace; // the calling thread's
    int sampleRate = 44100;
    int wavetableSize = 262144;
    VekBaseFunctionEnums baseFunction = BaseSine;
};
