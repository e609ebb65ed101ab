/*
 * Builds and drives the shared processors that the fuzz targets run against. get keeps one
 * FuzzInstrument per wrapper type in a map that is never freed. The constructor installs a fake
 * MIDI backend before it creates the processor, then prepares it at 48 kHz for blocks of up to
 * 4096 samples. runBlock and the two require methods check the processor's promises after each
 * call and stop the run through fuzzRequire when one fails. settle delivers pending messages
 * between those calls.
 */
#include "FuzzInstrument.h"
#include "TestSupport.h"
#include "midi/FakeMidiBackend.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

void fuzzRequire (bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf (stderr, "broken promise: %s\n", what);
    std::abort();
}

FuzzInstrument& FuzzInstrument::get (juce::AudioProcessor::WrapperType wrapper)
{
    // Never destroyed: the fuzzer exits from inside its loop, and tearing JUCE down from an exit
    // handler would only add noise to the reports.
    static auto* juceRunning = new juce::ScopedJuceInitialiser_GUI();
    static auto* instances = new std::map<juce::AudioProcessor::WrapperType, FuzzInstrument*>();
    juce::ignoreUnused (juceRunning);
    // operator[] inserts a null pointer for a wrapper type it has not seen, and the next lines
    // replace that pointer with a new instance.
    auto& instance = (*instances)[wrapper];
    if (instance == nullptr)
        instance = new FuzzInstrument (wrapper);
    return *instance;
}

FuzzInstrument::FuzzInstrument (juce::AudioProcessor::WrapperType wrapper)
{
    auto backend = std::make_shared<FakeMidiBackend>();
    backend->inputNames = { "Keys" };
    backend->outputNames = { "Synth" };
    // The fake backend becomes the default before createAs, so the processor it builds meets only
    // the made-up ports.
    VekMidiDeviceBackend::setDefault (backend);
    processor = VekHarmoviaFilter::createAs (wrapper);
    settle();
    processor->prepareToPlay (48000.0, 4096);
    audio.setSize (2, 4096);
    settle();
}

VekHarmoviaModule& FuzzInstrument::root()
{
    return *static_cast<VekHarmoviaModule*> (processor->getContainer()->getRootModule());
}

void FuzzInstrument::settle()
{
    deliverMessages (2);
}

void FuzzInstrument::runBlock (juce::MidiBuffer& midi, int numSamples)
{
    // The buffer was prepared for at most 4096 samples, so a request of 5000 runs 4096, and one of
    // 0 runs 1.
    numSamples = juce::jlimit (1, 4096, numSamples);
    // Passes avoidReallocating as true, so shrinking to a short block reuses the existing
    // 4096-sample allocation instead of freeing it.
    audio.setSize (2, numSamples, false, false, true);
    audio.clear();
    processor->processBlock (audio, midi);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            const float s = audio.getSample (ch, i);
            fuzzRequire (std::isfinite (s) && std::abs (s) <= 4.0f, "sample finite and within +-4");
        }
    // After processBlock, midi holds what the processor leaves for the host, and every event in it
    // is checked against this block's length.
    for (const auto meta : midi)
        fuzzRequire (meta.samplePosition >= 0 && meta.samplePosition < numSamples, "MIDI event inside its block");
}

void FuzzInstrument::requireProgramRoundTrip()
{
    juce::MemoryBlock first, second;
    processor->getCurrentProgramStateInformation (first);
    // The first save is loaded back before the second save, so any value that a load changes or
    // drops shows up as a difference between the two blocks.
    processor->setCurrentProgramStateInformation (first.getData(), (int) first.getSize());
    settle();
    processor->getCurrentProgramStateInformation (second);
    fuzzRequire (first == second, "a saved program loads back unchanged");
}

void FuzzInstrument::requirePlaysAndKeepsItsProgram()
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    runBlock (midi, 64);
    requireProgramRoundTrip();
    midi.clear();
    // The notes are released afterwards, so the next input does not start with a held note.
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    runBlock (midi, 64);
}
