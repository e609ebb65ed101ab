// The progression strip on a real processor: the played chords as boxes in order (found by the
// strip's own timer), playing a box again through the host output, removing and clearing, the
// snap toggle in the saved file, dragging a clip out through the process's clip folder, and the
// standalone's File menu saving the same clip.
#include "InstrumentFixture.h"
#include "PlayingFixture.h"
#include "app/OpenApp.h"
#include "capture/VekCaptureModule.h"
#include "ui/VekDialogs.h"
#include "ui/VekHarmoviaEditor.h"
#include "views/VekProgressionStrip.h"
#include "ui/ErrorBoxes.h"
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    /** Adds a chord straight to the capture, unnamed, as records from the audio thread would. */
    void addChord (VekCaptureModule& capture, std::initializer_list<int> notes, double start, double length, int velocity = 90)
    {
        capture.withProgression ([&] (VekProgression& p)
        {
            VekCaptureRecord r;
            r.timeline = VekTimeline::Host;
            r.velocity = (uint8_t) velocity;
            r.seconds = 100.0 + start; // chords a quarter apart are never one chord
            for (int note : notes)
            {
                r.note = (uint8_t) note;
                r.quarters = start;
                r.kind = VekCaptureRecord::NoteOn;
                p.add (r, {});
            }
            for (int note : notes)
            {
                r.note = (uint8_t) note;
                r.quarters = start + length;
                r.kind = VekCaptureRecord::NoteOff;
                p.add (r, {});
            }
        });
    }

    /** A mouse event on a component, as JUCE delivers it (pressed at `from` for up and drag). */
    juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<int> at, juce::Point<int> from, bool pressed, bool right = false)
    {
        const auto button = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(),
                                 juce::ModifierKeys (pressed ? button : 0), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                 juce::Time::getCurrentTime(), from.toFloat(), juce::Time::getCurrentTime(), 1, at != from);
    }

    /** The note-ons of a MIDI file: quarter note, note, velocity. */
    struct FileNote
    {
        double quarter;
        int note, velocity;
        bool operator== (const FileNote& o) const { return std::abs (quarter - o.quarter) < 1.0e-6 && note == o.note && velocity == o.velocity; }
    };
    std::vector<FileNote> notesIn (const juce::File& file, juce::String* trackName = nullptr)
    {
        juce::FileInputStream in (file);
        juce::MidiFile midi;
        std::vector<FileNote> notes;
        if (! in.openedOk() || ! midi.readFrom (in) || midi.getNumTracks() < 2)
            return notes;
        for (const auto* e : *midi.getTrack (1))
        {
            if (e->message.isNoteOn())
                notes.push_back ({ e->message.getTimeStamp() / midi.getTimeFormat(), e->message.getNoteNumber(), e->message.getVelocity() });
            else if (trackName != nullptr && e->message.isTrackNameEvent())
                *trackName = e->message.getTextFromTextMetaEvent();
        }
        return notes;
    }

    /** "EDU-C Major Chord" playing host notes as chords to the host, with its editor open. */
    struct StripOn
    {
        StripOn() : instrument (true)
        {
            playChordsFromHostNotes (instrument);
            editor.reset (static_cast<VekHarmoviaEditor*> (instrument.filter->createEditor()));
            deliverMessages();
        }
        ~StripOn()
        {
            vekDialogAnswers() = {};
            editor.reset();
        }

        VekProgressionStrip& strip() { return *editor->getProgressionStrip(); }
        VekCaptureModule& capture() { return *instrument.root().getCaptureModule(); }

        /** A host note held for some blocks, then a block of rest. */
        void hostPlays (int note, int heldBlocks) { instrument.hostPlays (note, heldBlocks); }

        /** Lets the strip's own timer find the progression with this many chords. */
        bool boxesCome (size_t count)
        {
            return runMessagesUntil ([&] { return strip().getBoxes().size() == count; }, 5000);
        }

        juce::StringArray names()
        {
            juce::StringArray names;
            for (const auto& box : strip().getBoxes())
                names.add (box.name);
            return names;
        }

        size_t captured()
        {
            size_t n = 0;
            capture().withProgression ([&] (VekProgression& p) { n = p.getChords().size(); });
            return n;
        }

        juce::Point<int> boxCentre (int index) { return strip().getBoxesView().getBoxArea (index).getCentre(); }
        void press (int index, bool right = false)
        {
            const auto at = boxCentre (index);
            strip().getBoxesView().mouseDown (mouseEvent (strip().getBoxesView(), at, at, true, right));
        }
        void release (int index)
        {
            const auto at = boxCentre (index);
            strip().getBoxesView().mouseUp (mouseEvent (strip().getBoxesView(), at, at, false));
        }

        /** Answers the next file dialogs with this file, keeping where each started. */
        void answerFilesWith (const juce::File& file)
        {
            vekDialogAnswers().chooseFile = [this, file] (const juce::String&, const juce::File& start, int)
            {
                starts.push_back (start);
                return file;
            };
        }

        Instrument instrument;
        std::unique_ptr<VekHarmoviaEditor> editor;
        std::vector<juce::File> starts;
    };

}

// Played chords come as boxes, named and in order, the newest at the right; a chord without a
// name shows its notes; a longer chord has a wider box; dropped older chords are counted.
TEST (ProgressionStrip, ShowsThePlayedChordsInOrder)
{
    StripOn s;
    EXPECT_TRUE (s.strip().getBoxes().empty());
    EXPECT_FALSE (s.strip().getSaveButton().isEnabled()) << "nothing to save yet";
    s.hostPlays (60, 10);
    s.hostPlays (65, 10);
    s.hostPlays (67, 20);
    ASSERT_TRUE (s.boxesCome (3)) << "the strip's timer finds the progression";
    EXPECT_EQ (s.names(), juce::StringArray ("CM", "FM", "GM"));
    EXPECT_EQ (s.strip().getBoxes()[2].notesText, "G4 B4 D5");
    EXPECT_EQ (s.strip().getStatusText(), "3 chords");
    EXPECT_TRUE (s.strip().getSaveButton().isEnabled());

    addChord (s.capture(), { 64, 60, 67 }, 10.0, 3.0);
    addChord (s.capture(), { 62, 65 }, 13.0, 6.0);
    ASSERT_TRUE (s.boxesCome (5));
    EXPECT_EQ (s.names()[3], "C E G") << "unnamed: its notes, low to high";
    auto& view = s.strip().getBoxesView();
    for (int i = 1; i < 5; ++i)
        EXPECT_GT (view.getBoxArea (i).getX(), view.getBoxArea (i - 1).getRight()) << i;
    EXPECT_EQ (view.getBoxArea (4).getWidth(), 2 * view.getBoxArea (3).getWidth()) << "six quarter notes against three";
    EXPECT_GE (view.getBoxArea (0).getWidth(), 32) << "a short chord still has room for its name";

    // A long progression: the newest stays in sight, until the person scrolls back to older ones.
    for (int i = 0; i < 60; ++i)
        addChord (s.capture(), { 60 + i % 12 }, 20.0 + i, 1.0);
    ASSERT_TRUE (s.boxesCome (65));
    auto& viewport = s.strip().getBoxesViewport();
    EXPECT_TRUE (viewport.getViewArea().contains (view.getBoxArea (64)));
    EXPECT_FALSE (viewport.getViewArea().intersects (view.getBoxArea (0)));
    {
        std::unique_ptr<VekHarmoviaEditor> reopened (static_cast<VekHarmoviaEditor*> (s.instrument.filter->createEditor()));
        auto& strip = *reopened->getProgressionStrip();
        EXPECT_TRUE (strip.getBoxesViewport().getViewArea().contains (strip.getBoxesView().getBoxArea (64))) << "an editor opens on the newest";
    }
    viewport.setViewPosition (0, 0);
    addChord (s.capture(), { 72 }, 90.0, 1.0);
    ASSERT_TRUE (s.boxesCome (66));
    EXPECT_EQ (viewport.getViewPositionX(), 0) << "scrolled back: left there";

    for (int i = 0; i < (int) VekProgression::maxChords; ++i)
        addChord (s.capture(), { 48 + i % 24 }, 100.0 + i, 0.5);
    ASSERT_TRUE (s.boxesCome (VekProgression::maxChords));
    EXPECT_EQ (s.strip().getStatusText(), "Older chords dropped: 66");
}

// Pressing a box plays its chord to the host with its first note's velocity until the mouse is
// let go, and it is not captured again; a right click plays nothing; an editor closed while a box
// is held ends the chord.
TEST (ProgressionStrip, PressingABoxPlaysItsChordUntilReleased)
{
    StripOn s;
    addChord (s.capture(), { 62, 66, 69 }, 0.0, 1.0, 64);
    addChord (s.capture(), { 60, 64, 67 }, 1.0, 1.0, 100);
    ASSERT_TRUE (s.boxesCome (2));

    s.press (0);
    EXPECT_EQ (s.strip().getSelectedIndex(), 0);
    const auto started = s.instrument.block ({});
    EXPECT_EQ (onNotes (started), (std::vector<int> { 62, 66, 69 }));
    for (const auto& n : notesOf (started))
        EXPECT_EQ (juce::roundToInt (n.velocity * 127.0f), 64);
    EXPECT_TRUE (onNotes (s.instrument.block ({})).empty()) << "held, not repeated";
    s.release (0);
    EXPECT_EQ (offNotes (s.instrument.block ({})), (std::vector<int> { 62, 66, 69 }));
    deliverMessages();
    EXPECT_EQ (s.captured(), 2u) << "played again, not captured anew";

    s.press (1, true);
    EXPECT_EQ (s.strip().getSelectedIndex(), 1) << "a right click selects";
    EXPECT_TRUE (notesOf (s.instrument.block ({})).empty()) << "the menu takes the mouse: nothing may sound";
    juce::PopupMenu::dismissAllActiveMenus();
    deliverMessages();

    s.press (1);
    EXPECT_EQ (onNotes (s.instrument.block ({})), (std::vector<int> { 60, 64, 67 }));
    s.editor.reset();
    EXPECT_EQ (offNotes (s.instrument.block ({})), (std::vector<int> { 60, 64, 67 }));
}

// Delete and Backspace remove the selected box, so does the box menu's "Remove"; "Clear" empties
// the progression. Each changes the capture itself, not only what the strip shows.
TEST (ProgressionStrip, BoxesAreRemovedByKeyByTheirMenuAndByClear)
{
    StripOn s;
    int start = 0;
    for (int note : { 60, 62, 64, 65, 67 })
        addChord (s.capture(), { note }, (double) start++, 1.0);
    ASSERT_TRUE (s.boxesCome (5));
    auto& view = s.strip().getBoxesView();
    EXPECT_FALSE (view.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey))) << "nothing selected: the key is left to others";

    s.press (1);
    s.release (1);
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (s.names(), juce::StringArray ("C", "E", "F", "G"));
    EXPECT_EQ (s.strip().getSelectedIndex(), -1);

    s.press (2);
    s.release (2);
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (s.names(), juce::StringArray ("C", "E", "G"));

    s.press (0, true);
    juce::PopupMenu::dismissAllActiveMenus();
    const auto menu = s.strip().getBoxMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Remove");
    s.strip().runBoxMenuItem (items.getItem().itemID);
    EXPECT_EQ (s.names(), juce::StringArray ("E", "G"));
    EXPECT_EQ (s.captured(), 2u);

    s.strip().getClearButton().triggerClick();
    deliverMessages();
    EXPECT_TRUE (s.strip().getBoxes().empty());
    EXPECT_EQ (s.captured(), 0u);
    EXPECT_FALSE (s.strip().getClearButton().isEnabled());
}

// "Save as MIDI..." suggests the program's name and writes every chord with the program's name
// on the track; "snap" moves starts and lengths to sixteenths in the file only. A file that
// cannot be written says so in an error box.
TEST (ProgressionStrip, SaveWritesTheProgressionAndSnapChangesTheFileOnly)
{
    StripOn s;
    addChord (s.capture(), { 60, 64, 67 }, 8.1, 0.9, 90);
    addChord (s.capture(), { 65, 69, 72 }, 9.45, 1.0, 100);
    ASSERT_TRUE (s.boxesCome (2));

    juce::TemporaryFile saved (".mid");
    s.answerFilesWith (saved.getFile());
    struct Case { bool snap; double first, second; };
    for (const auto& c : { Case { false, 0.1, 1.45 }, Case { true, 0.0, 1.5 } })
    {
        SCOPED_TRACE (c.snap ? "snapped" : "as played");
        if (s.strip().getSnapButton().getToggleState() != c.snap)
            s.strip().getSnapButton().triggerClick();
        deliverMessages();
        EXPECT_EQ (s.strip().isSnapping(), c.snap);
        s.strip().getSaveButton().triggerClick();
        deliverMessages();
        juce::String track;
        const auto notes = notesIn (saved.getFile(), &track);
        const std::vector<FileNote> expected { { c.first, 60, 90 }, { c.first, 64, 90 }, { c.first, 67, 90 },
                                               { c.second, 65, 100 }, { c.second, 69, 100 }, { c.second, 72, 100 } };
        EXPECT_EQ (notes, expected);
        EXPECT_EQ (track, "EDU-C Major Chord");
    }
    ASSERT_EQ (s.starts.size(), 2u);
    EXPECT_EQ (s.starts[0].getFileName(), "EDU-C Major Chord.mid");
    EXPECT_EQ (s.starts[1].getParentDirectory(), saved.getFile().getParentDirectory()) << "the folder last saved to";
    EXPECT_EQ (s.captured(), 2u) << "the progression itself is not snapped";

    s.answerFilesWith (juce::File ("/nonexistent-folder/chords.mid"));
    s.strip().getSaveButton().triggerClick();
    deliverMessages();
    EXPECT_EQ (takeErrorBox(), "Error");
}

// Dragging the grip writes the clip (every chord, or the selected box alone) into the process's
// clip folder and hands that file to the drag; the folder goes with the last open strip.
TEST (ProgressionStrip, TheGripDragsAClipOutThroughTheProcesssFolder)
{
    // The folder a crashed process left behind (its process is gone) goes with the first strip.
    const pid_t ended = fork();
    if (ended == 0)
        _exit (0);
    waitpid (ended, nullptr, 0);
    const auto left = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("harmovia-clips-" + juce::String ((int) ended));
    ASSERT_TRUE (left.getChildFile ("old.mid").create());

    StripOn s;
    EXPECT_FALSE (left.exists()) << "the folder of an ended process is cleaned up";
    std::unique_ptr<juce::AudioProcessorEditor> other (s.instrument.filter->createEditor());
    juce::StringArray dragged;
    s.strip().startFileDrag = [&] (const juce::StringArray& files, juce::Component*) { dragged.addArray (files); return true; };
    addChord (s.capture(), { 60, 64, 67 }, 0.0, 1.0);
    addChord (s.capture(), { 65, 69, 72 }, 1.0, 1.0);
    ASSERT_TRUE (s.boxesCome (2));

    auto& grip = s.strip().getGrip();
    const auto drag = [&] (int distance)
    {
        const juce::Point<int> from (5, 20), to (5 + distance, 20);
        grip.mouseDown (mouseEvent (grip, from, from, true));
        grip.mouseDrag (mouseEvent (grip, to, from, true));
        grip.mouseDrag (mouseEvent (grip, to + juce::Point<int> (distance / 2, 0), from, true));
        grip.mouseUp (mouseEvent (grip, to, from, false));
    };
    drag (2);
    EXPECT_TRUE (dragged.isEmpty()) << "a click is not a drag";

    drag (12);
    ASSERT_EQ (dragged.size(), 1) << "once per gesture";
    const juce::File file (dragged[0]);
    const auto folder = s.strip().getDragFolder();
    EXPECT_EQ (folder.getFileName(), "harmovia-clips-" + juce::String ((int) ::getpid()));
    EXPECT_EQ (file.getParentDirectory(), folder);
    EXPECT_EQ (file.getFileName(), "EDU-C Major Chord.mid");
    EXPECT_EQ (notesIn (file).size(), 6u);

    s.press (1);
    s.release (1);
    drag (12);
    ASSERT_EQ (dragged.size(), 2);
    const auto selectedOnly = notesIn (juce::File (dragged[1]));
    ASSERT_EQ (selectedOnly.size(), 3u);
    EXPECT_EQ (selectedOnly.front().note, 65);

    s.editor.reset();
    EXPECT_TRUE (file.existsAsFile()) << "another editor is open";
    other.reset();
    EXPECT_FALSE (folder.exists());
}

// The standalone's File menu offers the strip's save once there is a chord, and saves the same clip.
TEST (ProgressionStrip, TheStandalonesFileMenuSavesTheProgression)
{
    TestSettings settings;
    OpenApp app (*settings.properties);
    auto* editor = dynamic_cast<VekHarmoviaEditor*> (app.filter().getActiveEditor());
    ASSERT_NE (editor, nullptr);
    const auto saveItemEnabled = [&]
    {
        const auto menu = app.window->getMenuForIndex (0, "File");
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == VekAppWindow::SaveMidiItem)
                return it.getItem().isEnabled;
        ADD_FAILURE() << "no Save as MIDI item";
        return false;
    };
    EXPECT_FALSE (saveItemEnabled());

    addChord (*app.root().getCaptureModule(), { 62, 65, 69 }, 0.0, 2.0, 80);
    ASSERT_TRUE (runMessagesUntil ([&] { return editor->getProgressionStrip()->getBoxes().size() == 1; }, 5000));
    EXPECT_TRUE (saveItemEnabled());

    juce::TemporaryFile saved (".mid");
    vekDialogAnswers().chooseFile = [&] (const juce::String&, const juce::File&, int) { return saved.getFile(); };
    app.window->menuItemSelected (VekAppWindow::SaveMidiItem, 0);
    deliverMessages();
    vekDialogAnswers() = {};
    EXPECT_EQ (notesIn (saved.getFile()), (std::vector<FileNote> { { 0.0, 62, 80 }, { 0.0, 65, 80 }, { 0.0, 69, 80 } }));
}
