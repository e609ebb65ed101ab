/*
 * Builds looping samples by the PADsynth method: a wavetable's harmonic list, reshaped by a base
 * waveform's series unless the base is sine, is cut below half the sample rate for each octave's
 * sound, spread into Gaussian bands over the spectrum's bins, given random phases and turned into
 * one periodic table by kissfft's inverse real FFT. createSamplerSounds lists the sounds first,
 * each with a copy of the random generator where its numbers start. This thread and any helper
 * threads then claim sounds through an atomic counter, each with a Workspace of its own. Each
 * table is normalized, rounded to 16 bits and wrapped as a stereo sampler sound.
 * createSoundsOfBank reads the settings of each wavetable from XML and runs this for it.
 */
#include "VekWavetable.h"
#include <kissfft/kiss_fftr.h>
#include <climits>
#include <cmath>
#include <exception>
#include <thread>

namespace
{
    constexpr float pi = 3.1415927f;
    constexpr float piSquared = 9.869605f;
    // Beyond this (x / b)^2 the Gaussian profile is taken as zero.
    constexpr double profileLimit = 14.71280603;
}

// Frees the FFT plan only if prepareInverseFFT made one; a workspace that never made a sound holds
// none.
VekWavetable::Workspace::~Workspace()
{
    if (fft != nullptr)
        kiss_fftr_free (fft);
}

void VekWavetable::setHarmonicAmplitude (int number, float amplitude)
{
    if (number >= 0 && number < (int) harmonicAmplitudes.size())
        harmonicAmplitudes[(size_t) number] = amplitude;
}

// Equal temperament with note 69 at 440 Hz: note 81 gives 880 and note 57 gives 220.
float VekWavetable::getMidiNoteFrequency (int note)
{
    return (float) (440.0 * std::pow (2.0, (note - 69) / 12.0));
}

// Fourier series of the base waveform by harmonic number; index 0, and every index the base does
// not set (all of them for sine), stays zero. Triangle uses odd k only, with the sign + at k=1 and
// - at k=3; sawtooth uses every k at -1/(kπ); square uses odd k at 4/(kπ), so k=1 gives about
// 1.273.
void VekWavetable::computeBCoefficients (int count, VekBaseFunctionEnums base, std::vector<float>& out)
{
    out.assign ((size_t) juce::jmax (0, count), 0.0f);
    for (int k = 1; k < count; ++k)
    {
        const bool odd = k % 2 == 1;
        if (base == BaseTriangle && odd)
            out[(size_t) k] = (((k - 1) / 2) % 2 == 0 ? 1.0f : -1.0f) * 8.0f / ((float) (k * k) * piSquared);
        else if (base == BaseSawtooth)
            out[(size_t) k] = -1.0f / ((float) k * pi);
        else if (base == BaseSquare && odd)
            out[(size_t) k] = 4.0f / ((float) k * pi);
    }
}

// For a non-sine base the result starts as the base series itself, and each harmonics[i] with i ≥
// 1 adds a scaled copy of the series at indices (i+1)*j. Example: a sawtooth base with
// harmonics[2] = 0.5 adds 0.5 * b[j] at indices 3, 6, …, 126. Indices stop at 127, so the result
// always has 128 entries, whatever the input's length.
std::vector<float> VekWavetable::computeHarmonicAmplitudes (const std::vector<float>& harmonics, VekBaseFunctionEnums base)
{
    if (base == BaseSine)
        return harmonics;
    std::vector<float> b;
    computeBCoefficients (128, base, b);
    auto result = b;
    for (size_t i = 1; i < harmonics.size(); ++i)
        for (size_t j = 1; j < 128 && (i + 1) * j <= 127; ++j)
            result[(i + 1) * j] += harmonics[i] * b[j];
    return result;
}

// Cuts the list at the first index k whose (k + 1) * frequency exceeds cutoff and keeps k entries;
// nothing is cut if no index exceeds it. Example: 10000 Hz against 22045.59 keeps indices 0 and 1,
// because index 2 gives 30000.
void VekWavetable::trimHarmonicAmplitudesAboveCutOffFrequency (std::vector<float>& amplitudes, float frequency, float cutoff)
{
    for (size_t k = 0; k < amplitudes.size(); ++k)
        if ((float) (k + 1) * frequency > cutoff)
        {
            amplitudes.resize (k);
            return;
        }
}

// A Gaussian of width b, scaled by 1/b. It returns exactly zero once (x/b)^2 passes profileLimit,
// and padsynthExtendedAlgorithm relies on that to skip bins.
double VekWavetable::profile (double x, double b)
{
    const double t = (x / b) * (x / b);
    return t > profileLimit ? 0.0 : std::exp (-t) / b;
}

// Partial h's frequency as a multiple of the fundamental: factor 0 gives exact harmonics, and
// factor 0.01 moves harmonic 10 to 11.
float VekWavetable::computeRelativeFrequency (int harmonic, double factor)
{
    return (float) (harmonic * (1.0 + factor * harmonic));
}

void VekWavetable::createSoundsOfBank (const juce::XmlElement& root, juce::ReferenceCountedArray<juce::SynthesiserSound>& out,
                                       const std::atomic<bool>* cancelled, const std::atomic<int>* threads)
{
    // A root without a wavetables child adds no sounds.
    auto* list = root.getChildByName ("wavetables");
    if (list == nullptr)
        return;
    VekCRandom random; // one sequence for the bank, as a fresh process's rand() would give
    for (auto* description : list->getChildWithTagNameIterator ("wavetable"))
    {
        VekWavetable wavetable;
        // Attributes are clamped: the harmonic count to 0..4096 and the root note to 0..127. A
        // missing or unknown baseFunction falls back to sine.
        const int count = juce::jlimit (0, 4096, description->getIntAttribute ("numberOfHarmonics", 0));
        wavetable.setNumberOfHarmonics (count);
        wavetable.setBandwidth (description->getDoubleAttribute ("bandwidth", 50.0));
        wavetable.setBandwidthScale (description->getDoubleAttribute ("bandwidthScale", 1.0));
        wavetable.setRelativeFrequencyFactor (description->getDoubleAttribute ("relativeFrequencyFactor", 0.0));
        wavetable.setRootMidiNote (juce::jlimit (0, 127, description->getIntAttribute ("rootMidiNote", 0)));
        const auto base = description->getStringAttribute ("baseFunction", "sine");
        wavetable.setBaseFunction (base.equalsIgnoreCase ("triangle") ? BaseTriangle
                                 : base.equalsIgnoreCase ("sawtooth") ? BaseSawtooth
                                 : base.equalsIgnoreCase ("square") ? BaseSquare : BaseSine);
        // Harmonic elements are read only when a count was given; setHarmonicAmplitude drops
        // numbers outside 0..count-1.
        if (count > 0)
            if (auto* harmonics = description->getChildByName ("harmonics"))
                for (auto* harmonic : harmonics->getChildWithTagNameIterator ("harmonic"))
                    wavetable.setHarmonicAmplitude (harmonic->getIntAttribute ("number", 0), (float) harmonic->getDoubleAttribute ("amplitude", 0.0));

        juce::ReferenceCountedArray<juce::SynthesiserSound> generated;
        // The shared generator carries on from where the previous wavetable left it, so each
        // wavetable's phases depend on the wavetables listed before it.
        wavetable.createSamplerSounds (generated, random, cancelled, threads);
        out.addArray (generated);
    }
}

void VekWavetable::createSamplerSounds (juce::ReferenceCountedArray<juce::SynthesiserSound>& out, VekCRandom& random,
                                        const std::atomic<bool>* cancelledFlag, const std::atomic<int>* threads)
{
    // Stored for isCancelled, which every making thread reads. It is cleared before returning
    // because the flag belongs to the caller.
    cancelled = cancelledFlag;
    out.clear();
    const auto amplitudes = computeHarmonicAmplitudes (harmonicAmplitudes, baseFunction);
    // Just below half the sample rate: 22045.59 Hz at 44100.
    const float cutoff = 0.4999f * (float) sampleRate;

    // The sounds in their order, each with the random numbers it starts at: one sound takes one
    // number a bin, so each can be made apart from the others and still take the numbers it
    // would take made after them.
    struct Sound
    {
        int note;
        std::vector<float> amplitudes;
        VekCRandom random;
        juce::SynthesiserSound::Ptr made;
    };
    std::vector<Sound> sounds;
    // Trims a copy of the amplitudes at the highest frequency the sound must play and stores a
    // copy of the generator as it stands. It then moves the generator past the half-table count of
    // numbers that fillSpectrum will take from that copy, for example 131072 at the default size.
    auto add = [&] (int note, float trimFrequency)
    {
        auto trimmed = amplitudes;
        trimHarmonicAmplitudesAboveCutOffFrequency (trimmed, trimFrequency, cutoff);
        if (trimmed.empty())
            return; // a sound without partials is left out and takes no numbers
        sounds.push_back ({ note, std::move (trimmed), random, {} });
        random.discard ((size_t) juce::jmax (0, wavetableSize / 2));
    };
    // The root comes first, trimmed at its own frequency; then come the octaves upward and then
    // downward, each trimmed at note + 5, the top of the key range createSoundFromTable gives it.
    // With root 69 the order is 69, 81, 93, 105, 117, 57, 45, 33, 21, 9.
    add (rootMidiNote, getMidiNoteFrequency (rootMidiNote));
    for (int note = rootMidiNote + 12; note <= 127; note += 12)
        add (note, getMidiNoteFrequency (note + 5));
    for (int note = rootMidiNote - 12; note >= 0; note -= 12)
        add (note, getMidiNoteFrequency (note + 5));

    // Each thread takes the next sound not yet taken, with a workspace of its own.
    std::atomic<size_t> next { 0 };
    std::atomic<bool> failed { false };
    std::exception_ptr failure; // the first failure's, written by the thread that set failed
    auto makeNext = [&] (Workspace& space) // false once none is left
    {
        // The atomic post-increment hands each index to exactly one thread. It keeps counting past
        // sounds.size() once the list is used up, which is why startHelpersAskedFor clamps it.
        const size_t i = next++;
        // A cancel or a failure on any thread stops every thread at its next claim.
        if (i >= sounds.size() || isCancelled() || failed)
            return false;
        sounds[i].made = createSamplerSound (space, sounds[i].note, sounds[i].amplitudes, sounds[i].random);
        return true;
    };
    auto keepingFailure = [&] (auto&& making)
    {
        try
        {
            making();
        }
        catch (...)
        {
            // The exchange lets only the first thread that fails write failure; later exceptions
            // are dropped.
            if (! failed.exchange (true))
                failure = std::current_exception();
        }
    };
    // The body of each helper thread: it claims sounds until none are left and catches what they
    // throw, so no exception leaves the thread.
    auto help = [&] (Workspace& space) { keepingFailure ([&] { while (makeNext (space)) {} }); };

    // Before each of its sounds this thread starts the helpers asked for since: one that waits
    // for the sounds asks for more, while a making nobody waits for (a host's scan) stays on one
    // core. Helpers are joined however this ends.
    std::vector<std::unique_ptr<Workspace>> helperSpaces;
    // Declared after sounds, next, failed, failure and helperSpaces, so on any exit its destructor
    // joins the threads before the state and workspaces they use are destroyed.
    struct Helpers
    {
        std::vector<std::thread> threads;
        void joinAll()
        {
            for (auto& thread : threads)
                if (thread.joinable())
                    thread.join();
        }
        ~Helpers() { joinAll(); }
    } helpers;
    bool mayStartMore = true;
    auto startHelpersAskedFor = [&]
    {
        const size_t untaken = sounds.size() - juce::jmin (next.load(), sounds.size());
        // The wanted thread count is the caller's value (1 without one), capped by the sounds
        // left, and this thread counts as one of them. Example: threads = 4 with 10 untaken sounds
        // starts 3 helpers; with 2 untaken sounds it starts only 1.
        const int asked = juce::jmin (threads != nullptr ? threads->load() : 1, (int) untaken);
        while (mayStartMore && (int) helpers.threads.size() + 1 < asked)
        {
            try
            {
                helperSpaces.push_back (std::make_unique<Workspace>());
                // Each helper gets a workspace kept in helperSpaces, so the workspace's address
                // stays fixed while the thread holds a reference to it.
                helpers.threads.emplace_back (help, std::ref (*helperSpaces.back()));
            }
            catch (const std::exception&)
            {
                mayStartMore = false; // no thread to spare: fewer make them
            }
        }
    };
    // The calling thread checks for new helpers before each sound it claims, so raising threads
    // during the run adds helpers. This thread uses the member workspace.
    keepingFailure ([&]
    {
        do
            startHelpersAskedFor();
        while (makeNext (workspace));
    });
    // All helpers must finish before failure and the sounds are read.
    helpers.joinAll();
    cancelled = nullptr;
    // An exception from any thread is rethrown here, after the join, and out stays empty.
    if (failure != nullptr)
        std::rethrow_exception (failure);
    // Sounds are added in list order, whichever thread made them; cancelled or unclaimed ones are
    // null and are left out.
    for (auto& sound : sounds)
        if (sound.made != nullptr)
            out.add (sound.made);
}

juce::SynthesiserSound* VekWavetable::createSamplerSound (Workspace& space, int note, const std::vector<float>& amplitudes,
                                                         VekCRandom& random) const
{
    if (amplitudes.empty())
        return nullptr;
    padsynthExtendedAlgorithm (space, wavetableSize, sampleRate, getMidiNoteFrequency (note), bandwidth, bandwidthScale,
                               relativeFrequencyFactor, (int) amplitudes.size(), amplitudes, random, space.table);
    if (isCancelled())
        return nullptr;
    // The table is rounded to what a 16-bit file holds, so a generated sound plays like one loaded
    // from a 16-bit bank.
    space.sixteenBits.resize ((size_t) wavetableSize);
    for (int i = 0; i < wavetableSize; ++i)
        space.sixteenBits[(size_t) i] = toSixteenBits (space.table[(size_t) i]);
    return createSoundFromTable (note, space.sixteenBits.data());
}

juce::SynthesiserSound* VekWavetable::createSoundFromTable (int note, const std::int16_t* table) const
{
    juce::BigInteger notes;
    // The key range is note-6..note+5, clipped to 0..127: note 69 plays keys 63..74 (12 keys) and
    // note 3 plays keys 0..8. setRange takes a start and a count.
    notes.setRange (juce::jmax (0, note - 6), juce::jmin (127, note + 5) - juce::jmax (0, note - 6) + 1, true);

    // Two channels: the table, and the same table half a period later for width; four silent
    // frames after the end. Each sample as a 16-bit file gives it back, as the sampler plays any bank.
    auto frames = std::make_unique<juce::AudioBuffer<float>> (2, wavetableSize + VekSamplerSound::guardFrames);
    auto* left = frames->getWritePointer (0);
    auto* right = frames->getWritePointer (1);
    for (int i = 0; i < wavetableSize; ++i)
        left[i] = (float) table[i] * (1.0f / 32768.0f);
    // The right channel is the left one turned by half: two runs of it, without a division a frame.
    const int turn = rightChannelSource (0, wavetableSize);
    std::copy (left + turn, left + wavetableSize, right);
    std::copy (left, left + turn, right + (wavetableSize - turn));
    // The guard frames past the table are zeroed in both channels.
    for (int i = wavetableSize; i < frames->getNumSamples(); ++i)
        left[i] = right[i] = 0.0f;
    return new VekSamplerSound (name, std::move (frames), wavetableSize, notes, note, sampleRate, attackTime, releaseTime, true);
}

// Scales the sample to the full 32-bit range, clamping at ±1, and keeps the top 16 bits by an
// arithmetic shift: 0.5 gives 1073741824 >> 16 = 16384, 1.0 gives 32767 and -1.0 gives -32768.
std::int16_t VekWavetable::toSixteenBits (float sample)
{
    const double value = sample;
    const int fixed = value <= -1.0 ? INT_MIN : value >= 1.0 ? INT_MAX : juce::roundToInt (INT_MAX * value);
    return (std::int16_t) (fixed >> 16);
}

// Only the bins where a partial's Gaussian profile is non-zero are visited; the sum is the same
// as over every bin, because every other bin adds exactly zero.
void VekWavetable::padsynthExtendedAlgorithm (Workspace& space, int size, int rate, double frequency, double bandwidthCents,
                                              double scale, double factor, int count, const std::vector<float>& amplitudes,
                                              VekCRandom& random, std::vector<float>& out) const
{
    auto& binAmplitudes = space.binAmplitudes;
    const int half = size / 2;
    binAmplitudes.assign ((size_t) half, 0.0f);

    // Index 0 is never played; partial h takes amplitudes[h] at relative frequency r.
    for (int h = 1; h < count; ++h)
    {
        const double r = computeRelativeFrequency (h, factor);
        // The bandwidth in Hz grows with r raised to scale; bwi is half that width and fi is the
        // centre, both as fractions of the sample rate. Example: 440 Hz, 50 cents, r = 1 and 44100
        // Hz give about 12.9 Hz, so bwi ≈ 0.000146.
        const double bwHz = (std::pow (2.0, bandwidthCents / 1200.0) - 1.0) * frequency * std::pow (r, scale);
        const double bwi = bwHz / (2.0 * rate);
        const double fi = frequency * r / rate;
        // Beyond fi ± reach the profile is zero, so only bins in that span are visited. first and
        // last are widened by one and two bins against rounding and clamped to 0..half. In the
        // example the span runs about ±147 bins around bin 2615.5 of 262144.
        const double reach = bwi * std::sqrt (profileLimit);
        const int first = juce::jlimit (0, half, (int) std::floor ((fi - reach) * size) - 1);
        const int last = juce::jlimit (0, half, (int) std::ceil ((fi + reach) * size) + 2);
        // Bin i sits at i / size of the sample rate, and overlapping partials add up.
        for (int i = first; i < last; ++i)
            binAmplitudes[(size_t) i] += (float) (profile ((double) i / size - fi, bwi) * amplitudes[(size_t) h]);
    }
    fillSpectrum (space, size, random);
    out.resize ((size_t) size);
    if (isCancelled())
        return; // the caller leaves this sound out
    // Inverse real FFT from half+1 interleaved complex bins to size real samples, using the
    // workspace's plan for this size.
    kiss_fftri (space.fft, reinterpret_cast<const kiss_fft_cpx*> (space.frequencyDomain.data()), out.data());
    normalize (out);
}

void VekWavetable::Workspace::prepareInverseFFT (int size)
{
    // The plan is rebuilt only when the size changes, so a thread making several sounds of one
    // size allocates it once. A failed allocation throws, and createSamplerSounds passes the
    // exception on to its caller.
    if (fft != nullptr && fftSize == size)
        return;
    if (fft != nullptr)
        kiss_fftr_free (fft);
    fft = kiss_fftr_alloc (size, 1, nullptr, nullptr);
    if (fft == nullptr)
        throw std::bad_alloc();
    fftSize = size;
    numBins = size / 2 + 1;
    // Interleaved real and imaginary parts for size/2 + 1 bins, the layout kiss_fftri reads.
    frequencyDomain.assign ((size_t) numBins * 2, 0.0f);
}

void VekWavetable::fillSpectrum (Workspace& space, int size, VekCRandom& random)
{
    space.prepareInverseFFT (size);
    auto& frequencyDomain = space.frequencyDomain;
    const auto& binAmplitudes = space.binAmplitudes;
    const int half = size / 2;
    for (int i = 0; i < half; ++i)
    {
        // The number is taken before the zero check, so every bin below half uses exactly one,
        // matching the discard in createSamplerSounds.
        const auto number = random.next();
        const float a = binAmplitudes[(size_t) i];
        if (a == 0.0f)
        {
            frequencyDomain[(size_t) i * 2] = frequencyDomain[(size_t) i * 2 + 1] = 0.0f;
            continue;
        }
        // Scales the number into a phase angle; the bin becomes a complex value of magnitude a at
        // that angle.
        const auto phase = (float) (number * (1.0 / 2147483648.0) * 2.0 * juce::MathConstants<double>::pi);
        frequencyDomain[(size_t) i * 2] = a * std::cos (phase);
        frequencyDomain[(size_t) i * 2 + 1] = a * std::sin (phase);
    }
    // Every bin, this top one included, is written on each call, so nothing carries over from the
    // previous sound in a reused workspace.
    frequencyDomain[(size_t) half * 2] = frequencyDomain[(size_t) half * 2 + 1] = 0.0f;
}

void VekWavetable::normalize (std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max (peak, std::abs (s));
    // The floor keeps an all-zero table from a division by zero, and such a table stays zero.
    // Afterwards the peak magnitude is 1/1.4142 ≈ 0.707.
    peak = std::max (peak, 0.00001f);
    for (auto& s : samples)
        s /= 1.4142f * peak;
}
