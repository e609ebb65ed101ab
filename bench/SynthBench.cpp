// The built-in synth: what making its sound costs, and what a sounding voice costs per sample.
#include "synth/VekSynth.h"
#include "synth/VekSoundTables.h"
#include "SynthResources.h"
#include <benchmark/benchmark.h>

// Held notes and their releases across the keyboard, the way a chord progression keeps a dozen
// voices sounding, in blocks of 512 samples at 48 kHz. Reports nanoseconds per voice and sample.
static void BM_SamplerVoices (benchmark::State& state)
{
    VekSynth synth;
    synth.setCurrentPlaybackSampleRate (48000.0);
    const int blockSize = 512, voices = 12;
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    long voiceSamples = 0;
    int block = 0;
    for (auto _ : state)
    {
        midi.clear();
        if (block % 40 == 0) // a chord of twelve notes, released half-way, about twice a second
            for (int v = 0; v < voices; ++v)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + v * 5, 0.5f), v * 7);
        if (block % 40 == 20)
            for (int v = 0; v < voices; ++v)
                midi.addEvent (juce::MidiMessage::noteOff (1, 36 + v * 5), v * 7);
        audio.clear();
        synth.renderNextBlock (audio, midi, 0, blockSize);
        int sounding = 0;
        for (int v = 0; v < synth.getNumVoices(); ++v)
            sounding += synth.getVoice (v)->isVoiceActive() ? 1 : 0;
        voiceSamples += (long) sounding * blockSize;
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        ++block;
    }
    state.counters["ns_per_voice_sample"] = benchmark::Counter ((double) voiceSamples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (BM_SamplerVoices)->Iterations (20000)->Unit (benchmark::kMicrosecond);

// Generating the built-in sound from its bank's description, as the build does: on one thread,
// and on two. Wall-clock milliseconds.
static void BM_GeneratingTheBuiltInSound (benchmark::State& state)
{
    for (auto _ : state)
    {
        juce::MemoryInputStream stream (VekResourcesSynth::default_sbk, (size_t) VekResourcesSynth::default_sbkSize, false);
        juce::ReferenceCountedArray<juce::SynthesiserSound> made;
        const std::atomic<int> threads { (int) state.range (0) };
        VekSynth::loadSoundBank (stream, made, nullptr, &threads);
        benchmark::DoNotOptimize (made.size());
    }
}

BENCHMARK (BM_GeneratingTheBuiltInSound)->Arg (1)->Arg (2)->Iterations (10)->UseRealTime()->Unit (benchmark::kMillisecond);

// Making the built-in sound from the tables the build generated, as the plug-in does at start.
static void BM_ReadingTheBuiltInSound (benchmark::State& state)
{
    for (auto _ : state)
    {
        VekSoundTables::Sounds made;
        VekSoundTables::read (VekResourcesSynth::builtin_sound_bin, (size_t) VekResourcesSynth::builtin_sound_binSize,
                              VekWavetable(), made);
        benchmark::DoNotOptimize (made.size());
    }
}

BENCHMARK (BM_ReadingTheBuiltInSound)->Iterations (10)->UseRealTime()->Unit (benchmark::kMillisecond);
