/*
 * Tests VekCellStates, the sets of touched, focused, hovered, played and highlighted cells that a
 * space view keeps for its input. The fixture gives one state object the LH space with C major in
 * C and auto-highlight off. Each test drives the state through calls such as touchCell, enterCell,
 * leaveCell, leaveSpace and the replace or clear methods. It then checks the sets and the change
 * flags that come back. The last test checks the defaults of the two input states that a
 * VekLiveSpace creates.
 */
#include "SpaceFixture.h"
#include "space/VekCellStates.h"

class CellStates : public SpaceDomainsTest
{
protected:
    // Auto-highlight is turned off so that the highlighted set does not follow focus and touch
    // here. The note info, scale and key must be set before touching, because the root-in-key rule
    // checks notes against them.
    void SetUp() override
    {
        lh = space (L"LH");
        states.setAutoHighlight (false);
        states.setNoteInfo (noteInfo.get());
        states.setScaleValue (scale (L"Major"));
        states.setKeyValue (key (L"C"));
    }
    VekCell* cell (int note) { return lh->findCellForNote (note); }

    VekSpace* lh = nullptr;
    VekCellStates states;
};

TEST_F (CellStates, TouchingHonoursTheScaleWhenTheRootMustBeInKey)
{
    // With the root required in the scale and key, touching C# (61) in C major is ignored, while C
    // (60) is touched and keeps its velocity of 0.6.
    states.setRequireRootInScaleKey (true);
    states.touchCell (cell (61), 0.8f);
    EXPECT_TRUE (states.getTouchedCells().getCells().empty());
    states.touchCell (cell (60), 0.6f);
    EXPECT_TRUE (states.isTouchedCell (cell (60)));
    EXPECT_FLOAT_EQ (states.getTouchedCells().getVelocity(), 0.6f);

    // With the rule off and no hold, 61 joins 60 instead of replacing it. The hidden cell 30 and a
    // null cell add nothing, so the touched set holds two cells and the newly touched 61 is marked
    // for redraw.
    states.setRequireRootInScaleKey (false);
    states.setHoldUntilNextTouch (false);
    states.touchCell (cell (61), 0.8f);
    EXPECT_TRUE (states.isTouchedCell (cell (61)));
    states.touchCell (cell (30), 0.8f); // hidden: never touched
    EXPECT_FALSE (states.isTouchedCell (cell (30)));
    states.touchCell (nullptr, 0.8f);
    EXPECT_EQ (states.getTouchedCells().getCells().size(), 2u);
    EXPECT_TRUE (states.getInvalidatedCells().containsCell (cell (61)));
}

TEST_F (CellStates, HoldUntilNextTouchKeepsOneTouchedCell)
{
    // Holding keeps only the most recent touch: touching 64 releases 60, leaving the space keeps
    // 64, and only releaseTouchedCells clears it.
    states.setHoldUntilNextTouch (true);
    states.touchCell (cell (60), 0.8f);
    states.touchCell (cell (64), 0.8f);
    EXPECT_FALSE (states.isTouchedCell (cell (60)));
    EXPECT_TRUE (states.isTouchedCell (cell (64)));
    states.leaveSpace();
    EXPECT_TRUE (states.isTouchedCell (cell (64))) << "held cells survive leaving the view";
    states.releaseTouchedCells();
    EXPECT_TRUE (states.getTouchedCells().getCells().empty());
}

TEST_F (CellStates, DraggingRetriggersTheNextCellAndReleasesThePrevious)
{
    // The order matters. Entering 60 focuses it, the touch sets velocity 0.7, the leave is flagged
    // as a drag, and entering 64 while dragging retriggers there with the same 0.7 and releases
    // 60.
    states.setRetriggerWhenDragging (true);
    states.setHoldUntilNextTouch (false);
    states.enterCell (cell (60), false);
    states.touchCell (cell (60), 0.7f);
    states.leaveCell (cell (60), true);
    states.enterCell (cell (64), true);

    EXPECT_FALSE (states.isTouchedCell (cell (60)));
    EXPECT_TRUE (states.isTouchedCell (cell (64)));
    EXPECT_FLOAT_EQ (states.getTouchedCells().getVelocity(), 0.7f);
    EXPECT_TRUE (states.isFocusedCell (cell (64)));
    EXPECT_FALSE (states.isHoveredCell (cell (60)));
    // Without hold, leaving the space empties both the touched and the focused sets.
    states.leaveSpace();
    EXPECT_TRUE (states.getTouchedCells().getCells().empty());
    EXPECT_TRUE (states.getFocusedCells().getCells().empty());
}

TEST_F (CellStates, DisabledCellsKeepOrDropTheFocus)
{
    // With the option off, entering the hidden cell 30 moves the hover to it but leaves the focus
    // on 60. With the option on, the same entry drops the focus entirely.
    states.setLoseFocusOnDisabledCells (false);
    states.enterCell (cell (60), false);
    states.enterCell (cell (30), false); // hidden
    EXPECT_TRUE (states.isFocusedCell (cell (60)));
    EXPECT_TRUE (states.isHoveredCell (cell (30)));

    states.setLoseFocusOnDisabledCells (true);
    states.enterCell (cell (30), false);
    EXPECT_TRUE (states.getFocusedCells().getCells().empty());
}

TEST_F (CellStates, ReplacingAndClearingReportRealChangesOnly)
{
    bool changed = true;
    // Clearing an already empty state marks nothing for redraw and reports no change.
    states.clearAllCells();
    EXPECT_TRUE (states.getInvalidatedCells().getCells().empty());
    states.clearPlayedCells (changed);
    EXPECT_FALSE (changed);

    // The null entry and the repeated 60 are dropped, so four entries give two played cells.
    states.replacePlayedCells ({ cell (60), cell (64), nullptr, cell (60) }, changed);
    EXPECT_TRUE (changed);
    EXPECT_EQ (states.getPlayedCells().getCells().size(), 2u);
    // The invalidated set is emptied here so that the next check counts only what the second
    // replace marks.
    states.getInvalidatedCells().clearCells();

    // The same two cells in another order count as no change, yet both are still marked for
    // redraw.
    states.replacePlayedCells ({ cell (64), cell (60) }, changed);
    EXPECT_FALSE (changed) << "the same cells in another order";
    EXPECT_EQ (states.getInvalidatedCells().getCells().size(), 2u);

    states.replaceHighlightedCells ({}, changed);
    EXPECT_FALSE (changed);
    states.clearPlayedCells (changed);
    EXPECT_TRUE (changed);
    EXPECT_TRUE (states.getPlayedCells().getCells().empty());
}

TEST_F (CellStates, AutoHighlightMirrorsFocusAndTouch)
{
    // A state built without the fixture's setup starts with auto-highlight on, so focus and touch
    // are mirrored into the highlighted and played sets.
    VekCellStates automatic;
    EXPECT_TRUE (automatic.getAutoHighlight());
    automatic.setHoldUntilNextTouch (false);
    automatic.enterCell (cell (60), false);
    automatic.touchFocusedCells (0.9f);
    EXPECT_TRUE (automatic.getHighlightedCells().containsCell (cell (60)));
    EXPECT_TRUE (automatic.getPlayedCells().containsCell (cell (60)));
    bool changed = false;
    // Clearing the played set reports a change and also releases the touch that produced it.
    automatic.clearPlayedCells (changed);
    EXPECT_TRUE (changed);
    EXPECT_FALSE (automatic.isTouchedCell (cell (60)));
}

TEST_F (CellStates, LiveSpacesHoldAnInteractiveAndAMidiState)
{
    // A live space holds three input-state slots, and only the first two are filled. The
    // interactive state retriggers on drag and holds until the next touch, while the MIDI state
    // has a green playing colour.
    VekLiveSpace live (lh);
    EXPECT_EQ (live.getSpace(), lh);
    ASSERT_EQ (live.getInputStates().size(), 3u);
    EXPECT_EQ (live.getInputStates()[2], nullptr);
    ASSERT_NE (live.getInteractiveInputState(), nullptr);
    ASSERT_NE (live.getMidiInputState(), nullptr);
    EXPECT_FALSE (live.getInteractiveInputState()->getAutoHighlight());
    EXPECT_FALSE (live.getMidiInputState()->getAutoHighlight());
    EXPECT_FALSE (live.getInteractiveInputState()->getHasPlayingColour());
    EXPECT_TRUE (live.getMidiInputState()->getHasPlayingColour());
    EXPECT_EQ (live.getMidiInputState()->getPlayingColour(), juce::Colour (0xFF00FF00));
    EXPECT_TRUE (live.getInteractiveInputState()->getRetriggerWhenDragging());
    EXPECT_TRUE (live.getInteractiveInputState()->getHoldUntilNextTouch());
}
