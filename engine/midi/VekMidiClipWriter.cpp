/*
 * Builds a two-track MIDI file from the clip and writes it as format 1. The first track holds the
 * tempo and time signature at tick 0; the second holds the optional track name and the notes, with
 * times converted from quarter notes to ticks.
 */
#include "VekMidiClipWriter.h"
#include <cmath>

juce::MidiFile VekMidiClip::toMidiFile() const
{
    juce::MidiMessageSequence meta;
    // A zero, negative, NaN or infinite tempo falls back to 120, which gives 500000 microseconds a
    // quarter.
    const double bpm = tempo > 0.0 && std::isfinite (tempo) ? tempo : 120.0;
    meta.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60000000.0 / bpm)), 0.0);
    meta.addEvent (juce::MidiMessage::timeSignatureMetaEvent (juce::jmax (1, numerator), juce::jmax (1, denominator)), 0.0);

    juce::MidiMessageSequence track;
    if (trackName.isNotEmpty())
        track.addEvent (juce::MidiMessage::textMetaEvent (3, trackName), 0.0);
    for (const auto* event : notes)
    {
        auto m = event->message;
        m.setTimeStamp (std::round (m.getTimeStamp() * ticksPerQuarter));
        track.addEvent (m);
    }
    track.sort();
    track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (meta);
    file.addTrack (track);
    return file;
}

bool VekMidiClip::writeTo (juce::OutputStream& out) const
{
    return toMidiFile().writeTo (out, 1);
}
