#pragma once
// The progression strip across the bottom of the editor: every chord the instrument sent out, in
// the order it was played (the newest at the right), as a box as wide as the chord was long.
// Pressing a box plays its chord again until the mouse is let go; Delete, Backspace or the box's
// menu removes it. The buttons clear the progression, snap what is exported to sixteenth notes
// and save the progression as a MIDI file; the grip at the left drags it (or the selected box)
// out of the editor as a MIDI file, into a host's track.
//
// Threads: message thread only. A timer copies the progression under the capture's lock when it
// changed; painting reads the copy, so no lock is held across painting.

#include "capture/VekProgression.h"
#include "ui/VekPanel.h"
#include "ui/VekWidgets.h"
#include <functional>
#include <memory>
#include <vector>

class VekCaptureModule;
class VekProgressionBoxes;
class VekSpaceModule;

/** What the strip shows of one captured chord, and what finds the chord again. */
struct VekProgressionBox
{
    juce::String name;      // the chord's name, else its notes' names, else "?"
    juce::String notesText; // its notes with their octaves
    std::vector<int> notes;
    int velocity = 100;     // the first note's
    double length = 1.0;    // quarter notes, as exported
    bool held = false;
    // The chord's place, which no other chord of the progression shares.
    double start = 0.0, startSeconds = 0.0;

    bool isChord (const VekCapturedChord& chord) const { return chord.start == start && chord.startSeconds == startSeconds; }
};

class VekProgressionStrip : public VekPanel, private juce::Timer, private juce::Button::Listener
{
public:
    explicit VekProgressionStrip (VekEditor* editor);
    ~VekProgressionStrip() override;

    /** Copies the progression if it changed since the last copy (the timer calls it). */
    void refresh();
    const std::vector<VekProgressionBox>& getBoxes() const { return boxes; }
    int getDroppedCount() const { return dropped; }
    /** "Older chords dropped: N" when the capture dropped chords, else how many chords there are. */
    juce::String getStatusText() const;

    /** The selected box, or -1. */
    int getSelectedIndex() const { return selected; }
    void select (int index);
    /** Plays the box's chord again until endAudition(); selects it. */
    void auditionBox (int index);
    void endAudition();
    bool isAuditioning() const { return auditioning; }
    void removeSelected();
    void clear();

    /** The box's menu: what a right click on a box shows, and what its items do to the selected box. */
    enum MenuItem { RemoveItem = 1 };
    juce::PopupMenu getBoxMenu() const;
    void runBoxMenuItem (int itemId);
    void showBoxMenu();

    bool isSnapping() const;
    void setSnapping (bool snap);
    /** The clip of every chord, or of the selected one alone, as saving and dragging write it. */
    VekMidiClip makeClip (bool selectedOnly);
    /** Asks for a file (asynchronously) and writes the clip of every chord to it. */
    void showSaveDialog();
    /** Writes the clip for a drag into the process's clip folder; the file, or a default File
        when there is nothing to drag or it could not be written. */
    juce::File writeDragFile();
    /** The folder dragged clips go to, removed when the last strip goes away. */
    juce::File getDragFolder() const;
    /** Starts dragging the clip out of the editor (the grip calls it). */
    void dragOut (juce::Component& source);
    /** Hands the files to the desktop's drag and drop; tests stand in for the desktop here. */
    std::function<bool (const juce::StringArray& files, juce::Component* source)> startFileDrag;

    juce::Button& getClearButton() { return *clearButton; }
    juce::Button& getSnapButton() { return *snapButton; }
    juce::Button& getSaveButton() { return *saveButton; }
    juce::Component& getGrip() { return *grip; }
    VekProgressionBoxes& getBoxesView() { return *boxesView; }
    juce::Viewport& getBoxesViewport() { return *viewport; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct DragFolder;
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    /** Runs on the progression under the capture's lock; refreshes at once if it changed. */
    void change (const std::function<void (VekProgression&)>& edit);
    std::vector<size_t> indexesOf (const VekProgression& progression, bool selectedOnly) const;
    void showBoxes (bool followNewest);
    juce::String programName() const;
    juce::File saveDialogStartFile() const;
    juce::PropertySet* properties() const;
    VekCaptureModule* capture() const;
    VekSpaceModule* space() const;

    std::vector<VekProgressionBox> boxes;
    int dropped = 0;
    uint32_t seenChanges = 0;
    bool seenAny = false;
    int selected = -1;
    bool auditioning = false;
    juce::SharedResourcePointer<DragFolder> dragFolder;

    std::unique_ptr<VekProgressionBoxes> boxesView;
    std::unique_ptr<VekViewport> viewport;
    std::unique_ptr<juce::Component> grip;
    std::unique_ptr<VekTextButton> snapButton, clearButton, saveButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekProgressionStrip)
};

/** The row of boxes the strip's viewport scrolls. */
class VekProgressionBoxes : public juce::Component, public juce::TooltipClient
{
public:
    explicit VekProgressionBoxes (VekProgressionStrip& strip);

    /** Lays the boxes out for this height: widths from their lengths, at least a name's width. */
    void layOut (int height);
    /** The box at this point, or -1. */
    int boxAt (juce::Point<int> point) const;
    juce::Rectangle<int> getBoxArea (int index) const;
    /** The notes of the box under the pointer. */
    juce::String getTooltip() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    VekProgressionStrip& strip;
    std::vector<juce::Rectangle<int>> areas;
    juce::Font nameFont { "Liberation Sans", 13.0f, juce::Font::bold };
    juce::Font notesFont { "Liberation Sans", 10.0f, juce::Font::plain };
};
