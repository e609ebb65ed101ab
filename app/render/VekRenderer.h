#pragma once
// Offline rendering: runs the very same processor as the plug-in, block by block with its own
// transport running, over a melody (a built-in song or a MIDI file), and collects the chords it
// sends to its synth as MIDI and the synth's sound as audio (only when a WAV file is asked for:
// the chords alone do not wait for the synth's sound). No host, no display.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <functional>
#include <optional>

struct VekRenderSettings
{
    juce::String program = "0";          // factory program: index or exact name
    juce::File bankFile, programFile;    // optional fxb / fxp to load first
    juce::String song;                   // built-in song title, or
    juce::File midiFile;                 // a standard MIDI file
    std::optional<int> bars;
    std::optional<double> tempo;
    std::optional<std::pair<int, int>> timeSignature;
    double sampleRate = 48000.0;
    int blockSize = 512;
    juce::String cellTrigger;            // long name of a cell-trigger value, or empty for the program's
    juce::File midiOut, wavOut;
    bool floatWav = false;
};

struct VekRenderResult
{
    int blocks = 0, notesIn = 0, chordNotesOut = 0;
    float peak = 0.0f;
    bool soundRendered = false; // only with a WAV file to write
    double wallSeconds = 0.0, renderedSeconds = 0.0;
};

class VekRenderer
{
public:
    /** Renders; on bad input returns false with a one-line message and writes no file. */
    bool render (const VekRenderSettings& settings, VekRenderResult& result, juce::String& error,
                 const std::function<void (double)>& progress = {});

    /** Parses the command line; returns 0 to go on, otherwise the exit code (help printed: -1). */
    static int parseArguments (const juce::StringArray& args, VekRenderSettings& settings, juce::String& error);
    static juce::String getHelpText();
};
