#pragma once
// The one writer of chord MIDI files: the renderer's chord file and a captured progression.
// Format 1 at 960 ticks a quarter note: a first track with the tempo and the metre, a second
// with the notes (named when a name is given).

#include <juce_audio_basics/juce_audio_basics.h>

struct VekMidiClip
{
    static constexpr int ticksPerQuarter = 960;

    double tempo = 120.0;
    int numerator = 4, denominator = 4;
    juce::String trackName;
    /** Note-ons and note-offs with their channels and velocities; time stamps in quarter notes. */
    juce::MidiMessageSequence notes;

    juce::MidiFile toMidiFile() const;
    bool writeTo (juce::OutputStream& out) const;
};
