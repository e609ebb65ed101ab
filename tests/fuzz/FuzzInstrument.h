#pragma once
// One processor per plug-in format for a whole fuzzing run, built as that format's wrapper builds it, with made-up MIDI
// ports so that no real device is opened. A broken promise aborts through fuzzRequire, which
// libFuzzer reports as a crash together with the input that caused it.

#include "plugin/VekHarmoviaFilter.h"
#include "instrument/VekHarmoviaModule.h"
#include <cstddef>
#include <cstdint>

/** The entry point libFuzzer calls with each input. */
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** Aborts the run with a message when a condition the processor promises does not hold. */
void fuzzRequire (bool condition, const char* what);

class FuzzInstrument
{
public:
    /** The shared instance for a plug-in format; the first call starts JUCE's message manager,
        each format's first call builds its processor. */
    static FuzzInstrument& get (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST);

    VekHarmoviaFilter& filter() { return *processor; }
    VekHarmoviaModule& root();

    /** Delivers every message posted so far, as the message thread would between host calls. */
    void settle();

    /** Runs one block: samples must stay finite within ±4, the MIDI left for the host inside the block. */
    void runBlock (juce::MidiBuffer& midi, int numSamples);

    /** The current program, saved, loaded back and saved again, must come out unchanged. */
    void requireProgramRoundTrip();

    /** Whatever a state load took must play a note and survive a save and a load unchanged. */
    void requirePlaysAndKeepsItsProgram();

private:
    explicit FuzzInstrument (juce::AudioProcessor::WrapperType wrapper);

    std::unique_ptr<VekHarmoviaFilter> processor;
    juce::AudioBuffer<float> audio;
};

/** Reads the bytes of a fuzz input front to back; past the end it yields zeros. */
class FuzzBytes
{
public:
    FuzzBytes (const uint8_t* d, size_t n) : data (d), size (n) {}
    uint8_t next() { return position < size ? data[position++] : 0; }
    bool atEnd() const { return position >= size; }
    const uint8_t* rest() const { return data + position; }
    size_t remaining() const { return size - position; }
    void skip (size_t n) { position += std::min (n, remaining()); }

private:
    const uint8_t* data;
    size_t size, position = 0;
};
