/*
 * Shows the captured chord progression as a scrollable row of boxes, which can be auditioned,
 * removed, cleared, saved or dragged out as a MIDI clip. A timer polls the capture module's change
 * count and rebuilds the strip's box list, which VekProgressionBoxes lays out and paints by index.
 * Edits go through change, which runs them under the capture's lock and refreshes at once. Export
 * builds a clip under the same lock, using the snap flag, program name and transport time
 * signature. It writes the clip through a temporary file, either to a chosen path or into a
 * per-process drag folder.
 */
#include "VekProgressionStrip.h"
#include "capture/VekCaptureModule.h"
#include "instrument/VekHarmoviaModule.h"
#include "midi/VekTransportModule.h"
#include "modules/VekModuleContainer.h"
#include "modules/VekProgramModule.h"
#include "space/VekSpaceModule.h"
#include "ui/VekDialogs.h"
#include "ui/VekEditor.h"
#include "ui/VekLookAndFeel.h"
#include <cerrno>
#include <csignal>
#include <unistd.h>
#include <algorithm>
#include <optional>
#include <unistd.h>

namespace
{
    // A box's width is its length times this: a length of 2.0 gives 64 pixels, which is then
    // limited by the minimum and maximum below unless the name needs more.
    constexpr double pixelsPerQuarter = 32.0;
    constexpr int boxGap = 3, minimumBoxWidth = 32, maximumBoxWidth = 480;
    // The three buttons share buttonsWidth. 44 for snap, 48 for Clear and two 4-pixel gaps leave
    // 96 for the save button. scrollBarThickness is also taken off the viewport's height when the
    // boxes are laid out.
    constexpr int gripWidth = 14, buttonsWidth = 196, scrollBarThickness = 10;
    // The header keeps the last file of each extension under this prefix; ".mid" joins them.
    constexpr const char* lastMidiFileKey = "lastUsedFileNameLinuxmid";
    constexpr const char* snapKey = "progressionSnapToSixteenths";

    /** Writes the whole file or leaves what was there: a clip is written beside it first. */
    bool writeClip (const VekMidiClip& clip, const juce::File& file)
    {
        // TemporaryFile names a file beside the target, so the target is replaced only after the
        // whole clip is written. On any early return the temporary goes with the object and the
        // target keeps its old contents.
        juce::TemporaryFile temporary (file);
        {
            juce::FileOutputStream out (temporary.getFile());
            if (! out.openedOk() || ! clip.writeTo (out))
                return false;
            // Flushing before the status check makes a failed write show here, where it can still
            // be reported, rather than at the stream's destruction.
            out.flush();
            if (out.getStatus().failed())
                return false;
        }
        return temporary.overwriteTargetFileWithTemporary();
    }

    /** The grip at the strip's left end: dragging it takes the clip out of the editor. */
    class ClipGrip : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit ClipGrip (VekProgressionStrip& s) : strip (s)
        {
            // Not JUCE's dragging hand: on Linux it is decoded from a GIF by code that reads out
            // of bounds (UndefinedBehaviorSanitizer stops there).
            setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);
            setTooltip ("Drag the chords (or the selected chord) into a track as a MIDI clip");
        }

        // Each press starts a new gesture, so the next drag may start an export again.
        void mouseDown (const juce::MouseEvent&) override { dragged = false; }

        void mouseDrag (const juce::MouseEvent& e) override
        {
            // Once per gesture, and only once the hand clearly moves: a click is not a drag.
            if (dragged || e.getDistanceFromDragStart() < 5)
                return;
            dragged = true;
            strip.dragOut (*this);
        }

        void paint (juce::Graphics& g) override
        {
            // The dots fade when the grip is disabled.
            g.setColour (findColour (juce::ComboBox::backgroundColourId).withMultipliedAlpha (isEnabled() ? 0.9f : 0.3f));
            // Two columns of 2-pixel dots 5 pixels apart, around the middle: at mid-3 and mid+2.
            // Rows start 8 pixels down, step 5, and stop while a dot's bottom is still more than 6
            // pixels above the grip's bottom.
            const float x = (float) getWidth() * 0.5f - 3.0f;
            for (float y = 8.0f; y + 2.0f < (float) getHeight() - 6.0f; y += 5.0f)
                for (float dx : { 0.0f, 5.0f })
                    g.fillEllipse (x + dx, y, 2.0f, 2.0f);
        }

    private:
        VekProgressionStrip& strip;
        bool dragged = false;
    };
}

// ---- the process's folder of dragged clips ------------------------------------------------------

// Shared by every strip of the process: a host that reads a dropped file late still finds it
// while any editor is open. The folders of processes that ended without cleaning up (a crashed
// host) go when a process makes its own.
struct VekProgressionStrip::DragFolder
{
    DragFolder()
    {
        // Only folders with this prefix next to this process's own are looked at, and the
        // process's own folder is kept.
        for (const auto& entry : juce::RangedDirectoryIterator (folder.getParentDirectory(), false, "harmovia-clips-*",
                                                                juce::File::findDirectories))
        {
            const auto pid = entry.getFile().getFileName().fromLastOccurrenceOf ("-", false, false).getIntValue();
            // The process id is read after the last hyphen. kill with signal 0 sends nothing;
            // failing with ESRCH means no such process exists. A failure for another reason, such
            // as EPERM, means the process may still run, so its folder stays.
            if (pid > 0 && pid != (int) ::getpid() && ::kill ((pid_t) pid, 0) != 0 && errno == ESRCH)
                entry.getFile().deleteRecursively();
        }
    }
    // Removes this process's folder and every clip left in it.
    ~DragFolder() { folder.deleteRecursively(); }

    // Named by this process's id, which a later process parses back to tell whether the owner
    // still runs.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("harmovia-clips-" + juce::String ((int) ::getpid()));
};

// ---- the strip -----------------------------------------------------------------------------------

VekProgressionStrip::VekProgressionStrip (VekEditor* e)
    : VekPanel (e, L"Progression", {}, 690, 60),
      startFileDrag ([] (const juce::StringArray& files, juce::Component* source)
                     { return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, source); })
{
    // The boxes and the viewport exist before refresh, which lays them out. The viewport is told
    // not to delete the boxes, since boxesView owns them.
    boxesView = std::make_unique<VekProgressionBoxes> (*this);
    viewport = std::make_unique<VekViewport>();
    viewport->setViewedComponent (boxesView.get(), false);
    // Only the horizontal bar shows: the boxes run left to right in one row.
    viewport->setScrollBarsShown (false, true);
    viewport->setScrollBarThickness (scrollBarThickness);
    addAndMakeVisible (*viewport);

    grip = std::make_unique<ClipGrip> (*this);
    addAndMakeVisible (*grip);

    // Every button reports clicks to buttonClicked, which tells them apart by pointer.
    const auto button = [this] (std::unique_ptr<VekTextButton>& b, const char* text, const char* toolTip)
    {
        b = std::make_unique<VekTextButton> (text, toolTip);
        b->setButtonText (text);
        b->setTooltip (toolTip);
        b->addListener (this);
        addAndMakeVisible (*b);
    };
    button (snapButton, "snap", "Snap starts and lengths to sixteenth notes in saved and dragged clips");
    button (clearButton, "Clear", "Remove every chord from the progression");
    button (saveButton, "Save as MIDI...", "Save the progression as a MIDI file");
    snapButton->setClickingTogglesState (true);
    // The skin's "on" colour is see-through, made for dark ground: on the light panel it is laid
    // over the dark ground it expects, or the caption would vanish.
    snapButton->setColour (juce::TextButton::buttonOnColourId, findColour (juce::ComboBox::backgroundColourId)
                                                                   .overlaidWith (findColour (juce::TextButton::buttonOnColourId)));
    // Starts from the stored flag, which is false when there are no global properties.
    snapButton->setToggleState (isSnapping(), juce::dontSendNotification);

    // The first refresh fills the boxes at once; the timer then polls every 100 milliseconds.
    refresh();
    startTimer (100);
}

VekProgressionStrip::~VekProgressionStrip()
{
    stopTimer();
    endAudition(); // a box held while the editor closes must not keep sounding
}

// Looked up on every call. Null without a container, or when the module is missing or of another
// type.
VekCaptureModule* VekProgressionStrip::capture() const
{
    auto* container = getContainer();
    return container != nullptr ? dynamic_cast<VekCaptureModule*> (container->getModule (VekHarmoviaModule::CaptureModuleId)) : nullptr;
}

VekSpaceModule* VekProgressionStrip::space() const
{
    auto* container = getContainer();
    return container != nullptr ? dynamic_cast<VekSpaceModule*> (container->getModule (VekHarmoviaModule::SpaceModuleId)) : nullptr;
}

// The root module's global properties hold the snap flag and the last saved file. Null without a
// container or root module.
juce::PropertySet* VekProgressionStrip::properties() const
{
    auto* container = getContainer();
    auto* root = container != nullptr ? container->getRootModule() : nullptr;
    return root != nullptr ? root->getGlobalProperties() : nullptr;
}

juce::String VekProgressionStrip::programName() const
{
    auto* container = getContainer();
    auto* program = container != nullptr ? dynamic_cast<VekProgramModule*> (container->getModule (VekHarmoviaModule::ProgramModuleId)) : nullptr;
    // Empty without a program module; file names then fall back to a default.
    return program != nullptr ? program->getProgramName (program->getCurrentProgramIndex()) : juce::String();
}

void VekProgressionStrip::timerCallback()
{
    refresh();
    // Another editor of the processor, or a loaded state, may have switched it.
    snapButton->setToggleState (isSnapping(), juce::dontSendNotification);
}

// Rebuilds only when the change count differs from the last one seen, or on the first call. The
// chords are copied out under the capture's lock, so naming and layout run without holding it.
void VekProgressionStrip::refresh()
{
    auto* c = capture();
    if (c == nullptr)
        return;
    std::vector<VekCapturedChord> chords;
    bool changed = false;
    c->withProgression ([&] (VekProgression& p)
    {
        // seenAny makes the first call rebuild even when the count equals the initial seenChanges.
        if (seenAny && p.getChangeCount() == seenChanges)
            return;
        seenAny = true;
        seenChanges = p.getChangeCount();
        changed = true;
        chords.assign (p.getChords().begin(), p.getChords().end());
        // The dropped count is refreshed only together with the chords, and only the status text
        // reads it.
        dropped = p.getDroppedCount();
    });
    if (! changed)
        return;

    // Named outside the lock: naming allocates, and the capture's timer waits for the lock.
    auto* s = space();
    const auto pitchName = [s] (int note) { return s != nullptr ? juce::String (s->noteName (note).c_str()) : juce::String(); };
    // The selected box is copied before the list is cleared, then matched by isChord against each
    // new chord. The selection thus follows its chord when indexes shift, and becomes -1 when no
    // chord matches.
    const auto wasSelected = selected >= 0 ? std::optional<VekProgressionBox> (boxes[(size_t) selected]) : std::nullopt;
    // True when there were no boxes yet, so the first fill scrolls to the newest chord.
    const bool first = boxes.empty();
    boxes.clear();
    boxes.reserve (chords.size());
    selected = -1;
    for (const auto& chord : chords)
    {
        VekProgressionBox box;
        box.start = chord.start;
        box.startSeconds = chord.startSeconds;
        box.length = chord.exportLength();
        box.held = chord.isHeld();
        // A box's velocity is its first note's; a chord without notes uses 100.
        box.velocity = chord.notes.empty() ? 100 : chord.notes.front().velocity;
        for (const auto& n : chord.notes)
            box.notes.push_back (n.note);
        // Names are listed low to high, while box.notes keeps the chord's own order for
        // auditioning.
        auto sorted = box.notes;
        std::sort (sorted.begin(), sorted.end());
        juce::StringArray pitches, withOctaves;
        for (int note : sorted)
        {
            const auto pitch = pitchName (note);
            pitches.add (pitch);
            // With a space name, the octave counts note 60 as octave 4: 60 / 12 - 1 = 4. Without
            // one, JUCE names the note with sharps and an octave, again with middle C in octave 4.
            withOctaves.add (pitch.isNotEmpty() ? pitch + juce::String (note / 12 - 1) : juce::MidiMessage::getMidiNoteName (note, true, true, 4));
        }
        // Empty names are dropped from the box name only; notesText keeps an entry for each note.
        pitches.removeEmptyStrings();
        // A captured name wins. Otherwise the box uses the sorted pitch names joined by spaces, or
        // "?" when no pitch has a name.
        box.name = chord.name.isNotEmpty() ? chord.name : pitches.isEmpty() ? juce::String ("?") : pitches.joinIntoString (" ");
        box.notesText = withOctaves.joinIntoString (" ");
        if (wasSelected.has_value() && wasSelected->isChord (chord))
            selected = (int) boxes.size();
        boxes.push_back (std::move (box));
    }
    // Clear and Save are greyed out when there is nothing to act on.
    clearButton->setEnabled (! boxes.empty());
    saveButton->setEnabled (! boxes.empty());
    showBoxes (first);
    repaint();
}

juce::String VekProgressionStrip::getStatusText() const
{
    if (dropped > 0)
        return "Older chords dropped: " + juce::String (dropped);
    if (boxes.empty())
        return "No chords";
    return boxes.size() == 1 ? juce::String ("1 chord") : juce::String ((int) boxes.size()) + " chords";
}

// The newest chord stays in sight as chords come, unless the person scrolled back to older ones.
void VekProgressionStrip::showBoxes (bool followNewest)
{
    // atNewest is measured against the width before layOut changes it. A view whose right edge is
    // within one pixel of the end counts as showing the newest chord.
    const int oldWidth = boxesView->getWidth();
    const bool atNewest = viewport->getViewPositionX() + viewport->getViewWidth() >= oldWidth - 1;
    // Boxes get the viewport's height less the scroll bar, at least 1 pixel.
    boxesView->layOut (juce::jmax (1, viewport->getHeight() - scrollBarThickness));
    if (followNewest || atNewest)
        viewport->setViewPosition (boxesView->getWidth(), 0);
    boxesView->repaint();
}

void VekProgressionStrip::select (int index)
{
    // Any out-of-range index clears the selection; the repaint happens only when the selection
    // changes.
    const int next = index >= 0 && index < (int) boxes.size() ? index : -1;
    if (next == selected)
        return;
    selected = next;
    boxesView->repaint();
}

// Out-of-range indexes do nothing. Velocity 0 to 127 is scaled to 0 to 1, so 100 plays at about
// 0.79. Without a space module the box is still selected, but auditioning stays false.
void VekProgressionStrip::auditionBox (int index)
{
    if (index < 0 || index >= (int) boxes.size())
        return;
    select (index);
    if (auto* s = space())
    {
        const auto& box = boxes[(size_t) index];
        s->auditionNotes (box.notes, (float) box.velocity / 127.0f);
        auditioning = true;
    }
    boxesView->repaint();
}

void VekProgressionStrip::endAudition()
{
    // Ends only an audition this strip started, so a release with nothing playing leaves the space
    // module alone.
    if (! auditioning)
        return;
    auditioning = false;
    if (auto* s = space())
        s->endAudition();
    boxesView->repaint();
}

// Every edit goes through here. It runs inside withProgression, and refresh then sees the new
// change count and rebuilds the boxes.
void VekProgressionStrip::change (const std::function<void (VekProgression&)>& edit)
{
    if (auto* c = capture())
        c->withProgression (edit);
    refresh();
}

// Removed by its place, not its index: the progression may have dropped older chords meanwhile.
void VekProgressionStrip::removeSelected()
{
    if (selected < 0)
        return;
    // Copied, because change ends with refresh, which clears and rebuilds the boxes.
    const auto box = boxes[(size_t) selected];
    change ([&box] (VekProgression& p)
    {
        for (size_t i = 0; i < p.getChords().size(); ++i)
        {
            if (box.isChord (p.getChords()[i]))
            {
                // Only the first matching chord is removed.
                p.remove (i);
                break;
            }
        }
    });
}

void VekProgressionStrip::clear()
{
    change ([] (VekProgression& p) { p.clear(); });
}

juce::PopupMenu VekProgressionStrip::getBoxMenu() const
{
    juce::PopupMenu menu;
    // Remove is greyed out while nothing is selected.
    menu.addItem (RemoveItem, TRANS ("Remove"), selected >= 0);
    return menu;
}

void VekProgressionStrip::runBoxMenuItem (int itemId)
{
    if (itemId == RemoveItem)
        removeSelected();
}

void VekProgressionStrip::showBoxMenu()
{
    // Asynchronous: a nested menu loop would freeze the host's interface.
    juce::Component::SafePointer<VekProgressionStrip> self (this);
    // With no selection the menu is aimed at an empty area.
    const auto area = selected >= 0 ? boxesView->getBoxArea (selected) : juce::Rectangle<int>();
    // The SafePointer lets the callback do nothing once the strip is gone. An id of 0 means the
    // menu was dismissed.
    getBoxMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (boxesView.get()).withTargetScreenArea (boxesView->localAreaToGlobal (area)),
                                [self] (int id) { if (self != nullptr && id > 0) self->runBoxMenuItem (id); });
}

// ---- export --------------------------------------------------------------------------------------

bool VekProgressionStrip::isSnapping() const
{
    auto* p = properties();
    // False when there are no global properties.
    return p != nullptr && p->getBoolValue (snapKey, false);
}

void VekProgressionStrip::setSnapping (bool snap)
{
    if (auto* p = properties())
        p->setValue (snapKey, snap);
    // Set without a notification, so buttonClicked does not run again. The button also changes
    // when no property set exists to store the flag.
    snapButton->setToggleState (snap, juce::dontSendNotification);
}

// For the selected chord, the progression is searched by isChord, since its indexes may differ
// from the boxes'. The list is empty when nothing is selected or the chord is gone.
std::vector<size_t> VekProgressionStrip::indexesOf (const VekProgression& progression, bool selectedOnly) const
{
    if (! selectedOnly)
        return progression.allIndexes();
    if (selected >= 0)
        for (size_t i = 0; i < progression.getChords().size(); ++i)
            if (boxes[(size_t) selected].isChord (progression.getChords()[i]))
                return { i };
    return {};
}

VekMidiClip VekProgressionStrip::makeClip (bool selectedOnly)
{
    VekProgression::ExportSettings settings;
    settings.snapToSixteenths = isSnapping();
    settings.trackName = programName();
    auto* container = getContainer();
    if (auto* transport = container != nullptr ? dynamic_cast<VekTransportModule*> (container->getModule (VekHarmoviaModule::TransportModuleId)) : nullptr)
    {
        VekTransportModule::PositionInfo info;
        int bar = 0, beat = 0;
        bool followsHost = false;
        transport->getCurrentSongPosition (info, bar, beat, followsHost);
        // The transport's time signature is used only when both parts are positive; otherwise the
        // settings keep their own.
        if (info.timeSigNumerator > 0 && info.timeSigDenominator > 0)
            settings.numerator = info.timeSigNumerator, settings.denominator = info.timeSigDenominator;
    }
    VekMidiClip clip;
    if (auto* c = capture())
        c->withProgression ([&] (VekProgression& p) { clip = p.toClip (indexesOf (p, selectedOnly), settings); });
    return clip;
}

juce::File VekProgressionStrip::saveDialogStartFile() const
{
    auto* p = properties();
    const juce::String stored = p != nullptr ? p->getValue (lastMidiFileKey) : juce::String();
    // The remembered file travels with the state, so its folder may be another machine's.
    const auto lastUsed = stored.isNotEmpty() && juce::File::isAbsolutePath (stored) ? juce::File (stored) : juce::File();
    const auto folder = lastUsed.getParentDirectory().isDirectory() ? lastUsed.getParentDirectory()
                                                                   : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // createLegalFileName strips characters a file name cannot hold. A name that ends up empty
    // becomes "untitled".
    auto name = juce::File::createLegalFileName (programName().trim());
    return folder.getChildFile ((name.isNotEmpty() ? name : juce::String ("untitled")) + ".mid");
}

void VekProgressionStrip::showSaveDialog()
{
    juce::Component::SafePointer<VekProgressionStrip> self (this);
    // The dialog is asynchronous, so self guards the strip against closing before a file is
    // chosen.
    vekChooseFileAsync (TRANS ("Save as MIDI (*.mid)"), saveDialogStartFile(), "*.mid", true, [self] (const juce::File& chosen)
    {
        if (self == nullptr || chosen == juce::File())
            return; // closed meanwhile, or cancelled
        // A name without an extension gets ".mid"; a name with another extension is kept as typed.
        const auto file = chosen.getFileExtension().isEmpty() ? chosen.withFileExtension (".mid") : chosen;
        // Saving always writes the whole progression, not the selection. The path is remembered
        // only after a successful write.
        if (writeClip (self->makeClip (false), file))
        {
            if (auto* p = self->properties())
                p->setValue (lastMidiFileKey, file.getFullPathName());
            return;
        }
        // The warning is placed over the editor when there is one, else over the strip.
        auto* around = self->getEditor() != nullptr ? static_cast<juce::Component*> (self->getEditor()) : self.getComponent();
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, TRANS ("Error"),
                                                TRANS ("Could not write to the specified file."), {}, around);
    });
}

juce::File VekProgressionStrip::getDragFolder() const
{
    return dragFolder->folder;
}

juce::File VekProgressionStrip::writeDragFile()
{
    // Drags only the selected chord when one is selected, else all of them.
    const auto clip = makeClip (selected >= 0);
    // Nothing is written when the clip has no events or the folder cannot be made. createDirectory
    // also succeeds when the folder already exists.
    if (clip.notes.getNumEvents() == 0 || ! getDragFolder().createDirectory())
        return {};
    auto name = juce::File::createLegalFileName (programName().trim());
    // Each drag of the same program rewrites one file in the folder, named after the program or
    // "harmovia".
    const auto file = getDragFolder().getChildFile ((name.isNotEmpty() ? name : juce::String ("harmovia")) + ".mid");
    return writeClip (clip, file) ? file : juce::File();
}

void VekProgressionStrip::dragOut (juce::Component& source)
{
    const auto file = writeDragFile();
    // An empty file means there is nothing to drag. Calling an empty std::function would throw,
    // hence the check.
    if (file != juce::File() && startFileDrag)
        startFileDrag ({ file.getFullPathName() }, &source);
}

// ---- buttons, drawing and layout -----------------------------------------------------------------

void VekProgressionStrip::buttonClicked (juce::Button* button)
{
    if (button == clearButton.get())
        clear();
    else if (button == snapButton.get())
        setSnapping (snapButton->getToggleState());
    else if (button == saveButton.get())
        showSaveDialog();
}

void VekProgressionStrip::paint (juce::Graphics& g)
{
    VekPanel::paint (g);
    // The status sits on a plate of its own, like the header's display fields.
    const auto status = juce::Rectangle<int> (snapButton->getX(), snapButton->getBottom() + 5, saveButton->getRight() - snapButton->getX(), 18);
    g.setColour (findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (status.toFloat(), 4.0f);
    // The text takes the accent colour while older chords have been dropped.
    g.setColour (findColour (dropped > 0 ? juce::ComboBox::textColourId : juce::Label::textColourId));
    g.setFont (getLookAndFeel().getPopupMenuFont());
    g.drawFittedText (getStatusText(), status.reduced (6, 0), juce::Justification::centredRight, 1, 1.0f);
}

void VekProgressionStrip::resized()
{
    // 6-pixel margins; the grip on the left, then a 4-pixel gap.
    auto area = getLocalBounds().reduced (6);
    grip->setBounds (area.removeFromLeft (gripWidth));
    area.removeFromLeft (4);
    // The buttons take a 20-pixel row at the top right, moved down one pixel; the viewport gets
    // what lies between.
    auto buttons = area.removeFromRight (buttonsWidth).withHeight (20).translated (0, 1);
    area.removeFromRight (6);
    // A strip that showed its newest chord (or nothing yet) still does at its new size.
    const bool atNewest = viewport->getViewPositionX() + viewport->getViewWidth() >= boxesView->getWidth() - 1;
    viewport->setBounds (area);
    snapButton->setBounds (buttons.removeFromLeft (44));
    buttons.removeFromLeft (4);
    clearButton->setBounds (buttons.removeFromLeft (48));
    buttons.removeFromLeft (4);
    saveButton->setBounds (buttons);
    showBoxes (atNewest);
}

// ---- the boxes -----------------------------------------------------------------------------------

VekProgressionBoxes::VekProgressionBoxes (VekProgressionStrip& s) : strip (s)
{
    setWantsKeyboardFocus (true);
}

// Widths follow length, limited to 32 to 480 pixels, but never narrower than the name plus 12. A
// name 500 pixels wide raises both limits to 512, so its box is 512 wide. Boxes sit boxGap apart,
// 2 pixels from the top and bottom.
void VekProgressionBoxes::layOut (int height)
{
    const auto& boxes = strip.getBoxes();
    areas.clear();
    areas.reserve (boxes.size());
    int x = boxGap;
    for (const auto& box : boxes)
    {
        const int nameWidth = nameFont.getStringWidth (box.name) + 12;
        const int fromLength = juce::roundToInt (box.length * pixelsPerQuarter);
        const int w = juce::jlimit (juce::jmax (minimumBoxWidth, nameWidth), juce::jmax (maximumBoxWidth, nameWidth), fromLength);
        areas.emplace_back (x, 2, w, juce::jmax (1, height - 4));
        x += w + boxGap;
    }
    auto* parent = getParentComponent(); // the viewport's holder: the empty strip fills it
    setSize (juce::jmax (x, parent != nullptr ? parent->getWidth() : 0), height);
}

juce::String VekProgressionBoxes::getTooltip()
{
    // The tooltip is "name: notes" for the box under the mouse, and none between boxes.
    const int index = boxAt (getMouseXYRelative());
    if (index < 0)
        return {};
    const auto& box = strip.getBoxes()[(size_t) index];
    return box.name + ": " + box.notesText;
}

int VekProgressionBoxes::boxAt (juce::Point<int> point) const
{
    // Linear search: the first area containing the point wins, and -1 means no box.
    for (size_t i = 0; i < areas.size(); ++i)
        if (areas[i].contains (point))
            return (int) i;
    return -1;
}

juce::Rectangle<int> VekProgressionBoxes::getBoxArea (int index) const
{
    return index >= 0 && index < (int) areas.size() ? areas[(size_t) index] : juce::Rectangle<int>();
}

void VekProgressionBoxes::paint (juce::Graphics& g)
{
    const auto& boxes = strip.getBoxes();
    if (boxes.empty())
    {
        g.setColour (findColour (juce::Label::textColourId).withMultipliedAlpha (0.7f));
        g.setFont (getLookAndFeel().getPopupMenuFont());
        g.drawText (TRANS ("The chords you play appear here"), getLocalBounds().reduced (8, 0), juce::Justification::centredLeft, true);
        return;
    }

    auto* skin = dynamic_cast<VekLookAndFeel*> (&getLookAndFeel());
    const auto visible = g.getClipBounds();
    const auto accent = findColour (juce::ComboBox::textColourId);
    const auto text = findColour (juce::Label::textColourId);
    // Stops at the shorter of the two lists, so the box list is never read past the areas of the
    // last layout.
    for (size_t i = 0; i < boxes.size() && i < areas.size(); ++i)
    {
        const auto& area = areas[i];
        // Boxes outside the region being repainted are skipped.
        if (! area.intersects (visible))
            continue;
        const auto& box = boxes[i];
        const bool isSelected = (int) i == strip.getSelectedIndex();
        const auto fill = findColour (juce::TextButton::buttonColourId);
        if (skin != nullptr)
        {
            // Drawn pressed only for the selected box while it is auditioning.
            skin->drawButtonBackgroundInt (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), fill, false,
                                           isSelected && strip.isAuditioning(), false, true, false, false, false, false);
        }
        else
        {
            g.setColour (fill);
            g.fillRect (area);
        }
        if (isSelected)
        {
            g.setColour (accent);
            g.drawRect (area, 2);
        }

        // The notes under the name where they fit whole (a cut list would name other notes); the
        // name alone sits in the middle.
        const auto inner = area.reduced (6, 3);
        const bool withNotes = notesFont.getStringWidth (box.notesText) <= inner.getWidth();
        g.setColour (accent);
        g.setFont (nameFont);
        // With notes, the name is aligned to the bottom of the top 17 pixels, and the notes line
        // takes 12 pixels starting 18 pixels down.
        g.drawFittedText (box.name, withNotes ? inner.withHeight (17) : inner, withNotes ? juce::Justification::bottomLeft : juce::Justification::centredLeft,
                          1, 0.8f);
        if (withNotes)
        {
            g.setColour (text.withMultipliedAlpha (0.85f));
            g.setFont (notesFont);
            g.drawText (box.notesText, inner.withTrimmedTop (18).withHeight (12), juce::Justification::topLeft, false);
        }
        if (box.held) // still sounding: its end is not known yet
        {
            g.setColour (accent);
            g.fillRect (area.getRight() - 4, area.getY() + 4, 2, area.getHeight() - 8);
        }
    }
}

void VekProgressionBoxes::mouseDown (const juce::MouseEvent& e)
{
    // Focus is taken only while showing, since a hidden component cannot hold it.
    if (isShowing())
        grabKeyboardFocus(); // Delete and Backspace remove the selected box
    const int index = boxAt (e.getPosition());
    if (e.mods.isPopupMenu())
    {
        // The menu takes the mouse: nothing plays that its release would have to end.
        strip.select (index);
        if (index >= 0)
            strip.showBoxMenu();
        return;
    }
    // A click between boxes clears the selection; a click on a box selects it and starts the
    // audition that mouseUp ends.
    if (index < 0)
        strip.select (-1);
    else
        strip.auditionBox (index);
}

void VekProgressionBoxes::mouseUp (const juce::MouseEvent&)
{
    // Runs after popup presses too, where nothing plays; endAudition then does nothing.
    strip.endAudition();
}

bool VekProgressionBoxes::keyPressed (const juce::KeyPress& key)
{
    // Any other key, or these keys with nothing selected, return false and pass on to the parent.
    if ((key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey) && strip.getSelectedIndex() >= 0)
    {
        strip.removeSelected();
        return true;
    }
    return false;
}
