/*
 * Checks the space domain's fifty values and their texts, the cell lattices of named spaces, note
 * lookup over a space's cells, the generated piano layout, the cell-label domain, tile geometry
 * and the bookkeeping of cell sets. The fixture supplies `domains` and `space(name)`; a local
 * census walks a space's cells once to count visible and hidden cells, distinct rows and the
 * highest visible note. A seeded random run keeps an indexed cell set and a plain one in step,
 * comparing them after every operation. The last test plays a cell set into a
 * juce::MidiKeyboardState and records the note-ons and note-offs it sends.
 */
#include "SpaceFixture.h"
#include <set>

using Spaces = SpaceDomainsTest;

namespace
{
    // Tally of one space: hidden cells count only toward hidden and hiddenNotes, every other cell
    // toward visible, rows and highest.
    struct Census
    {
        // highest starts at -1, so a space without visible cells reports -1; rows is filled in
        // only after the walk.
        int visible = 0, hidden = 0, rows = 0, highest = -1;
        std::vector<int> hiddenNotes;
    };

    // One pass over getCells. A hidden cell's note is recorded in cell order and the loop moves
    // on, so hidden cells never raise highest or add a row.
    Census census (const VekSpace& space)
    {
        Census c;
        std::set<double> rows;
        for (auto* cell : space.getCells())
        {
            if (cell->getIsHidden())
            {
                ++c.hidden;
                c.hiddenNotes.push_back (cell->getNote());
                continue;
            }
            ++c.visible;
            // Rows are told apart by the exact y1 of each visible cell; the set keeps each value
            // once, so 108 cells on 9 distinct top edges give 9 rows.
            rows.insert (cell->getBounds().y1);
            c.highest = std::max (c.highest, cell->getNote());
        }
        c.rows = (int) rows.size();
        return c;
    }
}

TEST_F (Spaces, FiftySpacesInOrderWithTheirTexts)
{
    auto* spaces = domains->getSpaceDomain();
    ASSERT_EQ (spaces->getValues().size(), 50u);
    EXPECT_EQ (spaces->getName(), L"Space");
    EXPECT_EQ (spaces->getValues()[0]->getLongDisplayValue(), L"Octaves  [1:12]");
    EXPECT_EQ (spaces->getValues()[3]->getToolTip(),
               L"A 2-D space where notes increase by 4 semitones on the horizontal axis  and by 7 semitones on the vertical axis, as described by Longuet-Higgins.");
    EXPECT_NE (spaces->getValues()[4]->getToolTip().find (L"as desribed by Balzano."), std::wstring::npos);
    EXPECT_EQ (spaces->getValues()[5]->getLongDisplayValue(), L"m2-M2 [1:2]");
    EXPECT_EQ (spaces->getValues()[5]->getToolTip(),
               L"A 2-D space where notes increase by 1 semitones on the horizontal axis  and by 2 semitones on the vertical axis.");
    EXPECT_EQ (spaces->getValues()[28]->getLongDisplayValue(), L"M3-P5 [4:7]");

    // The 45 generic pairs in domain order, matched against values 5 to 49; 5 + 45 covers the rest
    // of the fifty.
    const wchar_t* generic[] = { L"[1:2]", L"[1:3]", L"[1:4]", L"[1:5]", L"[1:6]", L"[1:7]", L"[1:8]", L"[1:9]", L"[1:10]", L"[1:11]",
                                 L"[1:12]", L"[2:3]", L"[2:5]", L"[2:7]", L"[2:9]", L"[2:11]", L"[3:4]", L"[3:5]", L"[3:7]", L"[3:8]",
                                 L"[3:10]", L"[3:11]", L"[4:5]", L"[4:7]", L"[4:9]", L"[4:11]", L"[5:6]", L"[5:7]", L"[5:8]", L"[5:9]",
                                 L"[5:11]", L"[5:12]", L"[6:7]", L"[6:11]", L"[7:8]", L"[7:9]", L"[7:10]", L"[7:11]", L"[7:12]", L"[8:9]",
                                 L"[8:11]", L"[9:10]", L"[9:11]", L"[10:11]", L"[11:12]" };
    for (size_t i = 0; i < 45; ++i)
        EXPECT_EQ (spaces->getValues()[5 + i]->getDisplayValue(), generic[i]);
    // The static_cast relies on the values of this domain being VekSpaceValue objects.
    EXPECT_EQ (static_cast<VekSpaceValue*> (spaces->getValues()[5])->getLayout().firstNote, 45);
    EXPECT_EQ (static_cast<VekSpaceValue*> (spaces->getValues()[7])->getLayout().firstNote, 9);
}

TEST_F (Spaces, LatticesHaveTheirCellsRowsAndHiddenCompletions)
{
    // A highest of -1 marks a case whose highest visible note is not checked; the branch below
    // skips it.
    struct Case { const wchar_t* space; int visible, rows, hidden, highest; };
    const Case cases[] = {
        { L"Octaves", 108, 9, 0, 119 },
        { L"2 x Oct", 108, 5, 0, 119 },
        { L"3 x Oct", 108, 3, 0, 119 },
        { L"LH", 168, 14, 9, 112 },
        { L"Balzano", 376, 31, 3, -1 },
        { L"[1:2]", 605, 25, 24, 109 },
        { L"[11:12]", 56, 10, 44, -1 },
    };
    for (const auto& c : cases)
    {
        // Wrapping the wide name in juce::String lets a failure name the space it happened in.
        SCOPED_TRACE (juce::String (c.space));
        auto* s = space (c.space);
        ASSERT_NE (s, nullptr);
        const auto found = census (*s);
        EXPECT_EQ (found.visible, c.visible);
        EXPECT_EQ (found.rows, c.rows);
        EXPECT_EQ (found.hidden, c.hidden);
        if (c.highest >= 0)
        {
            EXPECT_EQ (found.highest, c.highest);
        }
        // Every space must find a cell for each note from 21 to 108. A hidden cell counts, as note
        // 30 in LH shows further down.
        for (int n = 21; n <= 108; ++n)
            EXPECT_NE (s->findCellForNote (n), nullptr) << "note " << n;
    }

    const auto lh = census (*space (L"LH"));
    // The hidden notes come out in cell order, so this list also pins down that order.
    EXPECT_EQ (lh.hiddenNotes, (std::vector<int> { 22, 23, 24, 26, 27, 30, 31, 34, 38 }));
    const auto lowNotes = census (*space (L"[1:2]")).hiddenNotes;
    // Only the ends are checked: the 24 hidden cells of [1:2] run from 21 to 44.
    EXPECT_EQ (lowNotes.front(), 21);
    EXPECT_EQ (lowNotes.back(), 44);
}

TEST_F (Spaces, NoteIndexFindsCellsByNote)
{
    auto* octaves = space (L"Octaves");
    // Octaves has no cell for note 5, and -1 and 128 lie outside the note range; all three give
    // null.
    EXPECT_EQ (octaves->findCellForNote (5), nullptr);
    EXPECT_EQ (octaves->findCellForNote (-1), nullptr);
    EXPECT_EQ (octaves->findCellForNote (128), nullptr);
    auto* middleC = octaves->findCellForNote (60);
    ASSERT_NE (middleC, nullptr);
    EXPECT_EQ (middleC->getBounds().x1, 0.0);
    EXPECT_EQ (middleC->getBounds().y1, 184.0);
    // holds asks about this cell object, not its note. LH also has a cell for 60 (every space
    // covers 21 to 108), yet not this one.
    EXPECT_TRUE (octaves->holds (middleC));
    EXPECT_FALSE (space (L"LH")->holds (middleC));

    auto* lh = space (L"LH");
    ASSERT_NE (lh->findCellForNote (30), nullptr);
    EXPECT_TRUE (lh->findCellForNote (30)->getIsHidden());
    // The hidden cell for 30 is also reported as disabled.
    EXPECT_FALSE (lh->findCellForNote (30)->getIsEnabled());

    // The list starts with a cell from Octaves. After the call with append false it still holds
    // more than one cell, and the call for note 500 leaves it empty, so false starts the list
    // afresh.
    VekCellList cells { middleC };
    space (L"[1:2]")->findCellsForNote (60, cells, false, nullptr);
    EXPECT_GT (cells.size(), 1u) << "a dense lattice holds a note in several cells";
    const auto count = cells.size();
    // With append true, cells already listed are not added again, so the count is unchanged.
    space (L"[1:2]")->findCellsForNote (60, cells, true, nullptr);
    EXPECT_EQ (cells.size(), count) << "appending skips cells already listed";
    space (L"[1:2]")->findCellsForNote (500, cells, false, nullptr);
    EXPECT_TRUE (cells.empty());

    const auto& bounds = octaves->getBounds();
    EXPECT_EQ (bounds.x1, 0.0);
    EXPECT_EQ (bounds.y1, 0.0);
    // Octaves lays 12 cells per row (108 cells over 9 rows): 11 strides of 56 plus a last cell 54
    // wide give a width of 670.
    EXPECT_EQ (bounds.x2, 11 * 56.0 + 54.0);
}

TEST_F (Spaces, PianoSpaceLaysOutEightyEightKeys)
{
    VekSpace piano;
    piano.generatePiano();
    ASSERT_EQ (piano.getCells().size(), 88u);
    EXPECT_EQ (piano.getCells().front()->getNote(), 21);
    EXPECT_EQ (piano.getCells().back()->getNote(), 108);

    auto* bFlat = piano.findCellForNote (22);
    // Note 22 is a single tile 6 wide (9 to 15) and 30 tall (24 to 54).
    ASSERT_EQ (bFlat->getTiles().size(), 1u);
    const auto& t = bFlat->getTiles()[0]->getBounds();
    EXPECT_EQ (std::vector<double> ({ t.x1, t.y1, t.x2, t.y2 }), std::vector<double> ({ 9, 24, 15, 54 }));

    auto* c = piano.findCellForNote (24);
    // Note 24 has two tiles: a narrow upper one (x 24 to 29, y 21 to 54) and a wider front one (x
    // 24 to 34, y 0 to 20).
    ASSERT_EQ (c->getTiles().size(), 2u);
    const auto& upper = c->getTiles()[0]->getBounds();
    const auto& lower = c->getTiles()[1]->getBounds();
    EXPECT_EQ (std::vector<double> ({ upper.x1, upper.y1, upper.x2, upper.y2 }), std::vector<double> ({ 24, 21, 29, 54 }));
    EXPECT_EQ (std::vector<double> ({ lower.x1, lower.y1, lower.x2, lower.y2 }), std::vector<double> ({ 24, 0, 34, 20 }));
    EXPECT_TRUE (c->contains (30, 5)) << "the front of a white key reaches under the black keys";
    // (30, 30) lies right of the upper tile's x2 of 29 and above the front tile's y2 of 20, so
    // neither tile holds it.
    EXPECT_FALSE (c->contains (30, 30));
    EXPECT_EQ (piano.findCellForNote (108)->getTiles().size(), 1u);
}

TEST_F (Spaces, CellLabelsAndIntervalLabels)
{
    auto* labels = domains->getCellLabelDomain();
    // Twelve values: each ordered pair of four label kinds, main then subscript, never a kind with
    // itself (4 x 3).
    ASSERT_EQ (labels->getValues().size(), 12u);
    std::wstring order;
    for (auto* v : labels->getValues())
        order += v->getDisplayValue() + L" ";
    EXPECT_EQ (order, L"Nte/Mid Nte/Deg Nte/Pc Mid/Nte Mid/Deg Mid/Pc Deg/Nte Deg/Mid Deg/Pc Pc/Nte Pc/Mid Pc/Deg ");
    EXPECT_EQ (labels->getDefault()->getDisplayValue(), L"Nte/Mid");
    EXPECT_EQ (labels->getValues()[4]->getLongDisplayValue(), L"Midi note#/Scale degree");
    EXPECT_EQ (labels->getValues()[4]->getToolTip(), L"Displays cell label having a Midi note# with a Scale degree subscript");
    // Index 8 is Deg/Pc in the order checked above, so its main and sub types must match that
    // name.
    auto* degPc = static_cast<VekCellLabelValue*> (labels->getValues()[8]);
    EXPECT_EQ (degPc->getMainLabelType(), LabelScaleDegree);
    EXPECT_EQ (degPc->getSubLabelType(), LabelPitchClass);
    // Arguments outside what these functions name give "?", as 7 does here for the short label and
    // 13 does for intervals.
    EXPECT_EQ (vekShortCellLabel (7), L"?");
    EXPECT_EQ (VekSpace::getIntervalLabel (6), L"o5");
    EXPECT_EQ (VekSpace::getIntervalLabel (13), L"?");
}

TEST (Tiles, RectanglesAndCircles)
{
    VekCircleTile circle (5, 5, 1);
    const auto& b = circle.getBounds();
    EXPECT_EQ (std::vector<double> ({ b.x1, b.y1, b.x2, b.y2 }), std::vector<double> ({ 4, 4, 5, 5 }));
    // contains holds at both (4,4) and (5,5) but not at (6,5); after shift(10, 0) the same point
    // test moves ten to the right.
    EXPECT_TRUE (circle.contains (4, 4));
    EXPECT_TRUE (circle.contains (5, 5));
    EXPECT_FALSE (circle.contains (6, 5));
    circle.shift (10, 0);
    EXPECT_TRUE (circle.contains (15, 5));
    EXPECT_FALSE (circle.contains (5, 5));

    VekCircleTile big (10, 10, 5);
    EXPECT_TRUE (big.contains (10, 10));
    // (5,5) is a corner of the 5..15 box, about 7.07 from the centre, which is more than the
    // radius of 5.
    EXPECT_FALSE (big.contains (5, 5)) << "the corner of the box is outside the circle";

    VekRectangleTile square (0, 0, 27, 27);
    // For a 0..27 square the centre is expected to be 14.0, not 13.5; contains takes in the far
    // edge at 27 but not 28.
    EXPECT_EQ (square.getCenterX(), 14.0);
    EXPECT_EQ (square.getCenterY(), 14.0);
    EXPECT_TRUE (square.contains (27, 27));
    EXPECT_FALSE (square.contains (28, 0));

    const VekRectangle box { 0, 0, 10, 10 };
    EXPECT_TRUE (box.intersects (10, 0, 20, 10)) << "sharing an edge counts";
    EXPECT_FALSE (box.intersects (11, 0, 20, 10));
    EXPECT_FALSE (box.toString().empty());
}

TEST (Cells, DistancesClosestCellsAndChangeCounting)
{
    VekCell a (new VekRectangleTile (0, 0, 9, 9), 60);
    VekCell b (new VekRectangleTile (30, 0, 39, 9), 64);
    VekCell c (new VekRectangleTile (0, 30, 9, 39), 67);
    // a and b are 30 apart, and a and c are too, so the closest-cell search below meets a tie.
    EXPECT_EQ (VekSpace::computeDistance (&a, &b), 30.0);
    // A null second cell, like the same cell twice, gives distance 0.
    EXPECT_EQ (VekSpace::computeDistance (&a, nullptr), 0.0);
    EXPECT_EQ (VekSpace::computeDistance (&a, &a), 0.0);

    double distance = -1.0;
    // The distance out parameter receives the winner's distance, here 30.
    EXPECT_EQ (VekSpace::findClosestCell ({ &b, &c }, &a, distance), &b) << "a tie goes to the first candidate";
    EXPECT_EQ (distance, 30.0);
    // With no candidates the result is null and the distance is reset to 0.
    EXPECT_EQ (VekSpace::findClosestCell ({}, &a, distance), nullptr);
    EXPECT_EQ (distance, 0.0);
    EXPECT_NE (a.getHashKey(), b.getHashKey());
    EXPECT_EQ (a.getHashKey().substr (0, 2) == "0x", false);
    char printed[32];
    std::snprintf (printed, sizeof printed, "%p", static_cast<const void*> (&b));
    // The key is the cell's address as printf's %p writes it, without the leading "0x".
    EXPECT_EQ ("0x" + b.getHashKey(), printed); // the key chord fitting's caches have always used

    VekCellSet set;
    set.addCell (&a);
    set.addCell (&a);
    set.addCell (nullptr);
    // Two adds of a and an add of null change the stamp only once, from 0 to 1.
    EXPECT_EQ (set.getTimeStamp(), 1);
    // Removing b, which is absent, and setting the velocity leave the stamp at 1.
    set.removeCell (&b);
    set.setVelocity (0.8f);
    EXPECT_EQ (set.getTimeStamp(), 1) << "no real change, no new time stamp";
    // clearChanges drops the changed flag; the next real add sets it again.
    set.clearChanges();
    set.addCell (&b);
    EXPECT_TRUE (set.getHasChanged());

    VekCellSet other;
    other.addCell (&b);
    other.addCell (&a);
    // set holds a then b and other holds b then a: equals and containsSet both hold despite the
    // different order.
    EXPECT_TRUE (set.equals (other));
    EXPECT_TRUE (set.containsSet (other));
    const auto before = set.getTimeStamp();
    // Cloning copies other's order, so the list changes and the stamp rises by one.
    set.cloneCellsFrom (other);
    EXPECT_EQ (set.getCells(), other.getCells());
    EXPECT_EQ (set.getTimeStamp(), before + 1) << "another order is a change of the list";
}

// A set that keeps an index finds, adds, removes, clears and compares as a plain one does: with
// room for far more cells than it holds (a clear then empties only its cells' slots), and once
// it holds more cells than it was given room for and its index grows.
TEST (Cells, AnIndexedSetAnswersAsAPlainOne)
{
    // 300 cells, each with its own tile and note i % 128, so several cells share a note.
    std::vector<std::unique_ptr<VekCell>> pool;
    for (int i = 0; i < 300; ++i)
        pool.push_back (std::make_unique<VekCell> (new VekRectangleTile (i, 0, 1, 1), i % 128));
    // A room of 600 is twice the pool; a room of 40 is below even the 60 cells drawn in the first
    // half.
    for (const size_t room : { (size_t) 600, (size_t) 40 })
    {
        SCOPED_TRACE ((int) room);
        VekCellSet indexed, plain, other;
        indexed.reserve (room, true);
        // The fixed seed gives both rooms the same sequence of operations.
        juce::Random random (11);
        for (int step = 0; step < 20000; ++step)
        {
            auto* cell = pool[(size_t) random.nextInt (step < 10000 ? 60 : 300)].get(); // later, beyond the room given
            // Twenty outcomes: eight adds, three removes, one possible clear, one merge from
            // other, one possible clone and six rounds of queries.
            switch (random.nextInt (20))
            {
                case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
                    indexed.addCell (cell);
                    plain.addCell (cell);
                    break;
                case 8: case 9: case 10:
                    indexed.removeCell (cell);
                    plain.removeCell (cell);
                    break;
                case 11:
                    // With the small room a clear comes 1 time in 20 instead of 1 in 2, so the set
                    // can outgrow its 40 slots.
                    if (random.nextInt (room > 100 ? 2 : 20) == 0)
                    {
                        indexed.clearCells();
                        plain.clearCells();
                    }
                    break;
                case 12:
                    other.addCell (cell);
                    indexed.addCellsFrom (other);
                    plain.addCellsFrom (other);
                    break;
                case 13:
                    if (random.nextInt (10) == 0)
                    {
                        indexed.cloneCellsFrom (other);
                        plain.cloneCellsFrom (other);
                    }
                    break;
                default:
                    ASSERT_EQ (indexed.containsCell (cell), plain.containsCell (cell)) << "step " << step;
                    ASSERT_EQ (indexed.equals (other), plain.equals (other)) << "step " << step;
                    // equals is checked in both directions against the plain set's answer.
                    ASSERT_EQ (other.equals (indexed), plain.equals (other)) << "step " << step;
                    ASSERT_EQ (indexed.containsSet (other), plain.containsSet (other)) << "step " << step;
                    break;
            }
            // After every step, whatever it was, the two sets must hold the same list with the
            // same stamp.
            ASSERT_EQ (indexed.getCells(), plain.getCells()) << "step " << step;
            ASSERT_EQ (indexed.getTimeStamp(), plain.getTimeStamp()) << "step " << step;
        }
        if (room == 40)
            EXPECT_GT (indexed.getCells().size(), room) << "the index grew beyond its room";
    }
}

TEST (Cells, PlayingACellSetSwitchesTheKeyboardToExactlyItsNotes)
{
    VekCell a (new VekRectangleTile (0, 0, 9, 9), 60);
    VekCell b (new VekRectangleTile (30, 0, 39, 9), 64);
    juce::MidiKeyboardState keyboard;
    struct Counter : juce::MidiKeyboardState::Listener
    {
        void handleNoteOn (juce::MidiKeyboardState*, int, int note, float) override { ons.push_back (note); }
        void handleNoteOff (juce::MidiKeyboardState*, int, int note, float) override { offs.push_back (note); }
        std::vector<int> ons, offs;
    } counter;
    keyboard.addListener (&counter);

    // Notes 50 and 60 are already on, on channel 2, before the set is played.
    keyboard.noteOn (2, 50, 0.5f);
    keyboard.noteOn (2, 60, 0.5f);
    VekCellSet set;
    set.addCell (&a);
    set.addCell (&b);
    // Playing a and b turns off 50, which the set lacks, leaves 60 sounding and turns on 64.
    set.playCells (keyboard, 2, 0.7f, false);
    EXPECT_EQ (counter.ons, (std::vector<int> { 50, 60, 64 }));
    EXPECT_EQ (counter.offs, (std::vector<int> { 50 }));

    // With retrigger true, the set's notes that are already sounding (60 and 64) get a note-off
    // and are turned on again; 64 ends up on.
    set.playCells (keyboard, 2, true);
    EXPECT_EQ (counter.offs, (std::vector<int> { 50, 60, 64 })) << "retrigger restarts sounding notes";
    EXPECT_TRUE (keyboard.isNoteOn (2, 64));
    keyboard.removeListener (&counter);
}
