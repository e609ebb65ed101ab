#pragma once
// The captured chords, in the order they were played (message thread only). Records from the
// audio thread become chords here: notes that start within a few milliseconds of each other form
// one chord, which ends when its last note is released. Bounded: the newest chords are kept.

#include "VekCaptureQueue.h"
#include "midi/VekMidiClipWriter.h"
#include <deque>
#include <functional>
#include <memory>
#include <vector>

struct VekCapturedNote
{
    int note = 60, velocity = 100;
    double end = -1.0; // quarter notes on the chord's timeline; negative while held
};

struct VekCapturedChord
{
    double start = 0.0;        // quarter notes on its timeline
    double startSeconds = 0.0; // real time, for grouping
    double length = 0.0;       // quarter notes, once every note is released
    double tempo = 120.0;
    VekTimeline timeline = VekTimeline::Free;
    int channel = 1;
    int root = -1;
    juce::String name;
    std::vector<VekCapturedNote> notes;

    bool isHeld() const;
    /** The length to export: as played, or a quarter note for a chord still held. */
    double exportLength() const;
};

class VekProgression
{
public:
    static constexpr size_t maxChords = 1000;
    static constexpr double sameChordSeconds = 0.030;
    /** Names a chord from its root note and the chord value it played. */
    using Namer = std::function<juce::String (int root, const void* chord)>;
    /** Names a chord that no chord start named (notes passed through) from its notes. */
    using NotesNamer = std::function<juce::String (const std::vector<int>& notes)>;

    void add (const VekCaptureRecord& record, const Namer& namer, const NotesNamer& notesNamer = {});
    void remove (size_t index);
    void clear();

    const std::deque<VekCapturedChord>& getChords() const { return chords; }
    /** Older chords dropped to keep the newest maxChords. */
    int getDroppedCount() const { return droppedOlder; }
    /** Counts every change, for views that redraw on one. */
    uint32_t getChangeCount() const { return changes; }

    struct ExportSettings
    {
        int numerator = 4, denominator = 4;
        bool snapToSixteenths = false;
        juce::String trackName;
    };
    /** The chords at these indexes (in order) as a clip that starts at the bar of the first. */
    VekMidiClip toClip (const std::vector<size_t>& indexes, const ExportSettings& settings) const;
    std::vector<size_t> allIndexes() const;

    std::unique_ptr<juce::XmlElement> toXml() const;
    /** Replaces this progression with the one in the element; refuses (false, with the reason)
        anything malformed and then changes nothing. */
    bool setFromXml (const juce::XmlElement& element, juce::String& error);

    static constexpr const char* xmlTag = "capture";

private:
    void noteOn (const VekCaptureRecord& record, const Namer& namer, const NotesNamer& notesNamer);
    static void nameFromNotes (VekCapturedChord& chord, const NotesNamer& notesNamer);
    void noteOff (const VekCaptureRecord& record);
    void endNote (VekCapturedChord& chord, VekCapturedNote& note, const VekCaptureRecord& release);
    void keepWithinBound();
    /** The chord with every held note ended a quarter note after its start. */
    static VekCapturedChord endedForSaving (VekCapturedChord chord);

    std::deque<VekCapturedChord> chords;
    int droppedOlder = 0;
    uint32_t changes = 0;
    // The chord start the next note-ons belong to, until they come.
    bool namePending = false;
    VekCaptureRecord pendingName;
};
