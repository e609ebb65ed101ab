// The synthesizer's sound bank: a zip archive whose first entry is the "soundBank" XML and whose
// further entries are WAV samples (sampler banks) or nothing (wavetable banks). Everything a
// bank yields is played.
#include "FuzzInstrument.h"
#include "synth/VekSynth.h"
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    juce::ReferenceCountedArray<juce::SynthesiserSound> sounds;
    VekSynth::loadSoundBank (in, sounds);
    if (sounds.isEmpty())
        return 0;

    juce::Synthesiser synth;
    for (int i = 0; i < 4; ++i)
        synth.addVoice (new VekSamplerVoice());
    for (auto* sound : sounds)
        synth.addSound (sound);
    synth.setCurrentPlaybackSampleRate (44100.0);

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    for (int note : { 0, 36, 60, 69, 96, 127 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 400);
    audio.clear();
    synth.renderNextBlock (audio, midi, 0, audio.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            fuzzRequire (std::isfinite (audio.getSample (ch, i)), "synth sample finite");
    return 0;
}
