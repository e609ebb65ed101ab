/*
 * Turns capture records into a bounded, ordered list of chords, and turns that list into a MIDI
 * clip or an XML element and back. add sends each record by kind: a chord start waits as pending
 * until the next chord's first note-on takes its root and name, note-ons join the last chord while
 * it is held and close in real time, and releases end notes and fix a chord's length once its last
 * note ends. Every change bumps a counter that views can poll. toXml and setFromXml round-trip the
 * list, ending any held chord a quarter note after its start on both sides.
 */
#include "VekProgression.h"
#include <algorithm>
#include <cmath>

bool VekCapturedChord::isHeld() const
{
    // A chord with any negative note end is held; a chord with no notes is never held.
    return std::any_of (notes.begin(), notes.end(), [] (const VekCapturedNote& n) { return n.end < 0.0; });
}

double VekCapturedChord::exportLength() const
{
    // The negated test also catches zero and NaN, so a length of 0 exports as one quarter note.
    return isHeld() || ! (length > 0.0) ? 1.0 : length;
}

void VekProgression::add (const VekCaptureRecord& record, const Namer& namer, const NotesNamer& notesNamer)
{
    if (record.kind == VekCaptureRecord::ChordStart)
    {
        // Only the latest chord start is kept: a second one before any note-on replaces the first.
        pendingName = record;
        namePending = true;
    }
    else if (record.kind == VekCaptureRecord::NoteOn)
    {
        noteOn (record, namer, notesNamer);
    }
    else if (record.kind == VekCaptureRecord::AllNotesOff)
    {
        // Every held note in every chord ends at the all-notes-off record's time.
        for (auto& chord : chords)
            for (auto& n : chord.notes)
                if (n.end < 0.0)
                    endNote (chord, n, record);
    }
    else
    {
        // Only NoteOff is left here.
        noteOff (record);
    }
}

void VekProgression::nameFromNotes (VekCapturedChord& chord, const NotesNamer& notesNamer)
{
    // A root of 0 or more means a chord start named the chord, so notes never rename it; otherwise
    // the name is rebuilt each time a note joins.
    if (chord.root >= 0 || ! notesNamer)
        return; // named by the chord start that played it
    std::vector<int> notes;
    for (const auto& n : chord.notes)
        notes.push_back (n.note);
    chord.name = notesNamer (notes);
}

void VekProgression::noteOn (const VekCaptureRecord& record, const Namer& namer, const NotesNamer& notesNamer)
{
    // A velocity of 0 is raised to 1.
    const auto velocity = juce::jlimit (1, 127, (int) record.velocity);
    if (! chords.empty())
    {
        auto& last = chords.back();
        // Grouping uses real seconds, so it works on any timeline: with the last chord still held,
        // a note 0.025 s after its start joins it, one 0.031 s after starts a new chord.
        if (last.isHeld() && last.timeline == record.timeline && record.seconds - last.startSeconds <= sameChordSeconds)
        {
            // A note struck again within the chord is that note of the chord: a chord holds each
            // note once (128 at most).
            for (auto& n : last.notes)
                if (n.note == record.note)
                {
                    // A note still held keeps its first velocity; a released note struck again
                    // takes the new velocity and is held again.
                    n.velocity = n.end < 0.0 ? n.velocity : velocity;
                    n.end = -1.0;
                    ++changes;
                    return;
                }
            last.notes.push_back ({ record.note, velocity, -1.0 });
            nameFromNotes (last, notesNamer);
            ++changes;
            return;
        }
    }

    VekCapturedChord chord;
    chord.start = record.quarters;
    chord.startSeconds = record.seconds;
    chord.tempo = record.tempo;
    chord.timeline = record.timeline;
    chord.channel = juce::jlimit (1, 16, (int) record.channel);
    chord.notes.push_back ({ record.note, velocity, -1.0 });
    // The chord start must lie within sameChordSeconds of this note, before or after it, to name
    // the chord.
    if (namePending && std::abs (pendingName.seconds - record.seconds) <= sameChordSeconds)
    {
        chord.root = pendingName.note;
        if (namer)
            chord.name = namer (pendingName.note, pendingName.chord);
    }
    // Cleared whether used or not, so an old chord start never names a later chord.
    namePending = false;
    nameFromNotes (chord, notesNamer);
    chords.push_back (std::move (chord));
    keepWithinBound();
    ++changes;
}

void VekProgression::noteOff (const VekCaptureRecord& record)
{
    // Searches the newest chord first and ends only the first still-held match; a release with no
    // held match changes nothing.
    for (auto chord = chords.rbegin(); chord != chords.rend(); ++chord)
    {
        for (auto& n : chord->notes)
        {
            if (n.note != record.note || n.end >= 0.0)
                continue;
            endNote (*chord, n, record);
            return;
        }
    }
}

void VekProgression::endNote (VekCapturedChord& chord, VekCapturedNote& note, const VekCaptureRecord& release)
{
    // A release counted on another timeline (the transport started meanwhile) is placed by the
    // real time the note was held.
    const double held = chord.timeline == release.timeline ? release.quarters - chord.start
                                                           : (release.seconds - chord.startSeconds) * chord.tempo / 60.0;
    // Example: a Free chord at 8 quarters and 120 bpm, released 1.5 s later on the Host timeline,
    // holds 1.5 * 120 / 60 = 3 quarters and ends at 11; a negative hold (the transport jumped
    // back) ends it at its start.
    note.end = chord.start + std::max (0.0, held);
    if (! chord.isHeld())
    {
        // The chord's length runs to its latest note end, never below zero.
        double end = chord.start;
        for (const auto& other : chord.notes)
            end = std::max (end, other.end);
        chord.length = end - chord.start;
    }
    ++changes;
}

void VekProgression::keepWithinBound()
{
    while (chords.size() > maxChords)
    {
        // The oldest chord goes first, and each one dropped is counted.
        chords.pop_front();
        ++droppedOlder;
    }
}

void VekProgression::remove (size_t index)
{
    // An index out of range changes nothing.
    if (index < chords.size())
    {
        chords.erase (chords.begin() + (std::ptrdiff_t) index);
        ++changes;
    }
}

void VekProgression::clear()
{
    chords.clear();
    droppedOlder = 0;
    namePending = false;
    ++changes;
}

std::vector<size_t> VekProgression::allIndexes() const
{
    std::vector<size_t> indexes (chords.size());
    for (size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = i;
    return indexes;
}

// Chords keep their places on the timeline they were played on; a chord on another timeline, or
// earlier than the one before it (the transport jumped back), follows the one before it directly.
VekMidiClip VekProgression::toClip (const std::vector<size_t>& indexes, const ExportSettings& settings) const
{
    // Example in 4/4: a first chord at 9.5 quarters gets offset 8 and starts at 1.5; if the next
    // is on another timeline at 100 and the first lasted 2, its offset is 100 - 3.5 and it starts
    // at 3.5. Chords moving forward on one timeline keep the offset, and so their gaps.
    VekMidiClip clip;
    clip.numerator = juce::jmax (1, settings.numerator);
    clip.denominator = juce::jmax (1, settings.denominator);
    clip.trackName = settings.trackName;

    // Quarter notes per bar: 6/8 gives 6 * 4 / 8 = 3.
    const double barLength = clip.numerator * 4.0 / clip.denominator;
    // Rounds to the nearest sixteenth: 1.37 * 4 = 5.48, rounded to 5, gives 1.25.
    const auto snap = [&] (double quarters) { return settings.snapToSixteenths ? std::round (quarters * 4.0) / 4.0 : quarters; };
    const VekCapturedChord* previous = nullptr;
    double offset = 0.0, previousEnd = 0.0;
    for (auto index : indexes)
    {
        // Indexes out of range are skipped without a trace.
        if (index >= chords.size())
            continue;
        const auto& chord = chords[index];
        if (previous == nullptr)
        {
            clip.tempo = chord.tempo;
            offset = std::floor (chord.start / barLength) * barLength;
        }
        else if (chord.timeline != previous->timeline || chord.start < previous->start)
        {
            offset = chord.start - previousEnd;
        }
        const double start = snap (chord.start - offset);
        // Snapping never makes a chord shorter than a sixteenth.
        const double length = settings.snapToSixteenths ? std::max (0.25, snap (chord.exportLength())) : chord.exportLength();
        for (const auto& n : chord.notes)
        {
            // A released note keeps its own length; a held one takes the chord's.
            double noteLength = n.end >= 0.0 ? n.end - chord.start : length;
            if (settings.snapToSixteenths)
                noteLength = std::max (0.25, snap (noteLength));
            // Without snapping, a note released at its start would have length 0 and takes the
            // chord's length instead.
            if (! (noteLength > 0.0))
                noteLength = length;
            clip.notes.addEvent (juce::MidiMessage::noteOn (chord.channel, n.note, (juce::uint8) n.velocity).withTimeStamp (start));
            clip.notes.addEvent (juce::MidiMessage::noteOff (chord.channel, n.note).withTimeStamp (start + noteLength));
        }
        // The chord's length, not its place, decides where a chord that jumps timelines is placed.
        previousEnd = start + length;
        previous = &chord;
    }
    return clip;
}

VekCapturedChord VekProgression::endedForSaving (VekCapturedChord chord)
{
    for (auto& note : chord.notes)
        if (note.end < 0.0)
            note.end = chord.start + 1.0;
    // Recomputed over all notes now that none is negative.
    chord.length = 0.0;
    for (const auto& note : chord.notes)
        chord.length = std::max (chord.length, note.end - chord.start);
    return chord;
}

std::unique_ptr<juce::XmlElement> VekProgression::toXml() const
{
    auto element = std::make_unique<juce::XmlElement> (xmlTag);
    // Fixed decimals: a value read back prints as it was written, so a state saved, loaded and
    // saved again is the same document.
    const auto number = [] (double value) { return juce::String (value, 6); };
    // Written only when nonzero; setFromXml reads a missing count as 0.
    if (droppedOlder > 0)
        element->setAttribute ("dropped", droppedOlder);
    for (const auto& held : chords)
    {
        // A chord still held is saved as loading reads it back (ended a quarter note on), so that
        // saving what was loaded gives the same document.
        const auto chord = held.isHeld() ? endedForSaving (held) : held;
        auto* c = element->createNewChildElement ("c");
        c->setAttribute ("s", number (chord.start));
        c->setAttribute ("rt", number (chord.startSeconds));
        c->setAttribute ("l", number (chord.length));
        c->setAttribute ("t", number (chord.tempo));
        // The timeline is saved as its enum value, 0 to 2, the range setFromXml accepts.
        c->setAttribute ("tl", (int) chord.timeline);
        c->setAttribute ("ch", chord.channel);
        c->setAttribute ("r", chord.root);
        c->setAttribute ("n", chord.name);
        for (const auto& n : chord.notes)
        {
            auto* e = c->createNewChildElement ("n");
            e->setAttribute ("k", n.note);
            e->setAttribute ("v", n.velocity);
            e->setAttribute ("e", number (n.end));
        }
    }
    return element;
}

namespace
{
    bool readNumber (const juce::XmlElement& e, const char* name, double low, double high, double& out)
    {
        if (! e.hasAttribute (name))
            return false;
        const auto text = e.getStringAttribute (name).trim();
        // Only digits, signs, dots and exponent letters pass; finiteness and range are checked
        // after parsing.
        if (text.isEmpty() || ! text.containsOnly ("0123456789+-.eE"))
            return false;
        out = text.getDoubleValue();
        return std::isfinite (out) && out >= low && out <= high;
    }

    bool readInt (const juce::XmlElement& e, const char* name, int low, int high, int& out)
    {
        double value = 0.0;
        // The range is checked on the double before the cast, so the cast cannot overflow; a
        // fraction such as 2.5 is refused.
        if (! readNumber (e, name, low, high, value) || value != std::floor (value))
            return false;
        out = (int) value;
        return true;
    }
}

bool VekProgression::setFromXml (const juce::XmlElement& element, juce::String& error)
{
    constexpr double farQuarters = 1.0e9;
    // Chords are read into a local deque, so a failure partway leaves the current chords
    // untouched.
    std::deque<VekCapturedChord> read;
    int dropped = 0;
    if (element.hasAttribute ("dropped") && ! readInt (element, "dropped", 0, 1 << 30, dropped))
        return (error = "the count of dropped chords is not a number"), false;

    for (auto* c : element.getChildWithTagNameIterator ("c"))
    {
        // More than maxChords is refused, not trimmed.
        if (read.size() >= maxChords)
            return (error = "more than " + juce::String ((int) maxChords) + " chords"), false;
        VekCapturedChord chord;
        int timeline = 0;
        if (! readNumber (*c, "s", -farQuarters, farQuarters, chord.start) || ! readNumber (*c, "rt", 0.0, 1.0e12, chord.startSeconds)
            || ! readNumber (*c, "l", 0.0, farQuarters, chord.length) || ! readNumber (*c, "t", 1.0, 1000.0, chord.tempo)
            || ! readInt (*c, "tl", 0, 2, timeline) || ! readInt (*c, "ch", 1, 16, chord.channel) || ! readInt (*c, "r", -1, 127, chord.root))
            return (error = "chord " + juce::String ((int) read.size() + 1) + " has a missing or impossible value"), false;
        chord.timeline = (VekTimeline) timeline;
        // The name is cut to 64 characters.
        chord.name = c->getStringAttribute ("n").substring (0, 64);
        for (auto* n : c->getChildWithTagNameIterator ("n"))
        {
            VekCapturedNote note;
            // At most 128 notes a chord, as a chord holds each note once.
            if (chord.notes.size() >= 128 || ! readInt (*n, "k", 0, 127, note.note) || ! readInt (*n, "v", 1, 127, note.velocity)
                || ! readNumber (*n, "e", -1.0, farQuarters, note.end))
                return (error = "chord " + juce::String ((int) read.size() + 1) + " has an impossible note"), false;
            // A saved end before the chord's start is raised to the start, so no length comes out
            // negative.
            if (note.end >= 0.0 && note.end < chord.start)
                note.end = chord.start;
            chord.notes.push_back (note);
        }
        if (chord.notes.empty())
            return (error = "chord " + juce::String ((int) read.size() + 1) + " has no notes"), false;
        // A chord held when the state was saved was let go with it.
        if (chord.isHeld())
            chord = endedForSaving (chord);
        read.push_back (std::move (chord));
    }

    // The new chords replace the old only after every chord has been read.
    chords = std::move (read);
    droppedOlder = dropped;
    // A chord start pending before the load never names a loaded chord.
    namePending = false;
    ++changes;
    return true;
}
