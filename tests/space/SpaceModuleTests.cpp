/*
 * Runs a whole instrument, built by the Instrument and Clicker helpers, to check the space module
 * end to end. It covers the eleven program parameters and their host indexes, how parameters
 * enable one another, and how they change the cell filter and chord enumerator ids. It also covers
 * focus and space-change messages. The remaining tests check the notes sent out by clicks, held
 * touches, MIDI input, program switches, focus moves, panic and hidden cells. Each test owns its
 * instrument: it sets parameters, runs a block, and reads note-ons and note-offs from cableB, or
 * the synth's traffic from cableC. Where a change travels as a message, the test calls
 * deliverMessages before checking the result.
 */
#include "PlayingFixture.h"
#include <set>

// Voice leading came after the first ten: it takes the next host index, so that every earlier
// parameter keeps its index.
TEST (SpaceModule, ElevenProgramParametersAtHostIndexesOneToEleven)
{
    Instrument instrument;
    auto& s = instrument.space();
    auto* map = instrument.filter->getContainer()->getParameterMap();
    // Twelve host parameters: Gain at index 0 and the eleven space parameters at 1 to 11.
    EXPECT_EQ (map->getHostParameterCount(), 12);
    const wchar_t* names[] = { L"Space", L"Labels", L"Key", L"Scale", L"Chord", L"Voicing", L"Assist", L"Trigger", L"On Click", L"Ch Filter", L"Lead" };
    // Each name is checked at index i + 1, and its host id must equal that same index.
    for (int i = 0; i < 11; ++i)
    {
        ASSERT_NE (map->getParameter (i + 1), nullptr);
        EXPECT_EQ (map->getParameter (i + 1)->getName(), names[i]);
        EXPECT_EQ (map->getParameter (i + 1)->getHostId(), i + 1);
    }
    EXPECT_EQ (map->getParameter (0)->getName(), L"Gain");
    // Index 12, one past the count of 12, still reports the reserved name "Rsrvd12".
    EXPECT_EQ (instrument.filter->getHostParameterName (12), "Rsrvd12");

    // Program 0 of the factory bank is "EDU-C Major Scale": C major, chord filter All, assist "Ch Root".
    EXPECT_EQ (s.getCellFilterId(), "S01K00");
    // This is program 0's chord enumerator id; after the assist and filter change in the next test
    // it reads A05F05.
    EXPECT_EQ (s.getChordEnumeratorId(), "A01F00");
    // The grid shows the very space the Space parameter holds, compared by pointer.
    EXPECT_EQ (s.getLiveGridSpace()->getSpace(), static_cast<VekSpaceValue*> (s.getSpaceParameter()->getValue())->getSpace());
    // The piano's live space has 88 cells.
    EXPECT_EQ (s.getLivePianoSpace()->getSpace()->getCells().size(), 88u);
}

TEST (SpaceModule, ParametersEnableEachOtherAndRenameTheCaches)
{
    Instrument instrument;
    auto& s = instrument.space();
    // "Midi Hvr" disables On Click, and "Midi Clk" enables it again.
    instrument.set (s.getCellTriggerParameter(), L"Midi Hvr");
    EXPECT_FALSE (s.getOnClickParameter()->getIsEnabled());
    instrument.set (s.getCellTriggerParameter(), L"Midi Clk");
    EXPECT_TRUE (s.getOnClickParameter()->getIsEnabled());

    // With "Fit Cycl" the Chord parameter is disabled; "Ch Full" turns it back on.
    instrument.set (s.getChordAssistParameter(), L"Fit Cycl");
    EXPECT_FALSE (s.getChordParameter()->getIsEnabled());
    instrument.set (s.getChordFilterParameter(), L"<=Triads");
    // The new id follows both the assist and the filter change. The count of 13 chords matches the
    // "<=Triads" row in the chord tests.
    EXPECT_EQ (s.getChordEnumeratorId(), "A05F05");
    EXPECT_EQ (s.getChordCount(), 13);
    instrument.set (s.getChordAssistParameter(), L"Ch Full");
    EXPECT_TRUE (s.getChordParameter()->getIsEnabled());

    // The cell filter id follows scale and key: Major with D gives S01K03, and Chroma with C gives
    // S00K00.
    instrument.set (s.getScaleParameter(), L"Major");
    instrument.set (s.getKeyParameter(), L"D");
    EXPECT_EQ (s.getCellFilterId(), "S01K03");
    instrument.set (s.getScaleParameter(), L"Chroma");
    instrument.set (s.getKeyParameter(), L"C");
    EXPECT_EQ (s.getCellFilterId(), "S00K00");
}

TEST (SpaceModule, FocusAndSpaceMessages)
{
    Instrument instrument;
    auto& s = instrument.space();
    // A FocusSpaceViewChanged sent from pianoViewId focuses the piano; one sent from 10 brings
    // focus back to the grid.
    s.getCommandSignal()->signal (VekMessage::buildContext ((VekFrom) VekSpaceModule::pianoViewId, FocusSpaceViewChanged));
    deliverMessages();
    EXPECT_EQ (s.getFocusLiveSpace(), s.getLivePianoSpace());
    s.getCommandSignal()->signal (VekMessage::buildContext ((VekFrom) 10, FocusSpaceViewChanged));
    deliverMessages();
    EXPECT_EQ (s.getFocusLiveSpace(), s.getLiveGridSpace());

    // The sink counts messages by type. It is removed before it goes out of scope, so the command
    // signal does not keep a pointer to a destroyed sink.
    RecordingSink sink;
    s.getCommandSignal()->addMessageSink (&sink);
    instrument.set (s.getSpaceParameter(), L"LH");
    // One switch of Space sends exactly one SpaceChanged, and the grid then shows the new space.
    EXPECT_EQ (sink.count (SpaceChanged), 1);
    EXPECT_EQ (s.getLiveGridSpace()->getSpace(), static_cast<VekSpaceValue*> (s.getSpaceParameter()->getValue())->getSpace());
    s.getCommandSignal()->removeMessageSink (&sink);
}

TEST (Triggering, AClickedCellPlaysItsVoicedChordAndReleaseStopsIt)
{
    // Each row gives the voicing, the touched root and the expected notes. At root 12, "Root-24"
    // would need 12 - 24 = -12, below MIDI note 0. The whole chord then stays silent, not only its
    // low note.
    struct Case { const wchar_t* voicing; int root; std::vector<int> notes; };
    const Case cases[] = {
        { L"Root", 60, { 60, 64, 67 } },
        { L"1st inv", 60, { 64, 67, 72 } },
        { L"Root-24", 60, { 36, 64, 67 } },
        { L"Root-24", 12, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.voicing) + " at " + juce::String (c.root));
        // The Clicker arguments are display values: space "Octaves", assist "Ch Anywh", chord "M"
        // and the row's voicing.
        Clicker clicker (L"Octaves", L"Ch Anywh", L"M", c.voicing);
        clicker.touch (c.root);
        clicker.block ({});
        EXPECT_EQ (onNotes (clicker.cableB()), c.notes);
        for (const auto& n : notesOf (clicker.cableB()))
        {
            // Chord notes go out on channel 1 at a velocity near 0.8.
            EXPECT_EQ (n.channel, 1);
            EXPECT_NEAR (n.velocity, 0.8f, 0.01f);
        }
        // Releasing every touch turns off the same notes it turned on.
        clicker.releaseAll();
        clicker.block ({});
        EXPECT_EQ (offNotes (clicker.cableB()), c.notes);
    }
}

TEST (Triggering, ChangingTheVoicingRevoicesAHeldChordOnlyWithTriggerCell)
{
    // Runs once with "Tr Click" and once with "Tr & Hold".
    for (const wchar_t* onClick : { L"Tr Click", L"Tr & Hold" })
    {
        SCOPED_TRACE (juce::String (onClick));
        Clicker clicker (L"Octaves", L"Ch Anywh", L"M", L"Root", L"Mouse Cl", onClick);
        clicker.touch (60);
        clicker.block ({});
        ASSERT_EQ (onNotes (clicker.cableB()), (std::vector<int> { 60, 64, 67 }));

        auto* voicing = clicker.space().getVoicingParameter();
        // The voicing changes from the editor while the chord is still held, with no release in
        // between.
        voicing->setValue (voicing->getDomain()->getByDisplayValue (L"1st inv"), VekMessage::buildContext (FromEditor, ReasonNone), false, true);
        deliverMessages(); // no block in between: the change is seen by the next one
        clicker.block ({});
        // "Revoiced" means the next block turns on the 1st-inversion notes 64 67 72. This must
        // happen exactly for "Tr Click".
        const bool revoiced = onNotes (clicker.cableB()) == std::vector<int> { 64, 67, 72 };
        EXPECT_EQ (revoiced, juce::String (onClick) == "Tr Click");
    }
}

TEST (Triggering, ModulatedMidiNotesMoveFromCMajorIntoTheScale)
{
    struct Case { int incoming; int root; };
    // Each case maps an incoming note from C Major to A Minor. 60 (degree 1) becomes A 69, 62
    // (degree 2) becomes B 71, and 71 (degree 7) becomes G 79. 61 is not in C Major and roots
    // nothing, which the case writes as 0.
    for (auto c : { Case { 60, 69 }, Case { 62, 71 }, Case { 71, 79 }, Case { 61, 0 } })
    {
        SCOPED_TRACE (c.incoming);
        // Chord "U" sounds only the root, so the single output note is the modulated note itself.
        Clicker clicker (L"Octaves", L"Ch Anywh", L"U", L"Root", L"Midi Mod", L"Tr Click", true);
        clicker.set (clicker.space().getScaleParameter(), L"Minor");
        clicker.set (clicker.space().getKeyParameter(), L"A");
        clicker.set (clicker.input().getMidiFromDeviceParameter(), L"VST host");
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, c.incoming, 0.7f), 0);
        clicker.block (midi);
        EXPECT_EQ (onNotes (clicker.cableB()), c.root == 0 ? std::vector<int> {} : std::vector<int> { c.root });
        // The static modulateNote, going from the C Major scale and C key to the current ones,
        // gives the same note, and 0 for 61.
        EXPECT_EQ (VekSpaceModule::modulateNote (c.incoming, clicker.space().getSpaceDomainSet()->getScaleDomain()->getMajorScale(),
                                                 clicker.space().getSpaceDomainSet()->getKeyDomain()->getCKey(),
                                                 clicker.space().getCurrentScale(), clicker.space().getCurrentKey()),
                   c.root);
    }
}

TEST (Triggering, AMidiNoteRootsOnTheCellNearestTheHoveredOne)
{
    Clicker clicker (L"[1:2]", L"Ch Anywh", L"U", L"Root", L"Midi Nte", L"Tr Click", true);
    clicker.set (clicker.input().getMidiFromDeviceParameter(), L"VST host");
    auto* space = clicker.space().getLiveGridSpace()->getSpace();
    VekCellList cells;
    // Collects every cell of note 70. More than two are required, so the first and last cells make
    // distinct targets below.
    space->findCellsForNote (70, cells, false, nullptr);
    ASSERT_GT (cells.size(), 2u);

    // Hovering one of the note's own cells makes that cell the root.
    auto* hovered = cells.back();
    clicker.hover (hovered);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 70, 0.7f), 0);
    clicker.block (midi);
    EXPECT_EQ (clicker.space().getLastTouchedRootCell(), hovered) << "the hovered cell itself holds the note";
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 70), 0);
    clicker.block (off);

    // Hovering a cell of another note: the cell of 70 clearly nearest to it roots the note.
    const auto clearlyNearestTo = [&] (VekCell* target)
    {
        // Looks for an enabled cell of another note that is closer to the target than 0.75 times
        // its distance to every other cell of 70. The margin keeps near ties out; if no such cell
        // exists, the result is nullptr.
        for (auto* cell : space->getCells())
        {
            if (cell->getNote() == 70 || ! cell->getIsEnabled())
                continue;
            bool clearly = true;
            for (auto* other : cells)
                clearly = clearly && (other == target || cell->getDistanceTo (target) < 0.75 * cell->getDistanceTo (other));
            if (clearly)
                return cell;
        }
        return (VekCell*) nullptr;
    };
    // Both the first and last cell of 70 are tried, so the root must follow the hover rather than
    // a fixed cell.
    for (auto* target : { cells.front(), cells.back() })
    {
        auto* elsewhere = clearlyNearestTo (target);
        ASSERT_NE (elsewhere, nullptr);
        clicker.hover (elsewhere);
        clicker.block (midi);
        EXPECT_EQ (clicker.space().getLastTouchedRootCell(), target) << "hovering note " << elsewhere->getNote();
        clicker.block (off);
    }

    // A fresh instrument with nothing hovered roots the note on the cell findCellForNote returns.
    Clicker plain (L"[1:2]", L"Ch Anywh", L"U", L"Root", L"Midi Nte", L"Tr Click", true);
    plain.set (plain.input().getMidiFromDeviceParameter(), L"VST host");
    plain.block (midi);
    EXPECT_EQ (plain.space().getLastTouchedRootCell(), plain.space().getLiveGridSpace()->getSpace()->findCellForNote (70))
        << "nothing hovered: the first cell of the note";
}

TEST (Triggering, CycleWalksTheRankedCandidatesAndBestPlaysTheFirst)
{
    // The two-argument Clicker takes space "LH" and assist "Fit Cycl".
    Clicker clicker (L"LH", L"Fit Cycl");
    clicker.set (clicker.space().getScaleParameter(), L"Major");
    auto& s = clicker.space();
    auto* root = clicker.gridCell (60);
    std::vector<VekCellSet*> ranked;
    // The candidates are ranked here on their own with RankByPreference. At least five are
    // required, so indexes 0 to 3 exist.
    s.getLiveGridSpace()->getSpace()->findChordsFittingSpace (root, ranked, RankByPreference, false, &s, &s);
    ASSERT_GT (ranked.size(), 4u);

    // Each touch plays the next candidate: touches 0, 1 and 2 give ranked[0], ranked[1] and
    // ranked[2].
    for (int touch = 0; touch < 3; ++touch)
    {
        clicker.touch (60);
        clicker.block ({});
        EXPECT_EQ (s.getLastTouchedChord(), ranked[(size_t) touch]->getChord()) << "touch " << touch;
        clicker.releaseAll();
        clicker.block ({});
    }
    // Hovering the root after three touches previews ranked[3], the chord the cycle would play
    // next.
    clicker.hover (root);
    clicker.block ({});
    EXPECT_EQ (s.getLastFocusedChord(), ranked[3]->getChord()) << "the preview shows the next candidate";

    // "Fit Best" plays the first candidate on every touch and reports its display value as the
    // chord name.
    clicker.set (s.getChordAssistParameter(), L"Fit Best");
    for (int touch = 0; touch < 2; ++touch)
    {
        clicker.touch (60);
        clicker.block ({});
        EXPECT_EQ (s.getLastTouchedChord(), ranked[0]->getChord());
        EXPECT_EQ (s.getLastTouchedChordName(), ranked[0]->getChord()->getDisplayValue());
        clicker.releaseAll();
        clicker.block ({});
    }
}

// Fitting is not remembered on the audio thread, so the first note after a change of key, scale
// or chord list (in the very block the change reaches) is fitted afresh for it.
TEST (Triggering, TheFirstNoteAfterAKeyScaleOrFilterChangePlaysTheChordFittedForIt)
{
    Clicker clicker (L"LH", L"Fit Best", L"M", L"Root", L"Midi Nte", L"Tr Click", true);
    clicker.set (clicker.input().getMidiFromDeviceParameter(), L"VST host");
    auto& s = clicker.space();
    juce::MidiBuffer on, off;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    // The best chord on C is the lowest preference that fits the key: M7, else 7, else m7, then triads.
    struct Case { const wchar_t* key; const wchar_t* scale; const wchar_t* filter; const wchar_t* chord; };
    // In F Major, C E G Bb fits as 7, while M7 needs B, which is outside the scale. In Bb Major, C
    // Eb G Bb is m7. The Triads filter leaves only three-note chords, giving M in C Major and m in
    // C Minor.
    const Case cases[] = { { L"C", L"Major", L"All", L"M7" }, { L"F", L"Major", L"All", L"7" },
                           { L"Bb", L"Major", L"All", L"m7" }, { L"C", L"Major", L"Triads", L"M" },
                           { L"C", L"Minor", L"Triads", L"m" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " " + juce::String (c.scale) + " " + juce::String (c.filter));
        // Each case changes key, scale and filter, and the very next block carries the note-on.
        clicker.setOnly (s.getKeyParameter(), c.key);
        clicker.setOnly (s.getScaleParameter(), c.scale);
        clicker.setOnly (s.getChordFilterParameter(), c.filter);
        clicker.block (on);
        EXPECT_EQ (s.getLastTouchedChordName(), c.chord);
        // "All" lets a four-note seventh win, so 4 notes sound; "Triads" leaves 3.
        EXPECT_EQ (onNotes (clicker.cableB()).size(), c.filter == std::wstring (L"All") ? 4u : 3u);
        clicker.block (off);
    }
}

// A note may arrive in the very block of a program switch, before the switch's messages: the
// chord lists fitted then must not be remembered as the other program's.
TEST (Triggering, FittedChordsFollowEachProgramAcrossSwitches)
{
    Instrument instrument (true);
    auto& s = instrument.space();
    instrument.set (instrument.input().getMidiFromDeviceParameter(), L"VST host");
    // Each program records the filter to set and the chord set its chords must belong to. It also
    // records the key, the pitch classes of its Major scale (C Major, and F Major with 10 for Bb)
    // and the chord size.
    struct Program { int index; const wchar_t* filter; int filterSet; const wchar_t* key; std::set<int> scale; size_t size; };
    const Program programs[] = { { 0, L"Triads", 2, L"C", { 0, 2, 4, 5, 7, 9, 11 }, 3 },
                                 { 1, L"Dyads", 1, L"F", { 0, 2, 4, 5, 7, 9, 10 }, 2 } };
    for (const auto& p : programs)
    {
        // The first pass switches to each program and sets its parameters, so the two programs
        // differ in key and filter.
        instrument.filter->setCurrentProgram (p.index);
        deliverMessages();
        instrument.block ({});
        for (auto [parameter, value] : { std::pair { s.getSpaceParameter(), L"LH" }, { s.getCellTriggerParameter(), L"Midi Nte" },
                                         { s.getChordAssistParameter(), L"Fit Cycl" }, { s.getVoicingParameter(), L"Root" },
                                         { s.getScaleParameter(), L"Major" }, { s.getKeyParameter(), p.key },
                                         { s.getChordFilterParameter(), p.filter } })
            instrument.set (parameter, value);
    }

    juce::MidiBuffer on, off;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    // Visits 0, 1, 0, so every switch comes from the other program.
    for (const auto& p : { programs[0], programs[1], programs[0] })
    {
        SCOPED_TRACE ("program " + std::to_string (p.index));
        instrument.filter->setCurrentProgram (p.index);
        instrument.block (on); // the switch's messages have not arrived yet
        instrument.block (off);
        deliverMessages();
        instrument.block ({});
        // Sixteen notes walk the "Fit Cycl" candidates. Each chord must belong to the program's
        // set, have its size, and use only its scale's pitch classes.
        for (int play = 0; play < 16; ++play)
        {
            instrument.block (on);
            std::set<int> notes;
            // Distinct note-on numbers are collected, so notes.size() is the chord size.
            for (const auto meta : instrument.cableB())
                if (meta.getMessage().isNoteOn())
                    notes.insert (meta.getMessage().getNoteNumber());
            ASSERT_NE (s.getLastTouchedChord(), nullptr);
            EXPECT_TRUE (s.getLastTouchedChord()->isMemberOfSet (p.filterSet)) << juce::String (s.getLastTouchedChordName().c_str());
            EXPECT_EQ (notes.size(), p.size);
            for (int note : notes)
                EXPECT_EQ (p.scale.count (note % 12), 1u) << "note " << note << " of " << juce::String (s.getLastTouchedChordName().c_str());
            instrument.block (off);
        }
    }
}

TEST (Triggering, ThePianoMirrorsTheGridsChord)
{
    // The default Clicker plays a major triad at 60, and the piano's interactive state must list
    // the same notes as played cells.
    Clicker clicker;
    clicker.touch (60);
    clicker.block ({});
    auto* piano = clicker.space().getLivePianoSpace();
    std::vector<int> mirrored;
    for (auto* cell : piano->getInteractiveInputState()->getPlayedCells().getCells())
        mirrored.push_back (cell->getNote());
    // The notes are sorted because the order of played cells is not part of the check.
    std::sort (mirrored.begin(), mirrored.end());
    EXPECT_EQ (mirrored, (std::vector<int> { 60, 64, 67 }));
}

// With "Trigger & hold cell" a grid chord sounds after the button is up. When the piano takes the
// focus and plays, the grid's chord must stop in MIDI out and in the synth, not hang on.
TEST (Triggering, MovingTheFocusReleasesTheHeldChordOfTheOldFocus)
{
    Clicker clicker (L"Octaves", L"Ch Anywh", L"M", L"Root", L"Mouse Cl", L"Tr & Hold");
    // Routes output to the built-in synth, whose traffic appears on cableC.
    clicker.set (clicker.output().getMidiToDeviceParameter(), L"Built-in synth");
    auto& s = clicker.space();
    clicker.touch (60); // the button goes up: with hold, the touch stays
    clicker.block ({});
    clicker.block ({});
    ASSERT_TRUE (notesOf (clicker.cableC()).empty()) << "held, nothing new";

    // Focus moves to the piano before the piano plays.
    s.getCommandSignal()->signal (VekMessage::buildContext ((VekFrom) VekSpaceModule::pianoViewId, FocusSpaceViewChanged));
    deliverMessages();
    {
        auto* piano = s.getLivePianoSpace();
        // The piano's lock is held while the test touches its cell.
        const juce::ScopedLock sl (piano->getLock());
        // Touching 62 roots D major: 62 66 69.
        piano->getInteractiveInputState()->touchCell (piano->getSpace()->findCellForNote (62), 0.8f);
    }
    clicker.block ({});
    // The same block turns off the grid's held 60 64 67 and turns on the piano's chord.
    EXPECT_EQ (offNotes (clicker.cableB()), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (onNotes (clicker.cableB()), (std::vector<int> { 62, 66, 69 }));

    std::vector<int> held;
    auto& voices = *clicker.synth().getSynth();
    // Collects voices that are active with their key still down, so a voice in its release does
    // not count.
    for (int i = 0; i < voices.getNumVoices(); ++i)
        if (auto* voice = voices.getVoice (i); voice->isVoiceActive() && voice->isKeyDown())
            held.push_back (voice->getCurrentlyPlayingNote());
    std::sort (held.begin(), held.end());
    EXPECT_EQ (held, (std::vector<int> { 62, 66, 69 })) << "the synth holds only the piano's chord";
}

TEST (Triggering, MouseModeShowsIncomingNotesAndPassesThemThrough)
{
    // "Mouse Cl" mode with MIDI coming from the host.
    Clicker clicker (L"Octaves", L"Ch Anywh", L"M", L"Root", L"Mouse Cl", L"Tr Click", true);
    clicker.set (clicker.input().getMidiFromDeviceParameter(), L"VST host");
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.7f), 0);
    // The second note arrives at sample offset 3 of the same block.
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.7f), 3);
    clicker.block (midi);
    EXPECT_EQ (onNotes (clicker.cableB()), (std::vector<int> { 60, 64 })) << "unaltered: no chords";
    std::vector<int> shown;
    // The MIDI input state shows each incoming note as a played cell.
    for (auto* cell : clicker.space().getLiveGridSpace()->getMidiInputState()->getPlayedCells().getCells())
        shown.push_back (cell->getNote());
    EXPECT_EQ (shown, (std::vector<int> { 60, 64 }));

    juce::MidiBuffer release;
    release.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    release.addEvent (juce::MidiMessage::noteOff (1, 64), 0);
    clicker.block (release);
    // After switching to "Midi Nte", the same notes each root a major triad: 60 gives 60 64 67 and
    // 64 gives 64 68 71, together 60 64 64 67 68 71.
    clicker.set (clicker.space().getCellTriggerParameter(), L"Midi Nte");
    clicker.block (midi);
    EXPECT_EQ (onNotes (clicker.cableB()), (std::vector<int> { 60, 64, 64, 67, 68, 71 })) << "each note roots a major triad, nothing passes";
}

TEST (Triggering, PanicSilencesEverything)
{
    Clicker clicker;
    clicker.touch (60);
    clicker.block ({});
    // Panic is followed by deliverMessages and one block before anything is checked.
    clicker.transport().panic();
    deliverMessages();
    clicker.block ({});
    auto* s = clicker.space().getLiveGridSpace()->getInteractiveInputState();
    // No played cells remain. The mask 0xFFFF sets all sixteen channel bits, so 60 must be off on
    // every channel.
    EXPECT_TRUE (s->getPlayedCells().getCells().empty());
    EXPECT_FALSE (clicker.space().getGridKeyboardState().isNoteOnForChannels (0xFFFF, 60));
    int allNotesOff = 0;
    // Counts the all-notes-off messages on cableC.
    for (const auto meta : clicker.cableC())
        allNotesOff += meta.getMessage().isAllNotesOff() ? 1 : 0;
    EXPECT_EQ (allNotesOff, 16) << "the synth hears sixteen all-notes-off on its channel";
}

// A MIDI note whose only cell is hidden roots nothing: hidden cells cannot be touched. Chord notes
// placed without a filter may still land on hidden cells and sound.
TEST (Triggering, AHiddenCellRootsNothingButChordNotesMayUseHiddenCells)
{
    Clicker clicker (L"LH", L"Ch Anywh", L"M", L"Root", L"Midi Nte", L"Tr Click", true);
    clicker.set (clicker.input().getMidiFromDeviceParameter(), L"VST host");
    // In "LH" the cell found for each of 22, 23 and 24 is hidden, which is asserted before each
    // note.
    for (int note : { 22, 23, 24 })
    {
        SCOPED_TRACE (note);
        ASSERT_TRUE (clicker.space().getLiveGridSpace()->getSpace()->findCellForNote (note)->getIsHidden());
        juce::MidiBuffer on, off;
        on.addEvent (juce::MidiMessage::noteOn (1, note, 0.7f), 0);
        clicker.block (on);
        // A note-on whose cell is hidden produces no note-ons, and its note-off is sent before the
        // next case.
        EXPECT_TRUE (onNotes (clicker.cableB()).empty());
        off.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        clicker.block (off);
    }

    // A minor chord on the visible 21 needs 24, which only a hidden cell holds: it still sounds.
    clicker.set (clicker.space().getChordParameter(), L"m");
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 21, 0.7f), 0);
    clicker.block (on);
    // The minor intervals 0 3 7 on 21 give 21 24 28.
    EXPECT_EQ (onNotes (clicker.cableB()), (std::vector<int> { 21, 24, 28 }));
}
