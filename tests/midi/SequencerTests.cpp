#include "midi/VekMidiSequencer.h"
#include "base/VekUtilities.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
    /** A one-track song with a note-on at each tick given (each 12 ticks long) and its end at `endTick`. */
    void addSong (VekMidiSequencer& sequencer, std::vector<int> noteTicks, double endTick)
    {
        juce::MidiMessageSequence track;
        int pitch = 60;
        for (int tick : noteTicks)
        {
            track.addEvent (juce::MidiMessage::noteOn (1, pitch, 0.8f), tick);
            track.addEvent (juce::MidiMessage::noteOff (1, pitch), tick + 12);
            ++pitch;
        }
        auto end = juce::MidiMessage::endOfTrack();
        end.setTimeStamp (endTick);
        track.addEvent (end);
        track.updateMatchedPairs();
        juce::MidiFile file;
        file.setTicksPerQuarterNote (96);
        file.addTrack (track);
        juce::MemoryOutputStream out;
        file.writeTo (out, 0);
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        ASSERT_TRUE (sequencer.addMidiFile (in));
    }

    struct Event { int note; int position; bool on; };

    std::vector<Event> block (const VekMidiSequencer& s, int song, double quarterNotes, int samples, double quartersPerBar,
                              double samplesPerQuarter = 24000.0)
    {
        juce::MidiBuffer buffer;
        s.getBuffer (song, 0, quarterNotes, samples, samplesPerQuarter, quartersPerBar, buffer);
        std::vector<Event> events;
        for (const auto meta : buffer)
            events.push_back ({ meta.getMessage().getNoteNumber(), meta.samplePosition, meta.getMessage().isNoteOn() });
        return events;
    }

    std::vector<int> noteOns (const std::vector<Event>& events)
    {
        std::vector<int> notes;
        for (const auto& e : events)
            if (e.on)
                notes.push_back (e.note);
        return notes;
    }
}

TEST (Sequencer, SongsLoopInWholeBarsOfTheTransportsMetre)
{
    VekMidiSequencer s;
    addSong (s, { 0, 48, 96 }, 372.0);     // ends like the eight-pulse loop
    addSong (s, { 0, 3840 }, 7296.0);      // ends right on a 4/4 bar line

    EXPECT_DOUBLE_EQ (roundToNextMultiple (372.0, 384.0), 384.0);
    // In 4/4 the loop is one bar: tick 384 plays the first note again.
    EXPECT_EQ (noteOns (block (s, 0, 384.0 / 96.0, 240, 4)), (std::vector<int> { 60 }));
    // In 3/4 the loop is two bars of 288 ticks: tick 384 is silence, tick 576 starts again.
    EXPECT_TRUE (noteOns (block (s, 0, 384.0 / 96.0, 240, 3)).empty());
    EXPECT_EQ (noteOns (block (s, 0, 576.0 / 96.0, 240, 3)), (std::vector<int> { 60 }));
    // A song that ends on a bar line keeps its length.
    EXPECT_EQ (noteOns (block (s, 1, 7296.0 / 96.0, 240, 4)), (std::vector<int> { 60 }));
    // Without a metre the loop is the song's own length.
    EXPECT_EQ (noteOns (block (s, 0, 372.0 / 96.0, 240, 0)), (std::vector<int> { 60 }));
}

TEST (Sequencer, EventsLandInTheBlockThatCoversThemAndOnlyThere)
{
    VekMidiSequencer s;
    addSong (s, { 0, 48, 96 }, 372.0);
    // 120 bpm at 48 kHz: 24000 samples a quarter note, a block of 480 samples is 1.92 ticks.
    struct Case { double startTick; bool delivers; int position; };
    const Case cases[] = {
        { 46.5, true, 375 },   // 1.5 ticks of 250 samples
        { 48.0, true, 0 },
        { 46.08, false, 0 },   // this block ends exactly at tick 48: the next one has it
        { 46.0, false, 0 },
        { 48.5, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.startTick);
        const auto events = block (s, 0, c.startTick / 96.0, 480, 4);
        std::vector<Event> ons;
        for (const auto& e : events)
            if (e.on && e.note == 61)
                ons.push_back (e);
        ASSERT_EQ (ons.size(), c.delivers ? 1u : 0u);
        if (c.delivers)
        {
            EXPECT_EQ (ons[0].position, c.position);
        }
    }
}

TEST (Sequencer, ABlockAcrossTheLoopEndPlaysBothEnds)
{
    VekMidiSequencer s;
    addSong (s, { 0, 48, 360 }, 372.0);
    // From tick 350 a block of 40 ticks (10000 samples) runs past the loop end at 384.
    const auto events = block (s, 0, 350.0 / 96.0, 10000, 4);
    EXPECT_EQ (noteOns (events), (std::vector<int> { 62, 60 }));
    for (const auto& e : events)
    {
        if (e.on && e.note == 60)
        {
            EXPECT_EQ (e.position, (int) (std::floor (0.0 - 350.0 + 384.0) * 24000.0 / 96.0));
        }
    }
}

TEST (Sequencer, NonsenseRequestsAddNothing)
{
    VekMidiSequencer empty;
    EXPECT_TRUE (block (empty, 0, 0.0, 480, 4).empty()) << "no songs loaded";

    VekMidiSequencer s;
    addSong (s, { 0, 48 }, 372.0);
    struct Case { const char* label; int song; double position; int samples; double quartersPerBar; double samplesPerQuarter; };
    const Case cases[] = {
        { "song below range", -1, 0.0, 480, 4, 24000 },
        { "song above range", 1, 0.0, 480, 4, 24000 },
        { "no samples", 0, 0.0, 0, 4, 24000 },
        { "negative samples", 0, 0.0, -480, 4, 24000 },
        { "zero tempo", 0, 0.0, 480, 4, 0 },
        { "negative tempo", 0, 0.0, 480, 4, -5 },
        { "NaN position", 0, std::nan (""), 480, 4, 24000 },
        { "infinite position", 0, INFINITY, 480, 4, 24000 },
        { "infinite tempo", 0, 0.0, 480, 4, INFINITY },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_TRUE (block (s, c.song, c.position, c.samples, c.quartersPerBar, c.samplesPerQuarter).empty());
    }
    juce::MidiBuffer buffer;
    s.getBuffer (0, 3, 0.0, 480, 24000.0, 4, buffer);
    EXPECT_TRUE (buffer.isEmpty()) << "track out of range";
    // Far positions still land inside the loop.
    EXPECT_EQ (noteOns (block (s, 0, 384.0 * 100000.0 / 96.0, 240, 4)), (std::vector<int> { 60 }));
    EXPECT_EQ (noteOns (block (s, 0, -384.0 / 96.0, 240, 4)), (std::vector<int> { 60 }));

    juce::MemoryInputStream notMidi ("this is no MIDI file", 20, false);
    EXPECT_FALSE (s.addMidiFile (notMidi));
    EXPECT_EQ (s.getMidiFiles().size(), 1u);
}

TEST (Sequencer, ConsecutiveBlocksDeliverEveryEventOnce)
{
    VekMidiSequencer s;
    addSong (s, { 0, 48, 96, 144, 192, 240, 288, 336 }, 372.0);
    int notes = 0;
    // Ten bars of 200 blocks of 1.92 ticks: block ends fall exactly on the note times.
    for (int block = 0; block < 2000; ++block)
        notes += (int) noteOns (::block (s, 0, block * 480.0 / 24000.0, 480, 4)).size();
    EXPECT_EQ (notes, 80);
}
