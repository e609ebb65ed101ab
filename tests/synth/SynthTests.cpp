#include "synth/VekSynthModule.h"
#include "synth/VekWavetable.h"
#include "synth/VekSampleGroups.h"
#include "synth/VekSoundTables.h"
#include "SynthResources.h"
#include "InstrumentFixture.h"
#include "AudioAnalysis.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace
{
    /** Renders `seconds` of one held note through a synth of its own. */
    juce::AudioBuffer<float> renderNote (int note, double sampleRate, int samples)
    {
        VekSynth synth;
        synth.setCurrentPlaybackSampleRate (sampleRate);
        juce::AudioBuffer<float> audio (2, samples);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        synth.renderNextBlock (audio, midi, 0, samples);
        return audio;
    }
}

TEST (Synth, TheBuiltInBankHasOneSampleAnOctave)
{
    const auto builtIn = VekBuiltInSounds::share();
    const auto& sounds = builtIn->waitForSounds();
    ASSERT_EQ (sounds.size(), 10);
    const int roots[] = { 69, 81, 93, 105, 117, 57, 45, 33, 21, 9 };
    for (int i = 0; i < 10; ++i)
    {
        auto* sound = dynamic_cast<VekSamplerSound*> (sounds[i].get());
        ASSERT_NE (sound, nullptr);
        EXPECT_EQ (sound->getMidiRootNote(), roots[i]);
        EXPECT_TRUE (sound->getLoop());
        EXPECT_EQ (sound->getLength(), 262144);
        EXPECT_EQ (sound->getAttackSamples(), juce::roundToInt (0.0005 * 44100));
        EXPECT_EQ (sound->getReleaseSamples(), juce::roundToInt (0.7 * 44100));
    }
    bool covered[128] = {};
    for (auto* s : sounds)
        for (int n = 0; n < 128; ++n)
            covered[n] = covered[n] || s->appliesToNote (n);
    for (int n : { 0, 1, 2, 123, 127 })
        EXPECT_FALSE (covered[n]) << n;
    for (int n = 3; n <= 122; ++n)
        EXPECT_TRUE (covered[n]) << n;

    VekSynth a, b;
    EXPECT_EQ (a.getNumSounds(), 0) << "a synth takes the sounds when it is prepared";
    a.setCurrentPlaybackSampleRate (48000.0);
    b.setCurrentPlaybackSampleRate (44100.0);
    EXPECT_EQ (a.getSound (0).get(), b.getSound (0).get()) << "instances share the generated samples";
    EXPECT_EQ (a.getNumVoices(), 64);
}

TEST (Synth, NotesSoundAtTheirPitch)
{
    const double rate = 48000.0;
    const int n = 1 << 17;
    for (int note : { 45, 60, 81 })
    {
        SCOPED_TRACE (note);
        const auto audio = renderNote (note, rate, n);
        const double expected = frequencyOfNote (note);
        const double found = Spectrum (audio.getReadPointer (0), n, rate).peakFrequency (expected * 0.95, expected * 1.05);
        EXPECT_NEAR (centsBetween (found, expected), 0.0, 5.0) << "found " << found << " Hz";
    }
}

TEST (Synth, AVoicePicksTheNearestOctaveSample)
{
    VekSynth synth;
    synth.setCurrentPlaybackSampleRate (48000.0);
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 63, 1.0f), 0);
    synth.renderNextBlock (audio, midi, 0, 64);
    auto* voice = dynamic_cast<VekSamplerVoice*> (synth.getVoice (0));
    ASSERT_NE (voice, nullptr);
    auto* sound = dynamic_cast<VekSamplerSound*> (voice->getCurrentlyPlayingSound().get());
    ASSERT_NE (sound, nullptr);
    EXPECT_EQ (sound->getMidiRootNote(), 69);
    EXPECT_NEAR (voice->getPitchRatio(), std::pow (2.0, -6.0 / 12.0) * 44100.0 / 48000.0, 1e-9);
}

TEST (Synth, GainDomainAndItsRamp)
{
    VekSynthDomainSet set;
    auto* gain = set.getGainDomain();
    ASSERT_EQ (gain->getValues().size(), 78u);
    EXPECT_EQ (gain->getValues()[0]->getDisplayValue(), L"-oo dB");
    EXPECT_EQ (gain->getValues()[1]->getDisplayValue(), L"-38.0 dB");
    EXPECT_EQ (gain->getValues()[77]->getDisplayValue(), L"0.0 dB");
    EXPECT_EQ (gain->getDefault()->getDisplayValue(), L"-4.0 dB");
    EXPECT_EQ (gain->getDefault()->getIndex(), 69);
    EXPECT_DOUBLE_EQ (gain->getValues()[77]->getPluginValue(), 1.0);
    EXPECT_EQ (gain->getControlType(), ControlRotary);

    Instrument instrument;
    auto& synth = instrument.synth();
    auto* parameter = synth.getGainParameter();
    parameter->setValue (gain->getValues().size() > 0 ? parameter->getDomain()->getValues()[77] : nullptr, 0, false, false);
    EXPECT_FLOAT_EQ (synth.calculateNewTargetGain(), 0.65f);

    // The ramp: the same note rendered with gain 1 and with a ramp differ by the ramp, sample by sample.
    auto render = [&] (float from, float to)
    {
        VekSynth s;
        s.setCurrentPlaybackSampleRate (48000.0);
        juce::AudioBuffer<float> audio (2, 480);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), 0);
        synth.renderSynth (s, audio, midi, from, to, false);
        return audio;
    };
    const float from = (float) std::pow (10.0, -4.0 / 20.0) * 0.65f, to = 0.65f;
    const auto plain = render (1.0f, 1.0f);
    const auto ramped = render (from, to);
    int compared = 0;
    for (int i = 40; i < 480; i += 37)
    {
        if (std::abs (plain.getSample (0, i)) > 1e-3f)
        {
            EXPECT_NEAR (ramped.getSample (0, i) / plain.getSample (0, i), from + (to - from) * i / 480.0f, 1e-3f) << i;
            ++compared;
        }
    }
    EXPECT_EQ (compared, 12) << "the note sounds at every sample looked at (40, 77, ... 447)";
}

TEST (Synth, SilenceCarriesOneTinySample)
{
    Instrument instrument;
    auto* gain = instrument.synth().getGainParameter();
    gain->setValue (gain->getDomain()->getValues()[0], 0, false, false);
    juce::AudioBuffer<float> audio (2, 480);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    VekSynth synth;
    synth.setCurrentPlaybackSampleRate (48000.0);
    instrument.synth().renderSynth (synth, audio, midi, 0.0f, 0.0f, false);
    EXPECT_FLOAT_EQ (audio.getSample (0, 0), 0.0001f);
    float rest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = ch == 0 ? 1 : 0; i < 480; ++i)
            rest = std::max (rest, std::abs (audio.getSample (ch, i)));
    EXPECT_EQ (rest, 0.0f);
}

TEST (Synth, BrokenSoundBanksAddNothing)
{
    auto zipOf = [] (std::vector<std::pair<juce::String, std::string>> entries)
    {
        juce::ZipFile::Builder builder;
        for (auto& [name, text] : entries)
            // Moved in, not copied: JUCE's copy of an empty block hands memcpy a null pointer.
            builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (text.data(), text.size())), 0, name, juce::Time (2022, 0, 1, 0, 0));
        auto out = std::make_unique<juce::MemoryOutputStream>();
        builder.writeToStream (*out, nullptr);
        return juce::MemoryBlock (out->getData(), out->getDataSize());
    };
    struct Case { const char* label; juce::MemoryBlock bank; };
    const Case cases[] = {
        { "not a zip", juce::MemoryBlock ("nothing", 7) },
        { "not XML", zipOf ({ { "bank.xml", "this is not xml" } }) },
        { "wrong root", zipOf ({ { "bank.xml", "<notABank type=\"wavetable\"/>" } }) },
        { "unknown type", zipOf ({ { "bank.xml", "<soundBank type=\"granular\"/>" } }) },
        { "unreadable WAV", zipOf ({ { "bank.xml", "<soundBank type=\"sampler\"><sounds><sound rootMidiNote=\"60\"/></sounds></soundBank>" }, { "a.wav", "RIFF nonsense" } }) },
        { "sampler without its WAV", zipOf ({ { "bank.xml", "<soundBank><sounds><sound rootMidiNote=\"60\"/></sounds></soundBank>" } }) },
        { "harmonics out of range", zipOf ({ { "bank.xml", "<soundBank type=\"wavetable\"><wavetables><wavetable numberOfHarmonics=\"2\" rootMidiNote=\"60\"><harmonics><harmonic number=\"-4\" amplitude=\"1\"/><harmonic number=\"9\" amplitude=\"1\"/></harmonics></wavetable></wavetables></soundBank>" } }) },
        { "no harmonics", zipOf ({ { "bank.xml", "<soundBank type=\"wavetable\"><wavetables><wavetable numberOfHarmonics=\"0\"/></wavetables></soundBank>" } }) },
        { "processing instruction before text", zipOf ({ { "bank.xml", "<?xml version=\"1.0\"?><soundBank type=\"wavetable\"><?p?>t</soundBank>" } }) },
        { "empty description", zipOf ({ { "bank.xml", "" } }) },
        { "malformed UTF-8", zipOf ({ { "bank.xml", "<soundBank type=\"wavetable\"><wavetables>\xca" } }) },
        { "absurd harmonic count", zipOf ({ { "bank.xml", "<soundBank type=\"wavetable\"><wavetables><wavetable numberOfHarmonics=\"-7\"/></wavetables></soundBank>" } }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::MemoryInputStream stream (c.bank, false);
        juce::ReferenceCountedArray<juce::SynthesiserSound> sounds;
        VekSynth::loadSoundBank (stream, sounds);
        // Harmonics out of range leave an all-zero spectrum: a silent sound at most, never a crash.
        if (juce::String (c.label) != "harmonics out of range")
        {
            EXPECT_EQ (sounds.size(), 0);
        }
    }
}

namespace
{
    /** A sound made from given samples, through the same WAV path the banks use. */
    juce::ReferenceCountedObjectPtr<VekSamplerSound> soundFrom (const std::vector<float>& samples, double attack, double release, bool loop)
    {
        juce::AudioBuffer<float> buffer (1, (int) samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            buffer.setSample (0, (int) i, samples[i]);
        juce::MemoryBlock bytes;
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), 1000.0, 1, 32, {}, 0));
            writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        }
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::MemoryInputStream (bytes, false), true));
        juce::BigInteger notes;
        notes.setRange (0, 128, true);
        return new VekSamplerSound ("test", *reader, notes, 69, attack, release, 0.0, loop);
    }

    std::vector<float> play (VekSamplerSound* sound, int samples, int releaseAt = -1)
    {
        juce::Synthesiser synth;
        synth.setMinimumRenderingSubdivisionSize (1, true);
        synth.addVoice (new VekSamplerVoice());
        synth.addSound (sound);
        synth.setCurrentPlaybackSampleRate (1000.0);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), 0);
        if (releaseAt >= 0)
            midi.addEvent (juce::MidiMessage::noteOff (1, 69), releaseAt);
        juce::AudioBuffer<float> out (1, samples);
        out.clear();
        synth.renderNextBlock (out, midi, 0, samples);
        return std::vector<float> (out.getReadPointer (0), out.getReadPointer (0) + samples);
    }
}

TEST (Synth, VoicesRampInReleaseOutAndLoop)
{
    const std::vector<float> ones (8, 1.0f);
    // Attack of 4 samples at 1 kHz: levels 0, 0.25, 0.5, 0.75, then full.
    auto attack = play (soundFrom (ones, 0.004, 0.0, true).get(), 6);
    EXPECT_NEAR (attack[0], 0.0f, 1e-6f);
    EXPECT_NEAR (attack[2], 0.5f, 1e-6f);
    EXPECT_NEAR (attack[5], 1.0f, 1e-6f);

    // Release of 2 samples: the first at level 1; at the second the level reaches 0 and the voice
    // stops without writing it.
    auto release = play (soundFrom (ones, 0.0, 0.002, true).get(), 8, 3);
    EXPECT_NEAR (release[2], 1.0f, 1e-6f);
    EXPECT_NEAR (release[3], 1.0f, 1e-6f);
    EXPECT_EQ (release[4], 0.0f);
    EXPECT_EQ (release[5], 0.0f);

    // Without a release the note-off ends the note at once instead of leaving it sounding.
    auto noRelease = play (soundFrom (ones, 0.0, 0.0, true).get(), 8, 3);
    EXPECT_NEAR (noRelease[2], 1.0f, 1e-6f);
    EXPECT_EQ (noRelease[3], 0.0f);
    EXPECT_EQ (noRelease[7], 0.0f);

    // A ramp that loops: after passing its length the position starts again at 0.
    std::vector<float> ramp;
    for (int i = 0; i < 8; ++i)
        ramp.push_back ((float) i / 8.0f);
    auto looped = play (soundFrom (ramp, 0.0, 0.0, true).get(), 12);
    EXPECT_NEAR (looped[9], 0.0f, 1e-6f) << "position 9 is past the length of 8: back to 0";
    auto once = play (soundFrom (ramp, 0.0, 0.0, false).get(), 12);
    EXPECT_EQ (once[10], 0.0f) << "without a loop the voice stops";
}

// The spectrum loop visits only the bins a partial reaches, and takes a sine and cosine only where
// there is an amplitude; the table must be the same as with every bin visited, from the C
// library's own random numbers.
TEST (Synth, TheSparseSpectrumGivesTheSameTable)
{
    const int size = 1 << 14, rate = 44100;
    const std::vector<float> amplitudes { 1.0f, 0.95f, 0.9f, 0.8f, 0.65f, 0.45f, 0.15f };
    const double f = 110.0, cents = 10.0;

    VekWavetable wavetable;
    std::vector<float> sparse ((size_t) size);
    VekCRandom random (7);
    wavetable.padsynthExtendedAlgorithm (size, rate, f, cents, 1.0, 0.0, (int) amplitudes.size(), amplitudes, random, sparse);

    // Every bin, straight from the definition.
    std::vector<float> amplitude ((size_t) size / 2, 0.0f);
    for (int h = 1; h < (int) amplitudes.size(); ++h)
    {
        const double r = VekWavetable::computeRelativeFrequency (h, 0.0);
        const double bwi = (std::pow (2.0, cents / 1200.0) - 1.0) * f * r / (2.0 * rate);
        for (int i = 0; i < size / 2; ++i)
            amplitude[(size_t) i] += (float) (VekWavetable::profile ((double) i / size - f * r / rate, bwi) * amplitudes[(size_t) h]);
    }
    std::srand (7);
    std::vector<float> phase ((size_t) size / 2);
    for (auto& p : phase)
        p = (float) (std::rand() * (1.0 / 2147483648.0) * 2.0 * juce::MathConstants<double>::pi);
    std::vector<kiss_fft_cpx> bins ((size_t) size / 2 + 1, kiss_fft_cpx { 0.0f, 0.0f });
    for (int i = 0; i < size / 2; ++i)
        bins[(size_t) i] = { amplitude[(size_t) i] * std::cos (phase[(size_t) i]), amplitude[(size_t) i] * std::sin (phase[(size_t) i]) };
    std::vector<float> full ((size_t) size);
    auto* fft = kiss_fftr_alloc (size, 1, nullptr, nullptr);
    kiss_fftri (fft, bins.data(), full.data());
    kiss_fftr_free (fft);
    float peak = 0.0f;
    for (float s : full)
        peak = std::max (peak, std::abs (s));
    for (auto& s : full)
        s /= 1.4142f * peak;

    for (int i = 0; i < size; i += 97)
        ASSERT_EQ (sparse[(size_t) i], full[(size_t) i]) << i;
}

TEST (Synth, WhatAFileHoldsIsBoundedBeforeItSounds)
{
    // Float files can carry NaN, infinity and absurd values; envelopes can ask for any time.
    const float inf = std::numeric_limits<float>::infinity();
    auto sound = soundFrom ({ 0.5f, std::nanf (""), inf, -inf, 1.0e30f, -3.0f, -0.25f, 0.0f }, 1.0e300, std::nan (""), false);
    const auto* data = sound->getAudioData();
    ASSERT_NE (data, nullptr);
    const std::vector<float> expected { 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, -1.0f, -0.25f, 0.0f };
    for (int i = 0; i < (int) expected.size(); ++i)
        EXPECT_EQ (data->getSample (0, i), expected[(size_t) i]) << "sample " << i;
    EXPECT_EQ (sound->getAttackSamples(), juce::roundToInt (VekSamplerSound::maxEnvelopeSeconds * 1000.0));
    EXPECT_EQ (sound->getReleaseSamples(), 0);
    for (float s : play (sound.get(), 64))
        EXPECT_TRUE (std::isfinite (s));

    // A header that claims more frames than the file holds: only what the bytes can hold is kept.
    juce::MemoryBlock bytes;
    {
        juce::AudioBuffer<float> long_ (1, 100000);
        long_.clear();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), 1000.0, 1, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (long_, 0, long_.getNumSamples());
    }
    bytes.setSize (4000);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::MemoryInputStream (bytes, false), true));
    ASSERT_NE (reader, nullptr);
    juce::BigInteger notes;
    notes.setRange (0, 128, true);
    VekSamplerSound cut ("cut", *reader, notes, 69, 0.0, 0.0, 0.0, false);
    EXPECT_GT (reader->lengthInSamples, 99999);
    EXPECT_LE (cut.getLength(), 1000);
}

namespace
{
    /** FNV-1a over a sound's frames, both channels and the silent guard frames after the end. */
    std::uint64_t fingerprint (const VekSamplerSound& sound)
    {
        std::uint64_t hash = 14695981039346656037ull;
        const auto& data = *sound.getAudioData();
        for (int ch = 0; ch < data.getNumChannels(); ++ch)
            for (int i = 0; i < data.getNumSamples(); ++i)
            {
                std::uint32_t bits;
                const float sample = data.getSample (ch, i);
                std::memcpy (&bits, &sample, sizeof bits);
                for (int b = 0; b < 4; ++b)
                    hash = (hash ^ ((bits >> (8 * b)) & 0xffu)) * 1099511628211ull;
            }
        return hash;
    }
}

// The built-in sound is generated when the program is built and read from its tables at start;
// that, and generating a bank's sound on any number of threads, must make the very same samples.
// The fingerprints were taken from the first generator, which made every table at start-up
// through a 16-bit WAV file in memory.
TEST (Synth, TheGeneratedSamplesStayTheSameSampleForSample)
{
    struct Expected { int root; std::uint64_t fingerprint; };
    const Expected expected[] = {
        { 69, 0x03d61a24dca59975ull }, { 81, 0x9f6aa67fd3873779ull }, { 93, 0x5603d2cd42a54d89ull },
        { 105, 0x1ee23715b59ad401ull }, { 117, 0x4589b3b5abf03011ull }, { 57, 0x1094e1e2b4324b95ull },
        { 45, 0xab398f2eabe927c9ull }, { 33, 0xa5f41bf59adf287dull }, { 21, 0x9642a2c7b030ea79ull },
        { 9, 0xcb02038aec842a11ull },
    };
    std::rand(); // the host's own use of the C library's random numbers must not change the sound

    auto check = [&] (const juce::ReferenceCountedArray<juce::SynthesiserSound>& sounds)
    {
        ASSERT_EQ (sounds.size(), (int) std::size (expected));
        for (int i = 0; i < sounds.size(); ++i)
        {
            auto* sound = dynamic_cast<VekSamplerSound*> (sounds[i].get());
            ASSERT_NE (sound, nullptr);
            ASSERT_NE (sound->getAudioData(), nullptr);
            EXPECT_EQ (sound->getMidiRootNote(), expected[i].root);
            EXPECT_EQ (sound->getAudioData()->getNumChannels(), 2);
            EXPECT_EQ (sound->getAudioData()->getNumSamples(), sound->getLength() + 4) << "four silent guard frames for interpolation";
            EXPECT_EQ (fingerprint (*sound), expected[i].fingerprint) << "root " << expected[i].root;
        }
    };
    {
        SCOPED_TRACE ("the process's shared sound, from the tables the build made");
        const auto builtIn = VekBuiltInSounds::share();
        check (builtIn->waitForSounds());
    }
    // The octaves are made side by side; one thread, or a number that does not divide them, makes the same.
    for (int threads : { 1, 3 })
    {
        SCOPED_TRACE (std::to_string (threads) + " threads");
        juce::MemoryInputStream stream (VekResourcesSynth::default_sbk, (size_t) VekResourcesSynth::default_sbkSize, false);
        juce::ReferenceCountedArray<juce::SynthesiserSound> made;
        const std::atomic<int> threadCount { threads };
        VekSynth::loadSoundBank (stream, made, nullptr, &threadCount);
        check (made);
    }
}

// The built-in sound is made in the background from the first synth on; a synth takes it when
// it is prepared. Whatever the timing, the first block of a new synth sounds every note it plays.
TEST (Synth, EveryNoteSoundsInTheFirstBlockOfANewSynth)
{
    for (int firstNote : { 3, 63 }) // 120 notes with a sound, in two chords of 60 (64 voices)
    {
        VekSynth synth;
        synth.setCurrentPlaybackSampleRate (48000.0);
        juce::AudioBuffer<float> audio (2, 256);
        audio.clear();
        juce::MidiBuffer midi;
        for (int note = firstNote; note < firstNote + 60; ++note)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        synth.renderNextBlock (audio, midi, 0, 256);

        // Each voice again on a block of its own: each note is heard, not just the sum.
        std::set<int> heard;
        for (int v = 0; v < synth.getNumVoices(); ++v)
        {
            auto* voice = synth.getVoice (v);
            if (! voice->isVoiceActive())
                continue;
            juce::AudioBuffer<float> alone (2, 256);
            alone.clear();
            voice->renderNextBlock (alone, 0, 256);
            if (alone.getMagnitude (0, 256) > 0.001f)
                heard.insert (voice->getCurrentlyPlayingNote());
        }
        EXPECT_EQ ((int) heard.size(), 60) << "from note " << firstNote;
        EXPECT_GT (audio.getMagnitude (0, 256), 0.01f);
    }
}

namespace
{
    /** A sound of `length` frames of noise (one or two channels) that plays every note, rooted at 69. */
    juce::ReferenceCountedObjectPtr<VekSamplerSound> noiseSound (int channels, int length, double attack, double release, bool loop)
    {
        auto frames = std::make_unique<juce::AudioBuffer<float>> (channels, length + VekSamplerSound::guardFrames);
        frames->clear();
        juce::Random random (channels * 1000 + length);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                frames->setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
        juce::BigInteger notes;
        notes.setRange (0, 128, true);
        return new VekSamplerSound ("noise", std::move (frames), length, notes, 69, 1000.0, attack, release, loop);
    }
}

// The voice renders sixteen or eight samples at a time where its position and release advance by
// exact steps (on processors that can), and four at a time where it can otherwise. A voice given one
// sample per call never can, so it shows what the samples must be, to the bit: across attacks,
// releases, loop ends and ends of one-shot sounds that fall anywhere among four or eight samples,
// long releases whose level crosses powers of two, positions that cross them, mono and stereo in
// and out.
TEST (Synth, SamplesInGroupsAreTheSamplesOfOneAtATime)
{
    struct Case { const char* what; int soundChannels, soundLength, outputChannels, note; double attack, release; bool loop; int noteOff, start, samples; };
    const Case cases[] = {
        { "stereo, a little sharp", 2, 37, 2, 70, 0.0131, 0.0217, true, 150, 0, 400 },
        { "a mono sound an octave down", 1, 37, 2, 57, 0.0093, 0.0411, true, 203, 0, 400 },
        { "to a mono output", 2, 37, 1, 75, 0.0057, 0.0129, true, 97, 0, 300 },
        { "a one-shot sound ends among four", 2, 37, 2, 64, 0.0, 0.05, false, -1, 0, 300 },
        { "far above the root: the loop ends every few samples", 2, 37, 2, 101, 0.0, 0.0333, true, 120, 0, 300 },
        { "from an odd start, an odd count", 2, 37, 2, 66, 0.0211, 0.0177, true, 181, 3, 397 },
        { "no envelope at all", 1, 37, 1, 72, 0.0, 0.0, true, 250, 1, 299 },
        { "a long release down through powers of two", 2, 3001, 2, 68, 0.0031, 2.3, true, 1700, 0, 4000 },
        { "a step between one frame and two, to mono", 2, 2500, 1, 80, 0.0, 1.1, true, 900, 5, 2100 },
        { "a step beyond two frames", 1, 2500, 2, 87, 0.0, 0.9, true, 700, 0, 1600 },
        { "slower than the sound's rate, a one-shot end", 2, 700, 2, 60, 0.0, 0.4, false, -1, 0, 1300 },
    };
    for (const auto& c : cases)
    for (int shift = 0; shift < 4; ++shift) // every place among four for the attack's and the release's ends
    for (const int widestGroup : { 4, 8, 16 })
    {
        if (widestGroup > juce::jmax (4, VekSampleGroups::widestAvailable()))
            continue; // this processor cannot
        SCOPED_TRACE (std::string (c.what) + ", shifted by " + std::to_string (shift) + ", at most " + std::to_string (widestGroup) + " at a time");
        auto render = [&] (bool oneAtATime)
        {
            juce::Synthesiser synth;
            synth.setMinimumRenderingSubdivisionSize (1, true); // the note-off at its own sample either way
            auto* voice = new VekSamplerVoice();
            voice->setWidestGroup (widestGroup);
            synth.addVoice (voice);
            synth.addSound (noiseSound (c.soundChannels, c.soundLength, c.attack * (1.0 + 0.11 * shift), c.release, c.loop).get());
            synth.setCurrentPlaybackSampleRate (1000.0);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, c.note, 0.7f), c.start);
            if (c.noteOff >= 0)
                midi.addEvent (juce::MidiMessage::noteOff (1, c.note), c.start + c.noteOff + shift);
            juce::AudioBuffer<float> out (c.outputChannels, c.start + c.samples);
            out.clear();
            if (oneAtATime)
                for (int i = c.start; i < c.start + c.samples; ++i)
                {
                    juce::MidiBuffer now; // a block's buffer holds that block's events only
                    now.addEvents (midi, i, 1, 0);
                    synth.renderNextBlock (out, now, i, 1);
                }
            else
                synth.renderNextBlock (out, midi, c.start, c.samples);
            return out;
        };
        const auto expected = render (true), actual = render (false);
        bool sounded = false;
        for (int ch = 0; ch < c.outputChannels; ++ch)
            for (int i = 0; i < expected.getNumSamples(); ++i)
            {
                sounded = sounded || expected.getSample (ch, i) != 0.0f;
                ASSERT_EQ (std::memcmp (expected.getReadPointer (ch, i), actual.getReadPointer (ch, i), sizeof (float)), 0)
                    << "channel " << ch << ", sample " << i << ": " << expected.getSample (ch, i) << " one at a time, "
                    << actual.getSample (ch, i) << " in groups";
            }
        EXPECT_TRUE (sounded);
    }
}

// The tables give back the sounds they were written from. Tables that end too soon or do not fit
// end the reading with the sounds before them, without reading past their end; a sound that its
// table would not give back is not written.
TEST (Synth, SoundTablesGiveTheirSoundsBackAndStopAtTheFirstFault)
{
    VekWavetable wavetable;
    wavetable.setWavetableSize (64);
    VekSoundTables::Sounds sounds;
    for (int note : { 40, 100 })
    {
        std::vector<std::int16_t> table (64);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = (std::int16_t) ((int) i * 1021 * note - 32768);
        sounds.add (wavetable.createSoundFromTable (note, table.data()));
    }
    juce::MemoryBlock tables;
    ASSERT_TRUE (VekSoundTables::write (sounds, tables));
    ASSERT_EQ ((int) tables.getSize(), 4 + 2 * (8 + 64 * 2));

    auto readBack = [&] (const juce::MemoryBlock& bytes)
    {
        VekSoundTables::Sounds read;
        VekSoundTables::read (bytes.getData(), bytes.getSize(), wavetable, read);
        return read;
    };
    const auto whole = readBack (tables);
    ASSERT_EQ (whole.size(), 2);
    for (int i = 0; i < 2; ++i)
    {
        auto* expected = dynamic_cast<VekSamplerSound*> (sounds[i].get());
        auto* actual = dynamic_cast<VekSamplerSound*> (whole[i].get());
        ASSERT_NE (actual, nullptr);
        EXPECT_EQ (actual->getMidiRootNote(), expected->getMidiRootNote());
        EXPECT_EQ (actual->getNotes(), expected->getNotes());
        EXPECT_EQ (fingerprint (*actual), fingerprint (*expected));
    }

    auto cut = [&] (size_t keptBytes) { return juce::MemoryBlock (tables.getData(), keptBytes); };
    auto withInt = [&] (size_t at, int value)
    {
        juce::MemoryBlock bytes (tables);
        const auto little = juce::ByteOrder::swapIfBigEndian ((juce::uint32) value);
        bytes.copyFrom (&little, (int) at, sizeof little);
        return bytes;
    };
    const size_t second = 4 + 8 + 64 * 2;
    struct Case { const char* what; juce::MemoryBlock bytes; int sounds; };
    const Case cases[] = {
        { "nothing", cut (0), 0 },
        { "a count alone", cut (4), 0 },
        { "the second table cut short", cut (tables.getSize() - 1), 1 },
        { "the second table's header alone", cut (second + 8), 1 },
        { "a note beyond 127", withInt (second, 128), 1 },
        { "a length other than the wavetable's", withInt (8, 32), 0 },
        { "a count beyond the tables", withInt (0, 1000), 2 },
        { "a negative count", withInt (0, -1), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readBack (c.bytes).size(), c.sounds) << c.what;

    // Sounds a table would not give back.
    auto sixteenBitSound = [] (int channels, bool rightHalfAPeriodLater, bool loop)
    {
        auto frames = std::make_unique<juce::AudioBuffer<float>> (channels, 64 + VekSamplerSound::guardFrames);
        frames->clear();
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 64; ++i)
                frames->setSample (ch, i, (float) (((ch == 1 && rightHalfAPeriodLater ? (i + 32) % 64 : i) * 517) % 4096 - 2048) / 32768.0f);
        juce::BigInteger notes;
        notes.setRange (0, 128, true);
        return juce::SynthesiserSound::Ptr (new VekSamplerSound ("t", std::move (frames), 64, notes, 69, 44100.0, 0.0, 0.1, loop));
    };
    struct Unwritten { const char* what; juce::SynthesiserSound::Ptr sound; };
    const Unwritten unwritten[] = {
        { "samples between 16-bit values", noiseSound (2, 64, 0.0, 0.0, true).get() },
        { "one channel", sixteenBitSound (1, false, true) },
        { "a right channel other than the left half a period later", sixteenBitSound (2, false, true) },
        { "a sound that does not loop", sixteenBitSound (2, true, false) },
    };
    VekSoundTables::Sounds writable;
    writable.add (sixteenBitSound (2, true, true));
    juce::MemoryBlock written;
    EXPECT_TRUE (VekSoundTables::write (writable, written)) << "the sound the others differ from";
    for (const auto& u : unwritten)
    {
        VekSoundTables::Sounds one;
        one.add (u.sound);
        juce::MemoryBlock untouched ("kept", 4);
        EXPECT_FALSE (VekSoundTables::write (one, untouched)) << u.what;
        EXPECT_EQ (untouched, juce::MemoryBlock ("kept", 4)) << u.what;
    }
}
