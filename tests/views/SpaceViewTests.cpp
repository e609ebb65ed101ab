// The grid and the piano as a musician plays them: mouse and space-bar touches on the real views
// of an open editor, read back from what the processor sends and from the cells it lights.
#include "PlayedEditor.h"
#include "space/VekCellStates.h"
#include "space/VekSpaceDomainSet.h"
#include "ui/VekHarmoviaEditor.h"
#include "ui/VekParamCombo.h"
#include "base/VekUtilities.h"
#include <thread>
#include "views/VekChordView.h"
#include "views/VekGridPanel.h"
#include "views/VekGridView.h"
#include "views/VekPianoView.h"
#include "views/VekSpacePanel.h"

namespace
{
    // The notes a touch on the cell of note 60 is expected to send, compared as lists of MIDI note
    // numbers against what a block sends on or off.
    const std::vector<int> cMajor { 60, 64, 67 };
}

// The press alone starts the chord and lights the cells; the release at the same point ends the
// chord and clears what was lit.
TEST (SpaceViews, AClickPlaysTheCellsChordAndLightsItsCells)
{
    Played p;
    // A point in the grid view's own coordinates that lies on the cell playing note 60.
    const auto c = p.gridPoint (60);
    Played::mouse (p.grid(), Played::Mouse::down, c);
    // play runs one block and returns the notes switched on and the notes switched off in it; the
    // names are reused below through std::tie.
    auto [on, off] = p.play();
    EXPECT_EQ (on, cMajor);
    EXPECT_EQ (p.lit (&VekCellStates::getPlayedCells), cMajor) << "the chord's cells light up";
    // Only the cell under the pointer counts as touched, while every note of its chord counts as
    // played.
    EXPECT_EQ (p.lit (&VekCellStates::getTouchedCells), std::vector<int> { 60 });

    Played::mouse (p.grid(), Played::Mouse::up, c, c);
    std::tie (on, off) = p.play();
    // The release's off notes come back in the next block, just as the press's on notes did.
    EXPECT_EQ (off, cMajor) << "releasing the button releases the chord";
    EXPECT_TRUE (p.lit (&VekCellStates::getPlayedCells).empty());
}

// Moving onto C before the press makes it the hovered cell, so the drag has a cell to leave when
// it reaches D.
TEST (SpaceViews, ADragLeavesOneCellAndEntersTheNextWithTheButtonDown)
{
    Played p;
    const auto c = p.gridPoint (60), d = p.gridPoint (62);
    Played::mouse (p.grid(), Played::Mouse::move, c);
    Played::mouse (p.grid(), Played::Mouse::down, c);
    p.play();
    // The drag passes the press point as its last argument, and the view takes the new position as
    // a touch of the cell under it.
    Played::mouse (p.grid(), Played::Mouse::drag, d, c);
    // The hovered cell follows the drag at once, before any block runs.
    EXPECT_EQ (p.grid().getHoveredCell(), p.gridCell (62));
    // Leaving C and entering D arrive in one block: C major off and D major on together.
    const auto [on, off] = p.play();
    EXPECT_EQ (off, cMajor);
    EXPECT_EQ (on, (std::vector<int> { 62, 66, 69 })) << "dragging onto D plays D major";
    Played::mouse (p.grid(), Played::Mouse::up, d, c);
    // Releasing over D ends the chord the drag started, not the first one.
    EXPECT_EQ (p.play().second, (std::vector<int> { 62, 66, 69 }));
}

// The space bar touches the cell under the pointer as the button does (velocity 0.8); a held
// chord ("Trigger & hold cell") stays until the next touch.
TEST (SpaceViews, TheSpaceBarActsLikeTheButtonAndHoldKeepsTheChord)
{
    // Each mode runs in a fresh editor, so nothing held by the first pass reaches the second.
    for (const wchar_t* onClick : { L"Tr Click", L"Tr & Hold" })
    {
        const bool holds = juce::String (onClick) == "Tr & Hold";
        SCOPED_TRACE (juce::String (onClick));
        Played p (onClick);
        auto& grid = p.grid();
        Played::mouse (grid, Played::Mouse::move, p.gridPoint (60)); // the pointer rests on C
        // No mouse event is involved: the key press alone uses the cell under the resting pointer.
        grid.selectButtonDown (0.8f);
        const auto played = p.play();
        EXPECT_EQ (played.first, cMajor);
        // MIDI velocity has 127 steps, so 0.8 arrives as about 102/127 = 0.803, hence the
        // tolerance of 0.01.
        for (const auto& n : notesOf (p.cableB()))
            EXPECT_NEAR (n.velocity, 0.8f, 0.01f);
        grid.selectButtonUp();
        // In the hold mode the release sends nothing, so C major still sounds.
        EXPECT_EQ (p.play().second, holds ? std::vector<int>() : cMajor);

        // The next touch replaces a held chord.
        Played::mouse (grid, Played::Mouse::down, p.gridPoint (67));
        // A press on G plays G major in both modes; only the hold mode has C major left to end in
        // the same block.
        const auto next = p.play();
        EXPECT_EQ (next.first, (std::vector<int> { 67, 71, 74 }));
        EXPECT_EQ (next.second, holds ? cMajor : std::vector<int>());
    }
}

// A tap (touchpad, touch screen, a fast click at a large buffer) whose press and release both
// reach the view between two blocks: the next block starts the chord, in the synth too, and a
// later one ends it unless the mode holds it.
TEST (SpaceViews, APressAndReleaseBetweenTwoBlocksStillSound)
{
    // Two block sizes, two on-click modes and two inputs give eight runs, each in its own editor.
    for (const int blockSize : { 64, 2048 })
        for (const wchar_t* onClick : { L"Tr Click", L"Tr & Hold" })
            for (const bool spaceBar : { false, true })
            {
                const bool holds = juce::String (onClick) == "Tr & Hold";
                SCOPED_TRACE (juce::String (blockSize) + " " + juce::String (onClick) + (spaceBar ? " space bar" : " mouse"));
                // The block size is passed in, so the short block and the long block are both
                // tested.
                Played p (onClick, L"Mouse Cl", blockSize);
                auto& grid = p.grid();
                const auto c = p.gridPoint (60);
                // The pointer must rest on C before the space bar is pressed, since the bar
                // touches the cell under the pointer.
                Played::mouse (grid, Played::Mouse::move, c);
                // Press and release both reach the view before any block runs, so the processor
                // sees only the finished tap.
                if (spaceBar)
                {
                    grid.selectButtonDown (0.8f);
                    grid.selectButtonUp();
                }
                else
                {
                    Played::mouse (grid, Played::Mouse::down, c);
                    Played::mouse (grid, Played::Mouse::up, c, c);
                }

                juce::AudioBuffer<float> audio (2, blockSize);
                // Runs one block with no host MIDI, lets the message thread catch up, and reads
                // the notes sent on cable B; it calls processBlock itself so that the audio can be
                // checked.
                const auto run = [&]
                {
                    audio.clear();
                    juce::MidiBuffer host;
                    p.filter->processBlock (audio, host);
                    deliverMessages();
                    return std::make_pair (onNotes (p.cableB()), offNotes (p.cableB()));
                };
                auto [on, off] = run();
                EXPECT_EQ (on, cMajor);
                EXPECT_TRUE (off.empty());
                // A non-zero peak in the first block shows the synth started the chord, not only
                // the MIDI output.
                EXPECT_GT (audio.getMagnitude (0, blockSize), 0.0f) << "the synth sounds the chord";

                // The second block starts nothing new and ends the chord, except in the hold mode.
                std::tie (on, off) = run();
                EXPECT_TRUE (on.empty());
                EXPECT_EQ (off, holds ? std::vector<int>() : cMajor);
                // A third block sends no further note-offs, so the chord is ended no more than
                // once.
                EXPECT_TRUE (run().second.empty()) << "ended once";
            }
}

namespace
{
    /** The synth's voices whose key is down (not ringing out). */
    int keysDown (Played& p)
    {
        // A voice still ringing out after its key is released is not counted; only the key state
        // matters.
        auto* synth = p.synth().getSynth();
        int n = 0;
        for (int i = 0; i < synth->getNumVoices(); ++i)
            n += synth->getVoice (i)->isKeyDown() ? 1 : 0;
        return n;
    }
}

// Nothing sounds again by itself: stepping the on-click mode never starts notes, leaving the
// hold with no button down lets go of the held chord, and after Stop a later step of the mode
// brings nothing back (the touch that held the chord went with the panic).
TEST (SpaceViews, ChangingTheOnClickModeNeverStartsNotes)
{
    Played p (L"Tr & Hold");
    auto& grid = p.grid();
    const auto c = p.gridPoint (60);
    // In the hold mode the chord survives the release, so the synth keeps three keys down.
    const auto click = [&]
    {
        Played::mouse (grid, Played::Mouse::down, c);
        Played::mouse (grid, Played::Mouse::up, c, c);
        EXPECT_EQ (p.play().first, cMajor);
        EXPECT_EQ (keysDown (p), 3);
    };
    auto* onClick = p.space().getOnClickParameter();

    // The first click leaves C major held before the mode is stepped away from the hold.
    click();
    p.setOnly (onClick, L"Tr Click");
    auto [on, off] = p.play();
    EXPECT_TRUE (on.empty());
    EXPECT_EQ (off, cMajor) << "leaving the hold lets go of the held chord";
    // The synth lets go of all three keys, not only the MIDI output.
    EXPECT_EQ (keysDown (p), 0);

    p.setOnly (onClick, L"Tr & Hold");
    // One block lets the mode change settle before the next click.
    p.play();
    click();
    // Stopping the transport sends a panic; messages are delivered so that the stop reaches the
    // processor before the next block.
    p.transport().stopTransport (false);
    deliverMessages();
    p.play(); // Stop's panic silences everything
    // Stepping into the hold and out of it again after the panic must bring back no chord.
    for (const wchar_t* mode : { L"Tr Click", L"Tr & Hold", L"Tr Click" })
    {
        SCOPED_TRACE (juce::String (mode));
        p.setOnly (onClick, mode);
        // Two blocks per mode, so a note that came one block late would still show up.
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_TRUE (p.play().first.empty()) << "MIDI out";
            // Cable C carries what the synth receives, checked apart from the MIDI out on cable B.
            EXPECT_TRUE (onNotes (p.cableC()).empty()) << "the synth";
        }
        EXPECT_TRUE (p.lit (&VekCellStates::getPlayedCells).empty());
    }

    // The space bar still down: the chord it plays stays while the mode changes under it.
    p.setOnly (onClick, L"Tr & Hold");
    p.play();
    grid.selectButtonDown (0.8f);
    EXPECT_EQ (p.play().first, cMajor);
    p.setOnly (onClick, L"Tr Click");
    std::tie (on, off) = p.play();
    EXPECT_TRUE (on.empty());
    EXPECT_TRUE (off.empty());
    grid.selectButtonUp();
    // The chord ends only when the bar is released.
    EXPECT_EQ (p.play().second, cMajor);
}

TEST (SpaceViews, FocusMovesByClickAndByEntryOnlyWhenAllowed)
{
    {
        // In the hold mode the grid starts with the focus and the piano does not take it when the
        // pointer enters.
        Played p (L"Tr & Hold");
        EXPECT_TRUE (p.grid().getIsFocusSpaceView());
        EXPECT_FALSE (p.piano().getFocusOnEnter()) << "known from the start, not only after a change";
        Played::mouse (p.piano(), Played::Mouse::enter, { 10, 10 });
        deliverMessages();
        EXPECT_TRUE (p.grid().getIsFocusSpaceView()) << "passing into the piano keeps a held chord's focus";

        // The piano takes the focus at once on a press; the grid learns that it lost the focus
        // only after the queued messages run.
        Played::mouse (p.piano(), Played::Mouse::down, { 10, 10 });
        EXPECT_TRUE (p.piano().getIsFocusSpaceView());
        deliverMessages();
        EXPECT_FALSE (p.grid().getIsFocusSpaceView()) << "a click moves the focus";
    }
    // In the plain click mode, entering the piano is enough to move the focus.
    Played p (L"Tr Click");
    EXPECT_TRUE (p.piano().getFocusOnEnter());
    Played::mouse (p.piano(), Played::Mouse::enter, { 10, 10 });
    deliverMessages();
    EXPECT_TRUE (p.piano().getIsFocusSpaceView());
    EXPECT_FALSE (p.grid().getIsFocusSpaceView());
    // Changing the mode afterwards changes the focus-on-enter flag of each view.
    p.set (p.space().getOnClickParameter(), L"Tr & Hold");
    EXPECT_FALSE (p.grid().getFocusOnEnter()) << "follows the on-click mode";
}

// A cell that only the MIDI input plays is lime; when the mouse plays it too, its colour wins.
TEST (SpaceViews, MidiInputCellsAreLimeUntilTheMousePlaysThemToo)
{
    Played p (L"Tr Click", L"Mouse Cl");
    // Notes from the host's MIDI input play cells without any mouse touch.
    p.set (p.input().getMidiFromDeviceParameter(), L"VST host");
    juce::MidiBuffer midi;
    // E4 arrives on channel 1, so the cell of 64 is lit by the input alone.
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.7f), 0);
    p.block (midi);
    deliverMessages();
    const auto e = p.gridPoint (64);
    EXPECT_EQ (p.gridPixel (e), juce::Colour (0xff00ff00));

    // Clicking C plays C major, which also holds E, so the cell of 64 is now played by the input
    // and the mouse together.
    Played::mouse (p.grid(), Played::Mouse::down, p.gridPoint (60));
    p.play();
    const auto clicked = p.gridPixel (e);
    EXPECT_NE (clicked, juce::Colour (0xff00ff00));
    EXPECT_GT (clicked.getRed(), clicked.getBlue()) << "orange: the interactive state's colour";
}

TEST (SpaceViews, CoordinatesAndZoomFollowTheSpaceBounds)
{
    VekSpace space;
    space.generate2DMatrix (60, 60, 1, 12, 1, 1, 100, 50, CellTypeRectangle);
    VekSpaceView view (nullptr);
    // The size is the 100 by 50 space at scale 2 plus a 4-pixel border on each side: 208 = 2 × 100
    // + 8, 108 = 2 × 50 + 8.
    view.setSize (208, 108);
    view.calcTransforms (&space);
    double x = 0.0, y = 0.0;
    // The y axis is flipped: space (0, 0) maps to x = 4 and y = 108 − 4 = 104, the lower left
    // corner inside the border.
    view.spaceToViewCoordinates (x, y);
    EXPECT_EQ (juce::Point<double> (x, y), juce::Point<double> (4.0, 104.0));
    // Converting back gives the start point, so the two transforms are inverse to each other.
    view.viewToSpaceCoordinates (x, y);
    EXPECT_NEAR (x, 0.0, 1e-9);
    EXPECT_NEAR (y, 0.0, 1e-9);
    double x1 = 0.0, y1 = 0.0, x2 = 99.0, y2 = 49.0;
    // The four-value form converts both corners of a box, with the flip taken into account.
    view.spaceToViewCoordinates (x1, y1, x2, y2);
    EXPECT_LT (y1, y2) << "a box keeps its order after the flip";

    VekSpace big;
    big.generate2DMatrix (60, 60, 1, 12, 1, 1, 600, 400, CellTypeRectangle);
    VekLiveSpace live (&big);
    VekSpaceView zoomed (nullptr);
    zoomed.setLiveSpace (&live);
    zoomed.setZoom (150.0);
    // At 150 % the 600 by 400 space becomes 900 by 600, plus 6 pixels of border in each direction.
    EXPECT_EQ (zoomed.getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 906, 606));
    EXPECT_FLOAT_EQ (zoomed.getFontForCellLabel().getHeight(), 17.25f);
    live.setSpace (nullptr);
}

// Every visible cell of every space is found at its centre, at two zooms; the padding finds none.
TEST (SpaceViews, HitTestsFindTheCellUnderThePointerInEverySpace)
{
    Played p;
    auto& grid = p.grid();
    auto* spaces = p.space().getSpaceDomainSet()->getSpaceDomain();
    // The grid's space list is expected to hold 50 spaces, and every one of them is walked.
    ASSERT_EQ (spaces->getValues().size(), 50u);
    for (auto* value : spaces->getValues())
    {
        p.space().getSpaceParameter()->setValue (value, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
        deliverMessages();
        // Each space is tested at two zooms, since the transforms change with the zoom.
        for (double zoom : { 100.0, 150.0 })
        {
            grid.setZoom (zoom);
            auto* live = grid.getLiveSpace();
            int misses = 0;
            for (auto* cell : live->getSpace()->getCells())
            {
                // Undefined or hidden cells draw nothing, so they are not looked for.
                if (! cell->getIsDefined() || cell->getIsHidden())
                    continue;
                const auto at = Played::centreOf (grid, cell);
                // Half a pixel is added to aim at the middle of the centre pixel rather than at
                // its corner.
                double x = at.x + 0.5, y = at.y + 0.5;
                grid.viewToSpaceCoordinates (x, y);
                // Misses are counted rather than asserted one by one, so each space and zoom gives
                // at most one failure.
                misses += grid.findCellAtXY (x, y) == cell ? 0 : 1;
            }
            EXPECT_EQ (misses, 0) << fromWide (value->getLongDisplayValue()) << " at " << zoom;
            // The top left pixel lies in the border, where no cell is drawn.
            double x = 0.5, y = 0.5;
            grid.viewToSpaceCoordinates (x, y);
            EXPECT_EQ (grid.findCellAtXY (x, y), nullptr) << "the padding";
        }
    }
    grid.setZoom (100.0);
}

TEST (SpaceViews, GridHuesRunFromRedAtTheTopNoteDownToBlue)
{
    Played p;
    auto& grid = p.grid();
    // Bare cells with no tiles, holding only the note numbers 127, 0 and 126.
    VekCell top (std::vector<VekTile*>(), 127), bottom (std::vector<VekTile*>(), 0), next (std::vector<VekTile*>(), 126);
    // The hue falls from 0 at note 127 by 0.6888889/128 for each note down, so note 0 gets 127/128
    // × 0.6888889, about 0.6835, and note 126 about 0.0054.
    EXPECT_NEAR (grid.getColourForNormalCell (&top).getHue(), 0.0f, 1e-4f);
    EXPECT_NEAR (grid.getColourForNormalCell (&bottom).getHue(), 127.0f / 128.0f * 0.6888889f, 1e-3f);
    EXPECT_NEAR (grid.getColourForNormalCell (&next).getHue() - grid.getColourForNormalCell (&top).getHue(), 0.6888889f / 128.0f, 1e-3f);
    // A disabled cell keeps its hue but is drawn darker.
    EXPECT_LT (grid.getColourForDisabledCell (&top).getBrightness(), grid.getColourForNormalCell (&top).getBrightness());
}

// Labels by type, on a cell in C major (60, C) and one outside it (61, C#).
TEST (SpaceViews, CellLabelsByTypeOnEnabledAndDisabledCells)
{
    Played p;
    auto& grid = p.grid();
    // 60 lies in C major and 61 does not, so the two cells check the enabled and the disabled
    // labels.
    EXPECT_TRUE (grid.isCellEnabled (p.gridCell (60)));
    EXPECT_FALSE (grid.isCellEnabled (p.gridCell (61)));
    struct Case { const wchar_t* labels; std::wstring main60, sub60, main61, sub61; };
    // On a disabled cell the MIDI number and the pitch class still show, while the note name and
    // the degree stay empty.
    const Case cases[] = {
        { L"Mid/Pc", L"60", L"0", L"61", L"1" },
        { L"Nte/Deg", L"C4", L"I", L"", L"" },
        { L"Deg/Mid", L"I", L"60", L"", L"61" },
        { L"Pc/Nte", L"0", L"C4", L"1", L"" },
    };
    for (const auto& c : cases)
    {
        p.set (p.space().getCellLabelParameter(), c.labels);
        auto* c60 = p.gridCell (60);
        auto* c61 = p.gridCell (61);
        // The second argument tells the view whether the cell is enabled.
        EXPECT_EQ (grid.getCellMainLabel (c60, true), c.main60) << fromWide (c.labels);
        EXPECT_EQ (grid.getCellSubLabel (c60, true), c.sub60) << fromWide (c.labels);
        EXPECT_EQ (grid.getCellMainLabel (c61, false), c.main61) << fromWide (c.labels);
        EXPECT_EQ (grid.getCellSubLabel (c61, false), c.sub61) << fromWide (c.labels);
    }
}

TEST (SpaceViews, PianoKeysAreBlackIvoryOrGreyWithoutOutlines)
{
    Played p;
    auto& piano = p.piano();
    auto* keys = piano.getLiveSpace()->getSpace();
    auto* c = keys->findCellForNote (60);
    auto* cSharp = keys->findCellForNote (61);
    EXPECT_EQ (piano.getColourForNormalCell (c), juce::Colours::ivory);
    // Keys outside the white ones are drawn as black lifted by 0.2, unless they are disabled.
    EXPECT_EQ (piano.getColourForNormalCell (cSharp), juce::Colours::black.brighter (0.2f));
    EXPECT_FALSE (piano.isCellEnabled (cSharp)) << "C# is outside C major";
    EXPECT_EQ (piano.getColourForDisabledCell (cSharp), juce::Colours::grey);
    EXPECT_EQ (piano.getColourForHighlightedCell(), juce::Colours::white);
    // The piano draws no outlines around its keys, while the grid draws cell boundaries.
    EXPECT_FALSE (piano.getDisplayPathBoundaries());
    EXPECT_TRUE (p.grid().getDisplayPathBoundaries());
}

TEST (SpaceViews, TheChordViewNamesTheLastAndTheNextChord)
{
    Played p;
    auto& chords = *p.editor->getSpacePanel()->getChordView();
    EXPECT_TRUE (chords.getTouchedNoteName().empty() && chords.getFocusedNoteName().empty()) << "nothing played yet";

    const auto c = p.gridPoint (60), g = p.gridPoint (67);
    // The pointer rests on C before the press, so the focused chord is known too.
    Played::mouse (p.grid(), Played::Mouse::move, c);
    Played::mouse (p.grid(), Played::Mouse::down, c);
    p.play();
    Played::mouse (p.grid(), Played::Mouse::up, c, c);
    p.play();
    // After the release the chord view still names the last touched chord: root C, type M.
    EXPECT_EQ (chords.getTouchedNoteName(), L"C");
    EXPECT_EQ (chords.getTouchedChordName(), L"M");

    // Moving onto G without a press changes only the focused name.
    Played::mouse (p.grid(), Played::Mouse::move, g);
    p.play();
    EXPECT_EQ (chords.getFocusedNoteName(), L"G") << "hovering names the next chord";
    EXPECT_EQ (chords.getTouchedNoteName(), L"C") << "and leaves the last one";
    Played::mouse (p.grid(), Played::Mouse::down, g);
    p.play();
    EXPECT_EQ (chords.getTouchedNoteName(), L"G");
    // Once G is pressed, the touched chord and the focused chord name the same chord.
    EXPECT_EQ (chords.getTouchedChordName(), chords.getFocusedChordName());
    Played::mouse (p.grid(), Played::Mouse::up, g, g);
    p.play();

    // With this chord setting a touch plays one note, and the view shows its root name with no
    // chord name.
    p.set (p.space().getChordParameter(), L"U");
    Played::mouse (p.grid(), Played::Mouse::down, c);
    p.play();
    EXPECT_EQ (chords.getTouchedNoteName(), L"C");
    EXPECT_TRUE (chords.getTouchedChordName().empty()) << "a single note shows its name alone";
}

// Notes passed through name the chord they form in "last", note by note as they come and go.
TEST (SpaceViews, TheChordViewNamesHeldInputNotes)
{
    // Notes come only from the host's MIDI input; no cell is clicked in this test.
    Played p;
    p.set (p.input().getMidiFromDeviceParameter(), L"VST host");
    auto& chords = *p.editor->getSpacePanel()->getChordView();
    struct Step { bool on; int note; const wchar_t* root; const wchar_t* chord; };
    const Step steps[] = {
        { true, 52, L"E", L"" },        // E3 alone: its name
        { true, 55, L"E", L"m3" },      // E3 G3
        { true, 60, L"C", L"M/E" },     // E3 G3 C4: C major over E
        { false, 52, L"G", L"P4" },     // G3 C4
        { true, 61, L"", L"G C C#" },   // no chord: the names from the bass up
        { false, 61, L"G", L"P4" },
        { false, 55, L"C", L"" },
        { false, 60, L"", L"" },        // nothing held, nothing played: empty as before
    };
    // Each step is one block followed by a round of messages, so the names are read after every
    // single change.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.on ? "on " : "off ") + juce::String (step.note));
        juce::MidiBuffer midi;
        // A note-off is sent without a velocity.
        midi.addEvent (step.on ? juce::MidiMessage::noteOn (1, step.note, 0.8f) : juce::MidiMessage::noteOff (1, step.note), 0);
        p.block (midi);
        deliverMessages();
        EXPECT_EQ (chords.getTouchedNoteName(), step.root);
        EXPECT_EQ (chords.getTouchedChordName(), step.chord);
    }
}

TEST (SpacePanels, CombosInTheirRowsFollowingProgramChanges)
{
    Played p;
    auto& panel = *p.editor->getSpacePanel();
    std::vector<int> rows;
    std::vector<VekParamCombo*> combos;
    // The combos are collected in the panel's item order, with the y position of each.
    for (auto* item : panel.getItems())
        if (auto* combo = dynamic_cast<VekParamCombo*> (item))
        {
            combos.push_back (combo);
            rows.push_back (combo->getY());
        }
    // Combo rows 15 apart; a spacer row of 19 and the chord view (23) before the chord filter,
    // a spacer row of 19 less the combo's spacing before the trigger.
    EXPECT_EQ (rows, (std::vector<int> { 8, 23, 48, 63, 130, 145, 160, 194, 209, 224 }));
    EXPECT_EQ (panel.getPreferredHeight(), 253);
    // Ten combos are expected; the third one shows the key.
    ASSERT_EQ (combos.size(), 10u);
    EXPECT_EQ (combos[2]->getParameter(), p.space().getKeyParameter());

    // Reads the text the key combo shows now.
    const auto keyShown = [&] { return combos[2]->getComboBox().getText(); };
    const auto before = keyShown();
    // Programs are tried in order until one shows a different key; the loop stops there or after
    // the last program.
    for (int program = 0; program < p.filter->getNumPrograms() && keyShown() == before; ++program)
    {
        p.filter->setCurrentProgram (program);
        deliverMessages();
    }
    EXPECT_NE (keyShown(), before) << "another program's key shows in the same combo";
    std::vector<VekParamCombo*> after;
    for (auto* item : panel.getItems())
        if (auto* combo = dynamic_cast<VekParamCombo*> (item))
            after.push_back (combo);
    // The same combo objects are still in the panel, in the same order, so the combos were updated
    // in place.
    EXPECT_EQ (after, combos) << "the panel was not rebuilt";
    // The combo's selection matches the parameter's current value index.
    EXPECT_EQ (combos[2]->getComboBox().getSelectedItemIndex(), p.space().getKeyParameter()->getValueIndex());
}

TEST (SpacePanels, TheGridScrollsWhenLargerAndThePianoIsCentred)
{
    Played p;
    auto* gridViewport = p.editor->getGridPanel()->getViewport();
    // At 300 % the grid is wider than its viewport, so the viewport can scroll; the zoom is set
    // back to 100 % afterwards.
    p.grid().setZoom (300.0);
    EXPECT_GT (p.grid().getWidth(), gridViewport->getViewWidth());
    EXPECT_TRUE (gridViewport->canScrollHorizontally() || gridViewport->canScrollVertically());
    p.grid().setZoom (100.0);

    auto& pianoPanel = *p.editor->getPianoPanel();
    auto* pianoViewport = pianoPanel.getViewport();
    // The piano's viewport is centred in its panel to within one pixel, which allows for the
    // integer division.
    EXPECT_NEAR (pianoViewport->getX(), (pianoPanel.getWidth() - pianoViewport->getWidth()) / 2, 1);
    EXPECT_NEAR (pianoViewport->getY(), (pianoPanel.getHeight() - pianoViewport->getHeight()) / 2, 1);
}

// The audio thread writes the cell states and the last chord while the message thread repaints
// the grid and refreshes the chord view (run under ThreadSanitizer too).
TEST (Concurrency, ViewsFollowASongPlayingOnTheAudioThread)
{
    Played p (L"Tr Click", L"Midi Nte");
    p.set (p.input().getMidiFromDeviceParameter(), L"VST host");
    std::atomic<bool> done { false };
    // The audio thread plays 3000 blocks of 64 samples while the message thread below reads the
    // views.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        for (int b = 0; b < 3000; ++b)
        {
            juce::MidiBuffer midi;
            // Every 20 blocks a note starts, and it ends 10 blocks later; the notes step through
            // 48 to 71 and start again at 48.
            if (b % 20 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + (b / 20) % 24, 0.8f), 0);
            if (b % 20 == 10)
                midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (b / 20) % 24), 0);
            // The block runs under the processor's callback lock, as a host would run it.
            const juce::ScopedLock hostsHoldThis (p.filter->getCallbackLock()); // as a host's wrapper does
            p.filter->processBlock (buffer, midi);
        }
        done = true;
    });
    auto& chords = *p.editor->getSpacePanel()->getChordView();
    int frames = 0;
    // Until the audio thread finishes, each round refreshes the chord view, paints the grid into
    // an image and delivers a short round of messages.
    while (! done)
    {
        chords.refreshPosition (false);
        auto image = p.grid().createComponentSnapshot (p.grid().getLocalBounds(), true, 1.0f);
        ++frames;
        deliverMessages (1);
    }
    // The thread is joined before the last messages are delivered, so the final state is read
    // after the song ends.
    audio.join();
    deliverMessages();
    EXPECT_GT (frames, 0);
    // The last note starts at block 2980, note 48 + 149 % 24 = 53, and ends at 2990; its name
    // stays as the last chord.
    EXPECT_FALSE (chords.getTouchedNoteName().empty()) << "the song's last chord is named";
}
