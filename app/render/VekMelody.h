#pragma once
// The melody a render plays: the notes of a standard MIDI file (or of a built-in song) on a
// time line of quarter notes, with the file's first tempo and metre.

#include <juce_audio_basics/juce_audio_basics.h>
#include <optional>
#include <utility>

struct Melody
{
    juce::MidiMessageSequence notes; // time stamps in quarter notes
    double lengthInQuarters = 0.0;
    std::optional<double> tempo;
    std::optional<std::pair<int, int>> timeSignature;
};

/** Reads a format-0 or format-1 MIDI file; false when it is not one or counts time in SMPTE frames. */
bool readMelody (juce::InputStream& in, Melody& melody);

/** Finds a built-in song by its track name; built-in songs carry no tempo of their own. */
bool readBuiltInSong (const juce::String& title, Melody& melody);
