#include "VekSamplerSound.h"
#include "VekSampleGroups.h"
#include "VekFourSamples.h"
#include <cmath>

VekSamplerSound::VekSamplerSound (const juce::String& soundName, juce::AudioFormatReader& source, const juce::BigInteger& midiNotes,
                                  int rootNote, double attackSeconds, double releaseSeconds, double maxSeconds, bool shouldLoop)
    : name (soundName), sourceSampleRate (source.sampleRate), notes (midiNotes), midiRootNote (rootNote), loop (shouldLoop)
{
    if (! (sourceSampleRate > 0.0 && sourceSampleRate <= maxSampleRate) || source.lengthInSamples <= 0)
        return;

    // A file's header may claim any length: read no more frames than its bytes can hold.
    juce::int64 frames = juce::jmin (source.lengthInSamples, (juce::int64) maxFrames);
    if (source.input != nullptr && source.input->getTotalLength() >= 0)
    {
        const auto bytesPerFrame = (juce::int64) juce::jmax (1u, source.numChannels * source.bitsPerSample / 8u);
        frames = juce::jmin (frames, source.input->getTotalLength() / bytesPerFrame);
    }
    if (maxSeconds > 0.0 && sourceSampleRate * maxSeconds < (double) frames)
        frames = (juce::int64) (sourceSampleRate * maxSeconds);
    if (frames <= 0)
        return;
    length = (int) frames;

    data = std::make_unique<juce::AudioBuffer<float>> (juce::jmin (2, (int) source.numChannels), length + guardFrames);
    data->clear();
    source.read (data.get(), 0, length + guardFrames, 0, true, true);
    // Float files can hold anything; what reaches the voices is a finite sample within full scale.
    for (int ch = 0; ch < data->getNumChannels(); ++ch)
    {
        auto* samples = data->getWritePointer (ch);
        for (int i = 0; i < data->getNumSamples(); ++i)
            samples[i] = std::isfinite (samples[i]) ? juce::jlimit (-1.0f, 1.0f, samples[i]) : 0.0f;
    }
    setEnvelope (attackSeconds, releaseSeconds);
}

VekSamplerSound::VekSamplerSound (const juce::String& soundName, std::unique_ptr<juce::AudioBuffer<float>> frames, int frameCount,
                                  const juce::BigInteger& midiNotes, int rootNote, double sampleRate, double attackSeconds,
                                  double releaseSeconds, bool shouldLoop)
    : name (soundName), data (std::move (frames)), sourceSampleRate (sampleRate), notes (midiNotes), midiRootNote (rootNote), loop (shouldLoop)
{
    jassert (data != nullptr && data->getNumSamples() == frameCount + guardFrames);
    length = frameCount;
    setEnvelope (attackSeconds, releaseSeconds);
}

void VekSamplerSound::setEnvelope (double attackSeconds, double releaseSeconds)
{
    const auto toSamples = [this] (double seconds)
    {
        return std::isfinite (seconds) ? juce::roundToInt (juce::jlimit (0.0, maxEnvelopeSeconds, seconds) * sourceSampleRate) : 0;
    };
    attackSamples = toSamples (attackSeconds);
    releaseSamples = toSamples (releaseSeconds);
}

VekSamplerVoice::VekSamplerVoice() : widestGroup (VekSampleGroups::widestAvailable()) {}

void VekSamplerVoice::setWidestGroup (int samples)
{
    widestGroup = juce::jmin (samples, VekSampleGroups::widestAvailable());
}

void VekSamplerVoice::startNote (int note, float velocity, juce::SynthesiserSound* s, int)
{
    auto* sound = dynamic_cast<VekSamplerSound*> (s);
    if (sound == nullptr)
        return;
    pitchRatio = noteFrequency (note) * sound->getSourceSampleRate() / (noteFrequency (sound->getMidiRootNote()) * getSampleRate());
    sourceSamplePosition = 0.0;
    leftGain = rightGain = velocity;
    if (sound->getAttackSamples() > 0)
    {
        inAttack = true;
        level = 0.0f;
        attackDelta = (float) (pitchRatio / sound->getAttackSamples());
    }
    else
    {
        inAttack = false;
        level = 1.0f;
        attackDelta = 0.0f;
    }
    inRelease = false;
    releaseDelta = sound->getReleaseSamples() > 0 ? (float) (-pitchRatio / sound->getReleaseSamples()) : 0.0f;
}

void VekSamplerVoice::stopNote (float, bool allowTailOff)
{
    // A sound without a release has no tail: left in release with a step of zero, it would sound
    // until the voice was taken for another note.
    if (allowTailOff && releaseDelta < 0.0f)
    {
        inAttack = false;
        inRelease = true;
    }
    else
    {
        clearCurrentNote();
    }
}

void VekSamplerVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    if (! isVoiceActive())
        return; // most of the 64 in most blocks: no sound to look up, nor its count to touch
    auto* sound = dynamic_cast<VekSamplerSound*> (getCurrentlyPlayingSound().get());
    if (sound == nullptr || sound->getAudioData() == nullptr)
        return;

    const auto& data = *sound->getAudioData();
    const float* inL = data.getReadPointer (0);
    const float* inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : nullptr;
    float* outL = output.getWritePointer (0, startSample);
    float* outR = output.getNumChannels() > 1 ? output.getWritePointer (1, startSample) : nullptr;
    const int length = sound->getLength();

    // The voice's state in locals for the loop: written through the output pointer, members would
    // have to be stored and read again at every sample.
    double position = sourceSamplePosition;
    const double ratio = pitchRatio;
    const float left = leftGain, right = rightGain, attackStep = attackDelta, releaseStep = releaseDelta;
    float gain = level;
    bool attacking = inAttack;
    const bool releasing = inRelease;

    // Where the position, and a release's level, advance by exact steps, in groups of eight or more.
    VekExactSteps<double> positionSteps;
    VekExactSteps<float> levelSteps;
    constexpr int narrowestGroup = 8;

    int i = 0;
    while (i < numSamples)
    {
        if (widestGroup >= narrowestGroup && ! attacking && numSamples - i >= narrowestGroup)
        {
            if (! positionSteps.holds (position, narrowestGroup))
                positionSteps.find (position, ratio);
            if (releasing && ! levelSteps.holds (gain, narrowestGroup))
                levelSteps.find (gain, releaseStep);
            const VekSampleGroups::Voice from { inL, inR, data.getNumSamples(), outL + i, outR != nullptr ? outR + i : nullptr, left, right };
            const int done = VekSampleGroups::addWhileExact (widestGroup, from, numSamples - i, length, position, positionSteps, gain,
                                                             releasing ? &levelSteps : nullptr);
            i += done;
            if (done > 0)
                continue;
        }

        if (VekFourSamples::available && numSamples - i >= VekFourSamples::count)
        {
            // Four samples at once where the loop's end does not fall among them, nor the
            // envelope's (an attack may end at the fourth, which still plays at its level; a
            // release that ends at a sample leaves that sample out). The positions and levels
            // follow each other as one at a time, so the samples are the same to the bit.
            const double p1 = position + ratio, p2 = p1 + ratio, p3 = p2 + ratio, after = p3 + ratio;
            VekFourSamples::Levels levels { 1.0f, 1.0f, 1.0f, 1.0f };
            float levelAfter = gain;
            bool envelopeGoesOn = true;
            if (attacking || releasing)
            {
                const float step = attacking ? attackStep : releaseStep;
                levels = { gain, gain + step, 0.0f, 0.0f };
                levels.g2 = levels.g1 + step;
                levels.g3 = levels.g2 + step;
                levelAfter = levels.g3 + step;
                envelopeGoesOn = attacking ? levels.g1 < 1.0f && levels.g2 < 1.0f && levels.g3 < 1.0f
                                           : levels.g1 > 0.0f && levels.g2 > 0.0f && levels.g3 > 0.0f && levelAfter > 0.0f;
            }
            if (after <= length && envelopeGoesOn)
            {
                VekFourSamples::add (inL, inR, { position, p1, p2, p3 }, levels, left, right, outL + i,
                                     outR != nullptr ? outR + i : nullptr);
                i += VekFourSamples::count;
                position = after;
                gain = levelAfter;
                if (attacking && gain >= 1.0f)
                {
                    gain = 1.0f;
                    attacking = false;
                }
                continue;
            }
        }

        const int p = (int) position;
        const float alpha = (float) (position - p);
        float l = inL[p] * (1.0f - alpha) + inL[p + 1] * alpha;
        float r = inR != nullptr ? inR[p] * (1.0f - alpha) + inR[p + 1] * alpha : l;
        l *= left;
        r *= right;

        if (attacking)
        {
            l *= gain;
            r *= gain;
            gain += attackStep;
            if (gain >= 1.0f)
            {
                gain = 1.0f;
                attacking = false;
            }
        }
        else if (releasing)
        {
            l *= gain;
            r *= gain;
            gain += releaseStep;
            if (gain <= 0.0f)
            {
                clearCurrentNote();
                return;
            }
        }

        if (outR != nullptr)
        {
            outL[i] += l;
            outR[i] += r;
        }
        else
        {
            outL[i] += (l + r) * 0.5f;
        }
        ++i;

        position += ratio;
        if (position > length)
        {
            if (! sound->getLoop())
            {
                clearCurrentNote();
                return;
            }
            position = 0.0;
        }
    }
    sourceSamplePosition = position;
    level = gain;
    inAttack = attacking;
}
