#include "VekSynthModule.h"
#include <algorithm>
#include "midi/VekTransportModule.h"

VekSynthModule::VekSynthModule (VekModuleContainer* c) : VekModule (c, moduleId) {}

VekSynthModule::~VekSynthModule() = default;

void VekSynthModule::initialize()
{
    VekModule::initialize();
    addPin (new VekAudioPin (false, true));
    addPin (new VekMidiPin (true, false));
    synth = std::make_unique<VekSynth>();
    previousGain = 0.0f;
    container->getModuleMap()->registerModule (this, id);
    domainSet = adoptDomainSet (std::make_unique<VekSynthDomainSet>());
    addProgramParameter (0, true, domainSet->getGainDomain());
    initializeParameterMaps();
    setCurrentProgramIndex (0);
    addToParameterMap (container->getParameterMap());
    addMessageSinkDeep (this, false);
}

VekTransportModule* VekSynthModule::getTransportModule() const
{
    return dynamic_cast<VekTransportModule*> (container->getModule (VekTransportModule::moduleId));
}

VekParameter* VekSynthModule::getGainParameter() const
{
    return currentProgramLinkSet != nullptr ? currentProgramLinkSet->getParameterById (0) : nullptr;
}

void VekSynthModule::setSoundless (bool shouldBeSoundless)
{
    soundless = shouldBeSoundless;
    if (soundless)
        synth->forgoBuiltInSounds();
}

void VekSynthModule::prepareToPlay (double sampleRate, int)
{
    if (soundless)
        return;
    synth->setCurrentPlaybackSampleRate (sampleRate);
}

void VekSynthModule::releaseResources()
{
    synth->allNotesOff (0, false);
}

void VekSynthModule::fixAnyPanic()
{
    if (! getIsPanic())
        return;
    if (blockSink != nullptr)
        panicToHandOver = true; // the synth is the sink's: the panic goes with the block
    else
        synth->allNotesOff (0, true);
    setIsPanic (false);
}

float VekSynthModule::calculateNewTargetGain() const
{
    auto* gain = getGainParameter();
    if (gain == nullptr)
        return 0.0f;
    const juce::ScopedLock sl (gain->getLock());
    auto* value = gain->getValue();
    // 0.65 (about -3.7 dB) leaves headroom: a voiced seventh chord at full velocity, its voices'
    // harmonics adding up, stays below full scale at the gain's 0 dB.
    return value != nullptr ? (float) (value->getPluginValue() * 0.65) : 0.0f;
}

void VekSynthModule::processInternal (int numSamples)
{
    const float target = calculateNewTargetGain();
    auto* midiCable = getMidiInputPin()->getCable();
    auto* audioCable = getAudioOutputPin()->getCable();
    if (midiCable == nullptr || audioCable == nullptr || midiCable->getBuffer() == nullptr || audioCable->getBuffer() == nullptr)
        return;
    if (soundless)
    {
        audioCable->getBuffer()->clear();
        return;
    }
    juce::ignoreUnused (numSamples);
    if (blockSink != nullptr)
    {
        auto& audio = *audioCable->getBuffer();
        blockSink->takeBlock (*midiCable->getBuffer(), audio.getNumSamples(), previousGain, target, panicToHandOver);
        panicToHandOver = false;
        audio.clear();
    }
    else
    {
        renderSynth (*synth, *audioCable->getBuffer(), *midiCable->getBuffer(), previousGain, target, false);
    }
    previousGain = target;
}

void VekSynthModule::playHandedBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi, float startGain, float endGain,
                                      bool panicFirst)
{
    const juce::ScopedNoDenormals noDenormals; // as the block would have been played
    if (panicFirst)
        synth->allNotesOff (0, true);
    renderSynth (*synth, audio, midi, startGain, endGain, false);
}

void VekSynthModule::renderSynth (VekSynth& s, juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi,
                                  float startGain, float endGain, bool)
{
    if (! audio.hasBeenCleared())
        audio.clear();
    if (audio.getNumChannels() < 1)
        return;
    const int n = audio.getNumSamples();
    s.renderNextBlock (audio, midi, 0, n);

    if (! audio.hasBeenCleared())
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            if (startGain == endGain)
            {
                if (startGain != 1.0f)
                    audio.applyGain (ch, 0, n, startGain);
            }
            else
            {
                auto* samples = audio.getWritePointer (ch);
                float g = startGain;
                const float step = (endGain - startGain) / (float) juce::jmax (1, n);
                for (int i = 0; i < n; ++i)
                {
                    samples[i] *= g;
                    g += step;
                }
            }
        }
    }
    addIdleNoiseIfNecessary (audio);
}

// Some hosts take a plug-in whose output stays exactly zero for idle and stop or skip its
// processing (or show it as silent); one inaudible sample per silent block keeps it running,
// so the next note is not late, and marks the buffer as written.
void VekSynthModule::addIdleNoiseIfNecessary (juce::AudioBuffer<float>& audio)
{
    if (audio.getNumChannels() < 1 || audio.getNumSamples() < 1)
        return;
    if (! audio.hasBeenCleared())
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            const auto* samples = audio.getReadPointer (ch);
            if (std::any_of (samples, samples + audio.getNumSamples(), [] (float sample) { return sample != 0.0f; }))
                return; // a sounding block stops looking at its first sample
        }
    audio.setSample (0, 0, 0.0001f); // one sample at -80 dB (also lifts the clear flag)
}
