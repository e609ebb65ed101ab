#pragma once
// The state of the user's input on one space: hovered, focused, touched, highlighted and played
// cells, plus the cells whose look changed and must be repainted.
//
// Threads: the views (message thread) and the space module (audio and message threads) share
// these states. Every access must hold the owning live space's lock; the states take no lock.

#include "VekCellSet.h"
#include "VekNoteInfo.h"
#include <juce_graphics/juce_graphics.h>

class VekSpace;

class VekCellStates
{
public:
    VekCellStates() = default;
    virtual ~VekCellStates() = default;

    virtual VekSpace* getSpace() const { return space; }
    virtual void setSpace (VekSpace* s) { space = s; }
    virtual void setColourForPlayingCell (juce::Colour colour);
    /** The colour for playing cells, when one was set; views use their own otherwise. */
    bool getHasPlayingColour() const { return hasPlayingColour; }
    juce::Colour getPlayingColour() const { return playingColour; }

    virtual VekCellSet& getHoveredCells() { return hovered; }
    virtual VekCellSet& getFocusedCells() { return focused; }
    virtual VekCellSet& getTouchedCells() { return touched; }
    /** With auto highlight on, the focused cells; otherwise a set of its own. */
    virtual VekCellSet& getHighlightedCells() { return autoHighlight ? focused : highlighted; }
    /** With auto highlight on, the touched cells; otherwise a set of its own. */
    virtual VekCellSet& getPlayedCells() { return autoHighlight ? touched : played; }
    virtual VekCellSet& getInvalidatedCells() { return invalidated; }
    virtual bool getAutoHighlight() const { return autoHighlight; }
    virtual void setAutoHighlight (bool b) { autoHighlight = b; }

    virtual void replacePlayedCells (const VekCellList& cells, bool& changed) { replace (getPlayedCells(), cells, changed); }
    virtual void clearPlayedCells (bool& changed) { clear (getPlayedCells(), changed); }
    virtual void replaceHighlightedCells (const VekCellList& cells, bool& changed) { replace (getHighlightedCells(), cells, changed); }
    virtual void clearHighlightedCells (bool& changed) { clear (getHighlightedCells(), changed); }
    virtual void replaceHoveredCells (const VekCellList& cells, bool& changed) { replace (hovered, cells, changed); }
    virtual void clearHoveredCells (bool& changed) { clear (hovered, changed); }
    virtual void replaceFocusedCells (const VekCellList& cells, bool& changed) { replace (focused, cells, changed); }
    virtual void clearFocusedCells (bool& changed) { clear (focused, changed); }
    virtual void replaceTouchedCells (const VekCellList& cells, bool& changed) { replace (touched, cells, changed); }
    virtual void clearTouchedCells (bool& changed) { releaseWaitsForPlaying = false; clear (touched, changed); }

    virtual void touchCell (VekCell* cell, float velocity);
    virtual void releaseCell (VekCell* cell);
    virtual void enterCell (VekCell* cell, bool dragging);
    virtual void leaveCell (VekCell* cell, bool dragging);
    virtual void focusCell (VekCell* cell);
    virtual void unfocusCell (VekCell* cell);
    virtual void unfocusAllCells();
    virtual bool isHoveredCell (const VekCell* cell) const { return hovered.containsCell (cell); }
    virtual bool isFocusedCell (const VekCell* cell) const { return focused.containsCell (cell); }
    virtual bool isTouchedCell (const VekCell* cell) const { return touched.containsCell (cell); }
    virtual void touchFocusedCells (float velocity);
    virtual void releaseTouchedCells();

    /** A press of the mouse button or the space bar on a cell (message thread). */
    virtual void pressCell (VekCell* cell, float velocity);
    /** The release of that press. Unless the touch holds, it releases the touched cells; a touch
        the audio thread has not played yet is released only once it has, so a press and release
        that both fall between two blocks still sound for a block. */
    virtual void releasePress();
    virtual bool getIsPressed() const { return pressed; }
    /** Audio thread, after it played the touched cells: carries out a release that waited. */
    virtual void releaseWhatWaitedForPlaying();
    virtual void enterSpace() {}
    virtual void leaveSpace();

    virtual bool getRetriggerWhenDragging() const { return retriggerWhenDragging; }
    virtual void setRetriggerWhenDragging (bool b) { retriggerWhenDragging = b; }
    virtual bool getHoldUntilNextTouch() const { return holdUntilNextTouch; }
    virtual void setHoldUntilNextTouch (bool b) { holdUntilNextTouch = b; }
    virtual juce::CriticalSection& getLock() { return lock; }
    virtual const VekNoteInfo* getNoteInfo() const { return noteInfo; }
    virtual void setNoteInfo (const VekNoteInfo* info) { noteInfo = info; }
    virtual bool getRequireRootInScaleKey() const { return requireRootInScaleKey; }
    virtual void setRequireRootInScaleKey (bool b) { requireRootInScaleKey = b; }
    virtual VekScaleValue* getScaleValue() const { return scale; }
    virtual void setScaleValue (VekScaleValue* s) { scale = s; }
    virtual VekKeyValue* getKeyValue() const { return key; }
    virtual void setKeyValue (VekKeyValue* k) { key = k; }
    virtual bool getLoseFocusOnDisabledCells() const { return loseFocusOnDisabledCells; }
    virtual void setLoseFocusOnDisabledCells (bool b) { loseFocusOnDisabledCells = b; }
    virtual void clearAllCells();
    /** Message thread: makes room in every set for a space of this many cells, so that the audio
        thread never allocates here. The invalidated cells get twice the room: until a view takes
        them they gather the cells every set gave up, of the space before a change as well. A
        state that only ever has cells played (the MIDI input's) needs room there alone. */
    void reserve (size_t cellCount, bool playedOnly = false);
    /** Forgets the cells waiting for a repaint (a view repaints all of a new space anyway). */
    void forgetInvalidatedCells() { invalidated.clearCells(); }

    bool isCellEnabled (const VekCell* cell) const;

private:
    void replace (VekCellSet& set, const VekCellList& cells, bool& changed);
    void clear (VekCellSet& set, bool& changed);

    VekSpace* space = nullptr;
    VekCellSet hovered, focused, touched, highlighted, played, invalidated;
    VekCellSet scratchWanted;
    bool autoHighlight = true;
    juce::Colour playingColour { juce::Colours::orange };
    juce::CriticalSection lock;
    bool retriggerWhenDragging = true;
    bool holdUntilNextTouch = true;
    const VekNoteInfo* noteInfo = nullptr;
    bool requireRootInScaleKey = false;
    VekScaleValue* scale = nullptr;
    VekKeyValue* key = nullptr;
    bool loseFocusOnDisabledCells = true;
    bool hasPlayingColour = false;
    bool pressed = false, releaseWaitsForPlaying = false;
};

/** A space with the user's input on it: an interactive state (mouse and space bar) and a MIDI
    input state. Every access to the states holds this live space's lock; whoever needs both
    live spaces takes the grid's lock before the piano's. */
class VekLiveSpace
{
public:
    explicit VekLiveSpace (VekSpace* space);
    virtual ~VekLiveSpace();

    virtual VekSpace* getSpace() const { return space; }
    /** Only stores the pointer: the states keep their cells. */
    virtual void setSpace (VekSpace* s) { space = s; }
    virtual const std::vector<VekCellStates*>& getInputStates() const { return inputStates; }
    virtual VekCellStates* getInteractiveInputState() const { return inputStates.empty() ? nullptr : inputStates[0]; }
    virtual VekCellStates* getMidiInputState() const { return inputStates.size() < 2 ? nullptr : inputStates[1]; }
    virtual juce::CriticalSection& getLock() { return lock; }

private:
    VekSpace* space;
    std::vector<VekCellStates*> inputStates;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (VekLiveSpace)
};
