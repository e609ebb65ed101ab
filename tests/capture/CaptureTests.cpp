// Always-on capture: what the instrument sends out becomes a progression of named chords, timed
// on the timeline that ran, exported as a MIDI clip and kept in the state.
#include "PlayingFixture.h"
#include "base/VekConversion.h"
#include "capture/VekCaptureModule.h"
#include "modules/VekModuleContainer.h"

namespace
{
    VekCaptureModule& captureOf (Instrument& instrument) { return *instrument.root().getCaptureModule(); }

    std::vector<VekCapturedChord> capturedBy (Instrument& instrument)
    {
        std::vector<VekCapturedChord> chords;
        captureOf (instrument).withProgression ([&] (VekProgression& p) { chords.assign (p.getChords().begin(), p.getChords().end()); });
        return chords;
    }

    std::vector<int> notesOf (const VekCapturedChord& chord)
    {
        std::vector<int> notes;
        for (const auto& n : chord.notes)
            notes.push_back (n.note);
        std::sort (notes.begin(), notes.end());
        return notes;
    }

    /** Runs a test at 120 and 90 bpm, in blocks of 64 and 1024, under the host's transport and on
        the own clock. */
    void forEachTimeline (const std::function<void (double tempo, int blockSize, bool hostTransport)>& run)
    {
        for (const double tempo : { 120.0, 90.0 })
            for (const int blockSize : { 64, 1024 })
                for (const bool hostTransport : { true, false })
                {
                    SCOPED_TRACE (std::to_string ((int) tempo) + " bpm, blocks of " + std::to_string (blockSize)
                                  + (hostTransport ? ", host transport" : ", own clock"));
                    run (tempo, blockSize, hostTransport);
                }
    }

    /** The host's play head playing at this tempo, or the own clock started at it. */
    void followTheTimeline (Instrument& instrument, FakePlayHead& head, double tempo, bool hostTransport)
    {
        head.bpm = tempo;
        head.playing = true;
        if (hostTransport)
        {
            instrument.filter->setPlayHead (&head);
            return;
        }
        instrument.transport().getBpmParameter()->setValue ((float) tempo, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
        instrument.transport().restartTransport();
        deliverMessages();
    }

    /** A chord as the host heard it: its start in samples and its note-ons with velocities. */
    struct Heard
    {
        long long sample;
        std::vector<std::pair<int, int>> notes;
    };

    /** Plays a melody of host notes (one a quarter note, held for 0.9 of it) in blocks of this size. */
    std::vector<Heard> playMelody (Instrument& instrument, const std::vector<int>& melody, double tempo, int blockSize, FakePlayHead* head)
    {
        const double samplesPerQuarter = 48000.0 * 60.0 / tempo;
        const auto total = (long long) (samplesPerQuarter * (double) (melody.size() + 1));
        std::vector<std::pair<long long, juce::MidiMessage>> events;
        for (size_t i = 0; i < melody.size(); ++i)
        {
            events.push_back ({ (long long) std::ceil (samplesPerQuarter * (double) i), juce::MidiMessage::noteOn (1, melody[i], (juce::uint8) (70 + 10 * i)) });
            events.push_back ({ (long long) std::ceil (samplesPerQuarter * ((double) i + 0.9)), juce::MidiMessage::noteOff (1, melody[i]) });
        }
        std::vector<Heard> heard;
        for (long long start = 0; start < total; start += blockSize)
        {
            const int n = (int) std::min<long long> (blockSize, total - start);
            if (head != nullptr)
                head->ppq = (double) start / samplesPerQuarter;
            juce::MidiBuffer midi;
            for (const auto& [at, m] : events)
                if (at >= start && at < start + n)
                    midi.addEvent (m, (int) (at - start));
            for (const auto meta : instrument.block (midi, n))
            {
                const auto m = meta.getMessage();
                if (! m.isNoteOn())
                    continue;
                if (heard.empty() || heard.back().sample != start + meta.samplePosition)
                    heard.push_back ({ start + meta.samplePosition, {} });
                heard.back().notes.push_back ({ m.getNoteNumber(), m.getVelocity() });
            }
        }
        return heard;
    }
}

// What was captured is what left the instrument: the same notes and velocities, named as the
// chord view names them, at the quarter notes where they were played and as long as they were held.
TEST (Capture, TheChordsThatLeftAreKeptWithNamesPlacesAndLengths)
{
    forEachTimeline ([] (double tempo, int blockSize, bool hostTransport)
    {
        Instrument instrument (true);
        playChordsFromHostNotes (instrument);
        FakePlayHead head;
        followTheTimeline (instrument, head, tempo, hostTransport);
        const auto heard = playMelody (instrument, { 60, 65, 67, 57 }, tempo, blockSize, hostTransport ? &head : nullptr);
        instrument.filter->setPlayHead (nullptr);

        const auto chords = capturedBy (instrument);
        ASSERT_EQ (chords.size(), heard.size());
        const char* names[] = { "CM", "FM", "GM", "AM" };
        for (size_t i = 0; i < chords.size(); ++i)
        {
            SCOPED_TRACE (i);
            const auto& chord = chords[i];
            auto expected = heard[i].notes;
            std::sort (expected.begin(), expected.end());
            std::vector<std::pair<int, int>> kept;
            for (const auto& n : chord.notes)
                kept.push_back ({ n.note, n.velocity });
            std::sort (kept.begin(), kept.end());
            EXPECT_EQ (kept, expected);
            EXPECT_EQ (chord.name, names[i]);
            EXPECT_EQ (chord.timeline, hostTransport ? VekTimeline::Host : VekTimeline::OwnClock);
            EXPECT_NEAR (chord.start, (double) i, 1.0e-4);
            EXPECT_NEAR (chord.length, 0.9, 1.0e-4);
        }
    });
}

// A built-in song in "Midi triggers note", under the host's transport and on the own clock, at two
// tempos and two block sizes: each chord the song starts is kept once, at its place.
TEST (Capture, ASongsChordsAreKeptAtTheirPlaces)
{
    forEachTimeline ([] (double tempo, int blockSize, bool hostTransport)
    {
        Instrument instrument (true);
        playChordsFromHostNotes (instrument);
        instrument.setInput (instrument.input().getMidiFromDeviceParameter(), L"Track");
        instrument.setInput (instrument.input().getMidiFromFileParameter(), L"8 pulses loop");
        FakePlayHead head;
        followTheTimeline (instrument, head, tempo, hostTransport);
        const double samplesPerQuarter = 48000.0 * 60.0 / tempo;
        const auto bar = (long long) (4.0 * samplesPerQuarter); // eight pulses
        int chordsHeard = 0;
        for (long long start = 0; start < bar; start += blockSize)
        {
            head.ppq = (double) start / samplesPerQuarter;
            long long last = -1;
            for (const auto meta : instrument.block ({}, (int) std::min<long long> (blockSize, bar - start)))
                if (meta.getMessage().isNoteOn() && meta.samplePosition != last)
                    ++chordsHeard, last = meta.samplePosition;
        }
        instrument.filter->setPlayHead (nullptr);
        const auto chords = capturedBy (instrument);
        EXPECT_EQ (chordsHeard, 8);
        ASSERT_EQ (chords.size(), 8u);
        for (size_t i = 0; i < chords.size(); ++i)
        {
            EXPECT_NEAR (chords[i].start, 0.5 * (double) i, 1.0e-4) << i;
            EXPECT_EQ (chords[i].timeline, hostTransport ? VekTimeline::Host : VekTimeline::OwnClock);
        }
    });
}

// Playing freely with the transport stopped: the time between three clicks survives, counted at
// the current tempo, and goes into the exported file.
TEST (Capture, FreePlayingKeepsTheGapsBetweenClicks)
{
    Clicker clicker;
    clicker.transport().getBpmParameter()->setValue (120.0f, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    clicker.transport().stopTransport (true);
    deliverMessages();
    clicker.block ({});
    const int startsInBlocks[] = { 0, 75, 250 }; // blocks of 480 samples: 0, 1.5 and 5 quarter notes
    int block = 0;
    for (int start : startsInBlocks)
    {
        for (; block < start; ++block)
            clicker.block ({});
        clicker.touch (60);
        clicker.block ({});
        clicker.releaseAll();
        clicker.block ({});
        block += 2;
    }
    const auto chords = capturedBy (clicker);
    ASSERT_EQ (chords.size(), 3u);
    EXPECT_EQ (chords[0].timeline, VekTimeline::Free);
    EXPECT_NEAR (chords[1].start - chords[0].start, 1.5, 1.0e-6);
    EXPECT_NEAR (chords[2].start - chords[0].start, 5.0, 1.0e-6);
    EXPECT_NEAR (chords[0].length, 0.02, 1.0e-6) << "one block held";

    VekMidiClip clip;
    captureOf (clicker).withProgression ([&] (VekProgression& p) { clip = p.toClip (p.allIndexes(), {}); });
    std::vector<double> starts;
    for (const auto* e : clip.notes)
        if (e->message.isNoteOn() && (starts.empty() || starts.back() != e->message.getTimeStamp()))
            starts.push_back (e->message.getTimeStamp());
    ASSERT_EQ (starts.size(), 3u);
    EXPECT_NEAR (starts[1] - starts[0], 1.5, 1.0e-6);
    EXPECT_NEAR (starts[2] - starts[0], 5.0, 1.0e-6);
}

// The exported file read back: format 1, 960 ticks, tempo and metre first, then the named track
// with the notes on the output channel; "snap" moves starts and lengths to sixteenths.
TEST (Capture, TheExportedFileHoldsTheProgression)
{
    VekProgression progression;
    const auto record = [&] (VekCaptureRecord::Kind kind, double quarters, int note, int velocity)
    {
        VekCaptureRecord r;
        r.kind = kind;
        r.timeline = VekTimeline::Host;
        r.note = (uint8_t) note;
        r.velocity = (uint8_t) velocity;
        r.channel = 3;
        r.quarters = quarters;
        r.seconds = quarters / 2.0;
        r.tempo = 120.0;
        progression.add (r, [] (int, const void*) { return juce::String ("X"); });
    };
    // Bar 3 of 4/4 (quarter 8) on: C major a little late and short, then F major.
    for (int note : { 60, 64, 67 })
        record (VekCaptureRecord::NoteOn, 8.1, note, 90);
    for (int note : { 60, 64, 67 })
        record (VekCaptureRecord::NoteOff, 9.05, note, 0);
    for (int note : { 65, 69, 72 })
        record (VekCaptureRecord::NoteOn, 10.0, note, 100);
    for (int note : { 65, 69, 72 })
        record (VekCaptureRecord::NoteOff, 11.0, note, 0);
    ASSERT_EQ (progression.getChords().size(), 2u);

    for (const bool snap : { false, true })
    {
        SCOPED_TRACE (snap ? "snapped" : "as played");
        VekProgression::ExportSettings settings;
        settings.numerator = 3;
        settings.denominator = 4;
        settings.snapToSixteenths = snap;
        settings.trackName = "My chords";
        juce::MemoryOutputStream bytes;
        ASSERT_TRUE (progression.toClip (progression.allIndexes(), settings).writeTo (bytes));
        juce::MemoryInputStream in (bytes.getData(), bytes.getDataSize(), false);
        juce::MidiFile file;
        int format = -1;
        ASSERT_TRUE (file.readFrom (in, true, &format));
        EXPECT_EQ (format, 1);
        EXPECT_EQ (file.getTimeFormat(), 960);
        ASSERT_EQ (file.getNumTracks(), 2);
        juce::MidiMessageSequence tempos, metres;
        file.findAllTempoEvents (tempos);
        file.findAllTimeSigEvents (metres);
        ASSERT_EQ (tempos.getNumEvents(), 1);
        EXPECT_NEAR (tempos.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 0.5, 1.0e-6);
        int numerator = 0, denominator = 0;
        metres.getEventPointer (0)->message.getTimeSignatureInfo (numerator, denominator);
        EXPECT_EQ (numerator * 100 + denominator, 304);

        const auto& track = *file.getTrack (1);
        EXPECT_EQ (track.getEventPointer (0)->message.getTextFromTextMetaEvent(), "My chords");
        std::vector<std::string> notes;
        for (const auto* e : track)
            if (e->message.isNoteOn())
                notes.push_back (std::to_string (e->message.getNoteNumber()) + "@" + std::to_string ((int) e->message.getTimeStamp()) + "+"
                                 + std::to_string ((int) (e->noteOffObject->message.getTimeStamp() - e->message.getTimeStamp())) + " v"
                                 + std::to_string (e->message.getVelocity()) + " ch" + std::to_string (e->message.getChannel()));
        // The clip starts at the bar of the first chord: bar 3 of 3/4 starts at quarter 6, so the
        // first chord (at 8.1) is 2.1 quarter notes in.
        const std::vector<std::string> asPlayed { "60@2016+912 v90 ch3", "64@2016+912 v90 ch3", "67@2016+912 v90 ch3",
                                                  "65@3840+960 v100 ch3", "69@3840+960 v100 ch3", "72@3840+960 v100 ch3" };
        const std::vector<std::string> snapped { "60@1920+960 v90 ch3", "64@1920+960 v90 ch3", "67@1920+960 v90 ch3",
                                                 "65@3840+960 v100 ch3", "69@3840+960 v100 ch3", "72@3840+960 v100 ch3" };
        EXPECT_EQ (notes, snap ? snapped : asPlayed);
    }
}

// The capture travels in the state, not in a program: a fresh instance gets it back, a state
// without it (every one saved so far) leaves it as it is, and a hostile one is refused whole while
// the bank still loads.
TEST (Capture, TheProgressionTravelsInTheStateAndBadOnesAreRefused)
{
    Clicker clicker (L"Octaves", L"Ch Anywh", L"M", L"Root", L"Mouse Cl", L"Tr Click", true);
    for (int note : { 60, 62 })
    {
        clicker.touch (note);
        clicker.block ({});
        clicker.releaseAll();
        clicker.block ({});
    }
    clicker.filter->changeProgramName (0, "Kept");
    juce::MemoryBlock state;
    clicker.filter->getStateInformation (state);

    Instrument fresh (true);
    fresh.filter->setCurrentProgram (3);
    deliverMessages();
    fresh.filter->setStateInformation (state.getData(), (int) state.getSize());
    deliverMessages();
    auto chords = capturedBy (fresh);
    ASSERT_EQ (chords.size(), 2u);
    EXPECT_EQ (chords[0].name, "CM");
    EXPECT_EQ (notesOf (chords[1]), (std::vector<int> { 62, 66, 69 }));

    fresh.filter->setCurrentProgram (7);
    deliverMessages();
    EXPECT_EQ (capturedBy (fresh).size(), 2u) << "a program switch keeps the capture";

    auto xml = VekConversion::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    juce::XmlElement* found = nullptr;
    std::function<void (juce::XmlElement&)> find = [&] (juce::XmlElement& e)
    {
        for (auto* child : e.getChildIterator())
            if (child->hasTagName (VekProgression::xmlTag))
                found = child;
            else
                find (*child);
    };
    find (*xml);
    ASSERT_NE (found, nullptr);

    struct Case { const char* what; std::function<void (juce::XmlElement&)> spoil; };
    const Case cases[] = {
        { "a note out of range", [] (juce::XmlElement& c) { c.getChildElement (0)->getChildElement (0)->setAttribute ("k", 300); } },
        { "a start that is no number", [] (juce::XmlElement& c) { c.getChildElement (0)->setAttribute ("s", "nan"); } },
        { "a chord without notes", [] (juce::XmlElement& c) { c.getChildElement (1)->deleteAllChildElements(); } },
        { "a channel of 40", [] (juce::XmlElement& c) { c.getChildElement (1)->setAttribute ("ch", 40); } },
        { "too many chords", [] (juce::XmlElement& c) { for (int i = 0; i < 1000; ++i) c.addChildElement (new juce::XmlElement (*c.getChildElement (0))); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto spoiled = std::make_unique<juce::XmlElement> (*xml);
        found = nullptr;
        find (*spoiled);
        ASSERT_NE (found, nullptr);
        c.spoil (*found);
        juce::MemoryBlock bad;
        VekConversion::copyXmlToBinary (*spoiled, bad);

        Instrument target (true);
        target.filter->setStateInformation (bad.getData(), (int) bad.getSize());
        deliverMessages();
        EXPECT_TRUE (capturedBy (target).empty());
        EXPECT_TRUE (captureOf (target).getLastRefusal().isNotEmpty());
        EXPECT_EQ (target.filter->getProgramName (0), "Kept") << "the bank still loads";
    }

    // A state without a capture leaves the one there.
    auto old = std::make_unique<juce::XmlElement> (*xml);
    found = nullptr;
    find (*old);
    ASSERT_NE (found, nullptr);
    found->deleteAllChildElements();
    found->removeAllAttributes();
    found->setTagName ("somethingElse");
    juce::MemoryBlock oldState;
    VekConversion::copyXmlToBinary (*old, oldState);
    fresh.filter->setStateInformation (oldState.getData(), (int) oldState.getSize());
    deliverMessages();
    EXPECT_EQ (capturedBy (fresh).size(), 2u);
}

// A captured chord played again from the strip goes out like any chord (to the host here) and
// ends when asked; it is not captured a second time.
TEST (Capture, AnAuditionPlaysThroughTheOutputAndIsNotCapturedAgain)
{
    Instrument instrument (true);
    playChordsFromHostNotes (instrument);
    instrument.space().auditionNotes ({ 62, 66, 69 }, 0.5f);
    const auto started = instrument.block ({});
    EXPECT_EQ (sortedNotesOn (started), (std::vector<int> { 62, 66, 69 }));
    for (const auto meta : started)
        EXPECT_EQ (meta.samplePosition, 0);
    EXPECT_TRUE (instrument.block ({}).isEmpty()) << "held until ended";
    instrument.space().endAudition();
    int offs = 0;
    for (const auto meta : instrument.block ({}))
        offs += meta.getMessage().isNoteOff() ? 1 : 0;
    EXPECT_EQ (offs, 3);
    EXPECT_TRUE (capturedBy (instrument).empty());
}

// Bounded both ways: a full queue refuses and counts what it cannot take (it never waits), and
// the progression keeps the newest chords and counts the older ones it let go.
TEST (Capture, TheQueueAndTheProgressionAreBounded)
{
    auto queue = std::make_unique<VekCaptureQueue>();
    VekCaptureRecord record;
    int taken = 0;
    for (int i = 0; i < VekCaptureQueue::capacity + 10; ++i)
        taken += queue->push (record) ? 1 : 0;
    EXPECT_EQ (taken, VekCaptureQueue::capacity - 1);
    EXPECT_EQ (queue->getDroppedCount(), 11u);
    EXPECT_EQ (queue->drain ([] (const VekCaptureRecord&) {}), taken);
    EXPECT_TRUE (queue->push (record)) << "room again once drained";

    VekProgression progression;
    for (int i = 0; i < (int) VekProgression::maxChords + 5; ++i)
    {
        VekCaptureRecord r;
        r.note = 60;
        r.velocity = 100;
        r.quarters = i;
        r.seconds = i;
        r.kind = VekCaptureRecord::NoteOn;
        progression.add (r, {});
        r.kind = VekCaptureRecord::NoteOff;
        r.quarters = i + 0.5;
        progression.add (r, {});
    }
    ASSERT_EQ (progression.getChords().size(), VekProgression::maxChords);
    EXPECT_EQ (progression.getDroppedCount(), 5);
    EXPECT_EQ (progression.getChords().front().start, 5.0);

    // Notes struck again and again within one chord stay one note each: a chord never outgrows
    // the 128 notes a state may hold.
    progression.clear();
    for (int i = 0; i < 300; ++i)
    {
        VekCaptureRecord r;
        r.note = (uint8_t) (60 + i % 3);
        r.velocity = 100;
        r.seconds = i * 1.0e-5;
        progression.add (r, {});
    }
    ASSERT_EQ (progression.getChords().size(), 1u);
    EXPECT_EQ (progression.getChords().front().notes.size(), 3u);
}

// A panic (a stop, a program change) silences what sounded with all-notes-off: the held chord ends
// there, it is not left open forever.
TEST (Capture, APanicEndsAHeldChord)
{
    Instrument instrument (true);
    playChordsFromHostNotes (instrument);
    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    instrument.block (note);
    instrument.block ({});
    instrument.transport().panic();
    instrument.block ({});
    const auto chords = capturedBy (instrument);
    ASSERT_EQ (chords.size(), 1u);
    EXPECT_FALSE (chords[0].isHeld());
    EXPECT_NEAR (chords[0].length, 960.0 / 32000.0, 1.0e-6) << "two blocks at the own 90 bpm";
}

// Notes passed through (the mouse triggers cells) start no chord of the instrument's own: the
// capture names what they form, as the chord view does.
TEST (Capture, PassedThroughNotesAreNamedByWhatTheyForm)
{
    Clicker clicker (L"Octaves", L"Ch Anywh", L"M", L"Root", L"Mouse Cl", L"Tr Click", true);
    clicker.set (clicker.input().getMidiFromDeviceParameter(), L"VST host");
    const std::vector<std::vector<int>> played = { { 52, 55, 60 }, { 57, 60, 64, 67 }, { 60, 61, 62 } };
    for (const auto& notes : played)
    {
        juce::MidiBuffer on, off;
        for (int note : notes)
        {
            on.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
            off.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        }
        clicker.block (on);
        for (int b = 0; b < 20; ++b) // 0.2 s apart: separate chords
            clicker.block ({});
        clicker.block (off);
    }
    const auto chords = capturedBy (clicker);
    ASSERT_EQ (chords.size(), 3u);
    EXPECT_EQ (chords[0].name, "CM/E");
    EXPECT_EQ (chords[1].name, "Am7");
    EXPECT_EQ (chords[2].name, "C C# D");
}
