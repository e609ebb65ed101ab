// The grid in its panel's viewport, as a new user meets it: a lattice larger than the panel opens
// on middle C, a space that fits shows whole after a larger one, and a chord that starts
// off-screen comes into sight unless the pointer is over the grid.
#include "views/PlayedEditor.h"
#include "base/VekUtilities.h"
#include "space/VekSpaceDomainSet.h"

namespace
{
    /** A played editor with readers of what its grid panel's viewport shows. */
    struct GridInPanel : Played
    {
        GridInPanel() : Played (L"Tr Click", L"Mouse Cl") { set (input().getMidiFromDeviceParameter(), L"VST host"); }

        juce::Viewport& viewport() { return *editor->getGridPanel()->getViewport(); }
        juce::Rectangle<int> shown() { return viewport().getViewArea(); }
        void open (const wchar_t* spaceName) { set (space().getSpaceParameter(), spaceName); }

        /** A cell's area in the grid's pixels. */
        juce::Rectangle<int> areaOf (VekCell* cell)
        {
            grid().calcTransforms();
            const auto& b = cell->getBounds();
            double x1 = b.x1, y1 = b.y1, x2 = b.x2 + 1.0, y2 = b.y2 + 1.0;
            grid().spaceToViewCoordinates (x1, y1, x2, y2);
            return juce::Rectangle<double> (x1, y1, x2 - x1, y2 - y1).toNearestInt();
        }

        /** The areas of the grid's visible cells of this note. */
        std::vector<juce::Rectangle<int>> cellsOf (int note)
        {
            std::vector<juce::Rectangle<int>> areas;
            for (auto* cell : space().getLiveGridSpace()->getSpace()->getCells())
                if (cell->getNote() == note && cell->getIsEnabled())
                    areas.push_back (areaOf (cell));
            return areas;
        }

        /** The areas of the grid's lit cells, whoever plays them. */
        std::vector<juce::Rectangle<int>> litCells()
        {
            auto* live = space().getLiveGridSpace();
            const juce::ScopedLock sl (live->getLock());
            std::vector<juce::Rectangle<int>> areas;
            for (auto* state : live->getInputStates())
                if (state != nullptr)
                    for (auto* cell : state->getPlayedCells().getCells())
                        areas.push_back (areaOf (cell));
            return areas;
        }

        /** Notes from the host, as a song plays them. */
        void hostPlays (std::initializer_list<int> notes, bool on)
        {
            juce::MidiBuffer midi;
            for (int note : notes)
                midi.addEvent (on ? juce::MidiMessage::noteOn (1, note, 0.8f) : juce::MidiMessage::noteOff (1, note), 0);
            block (midi);
            deliverMessages();
        }

        bool anyScrollbar() { return viewport().getHorizontalScrollBar().isVisible() || viewport().getVerticalScrollBar().isVisible(); }
    };

    juce::Rectangle<int> unionOf (const std::vector<juce::Rectangle<int>>& areas)
    {
        auto all = areas.front();
        for (const auto& area : areas)
            all = all.getUnion (area);
        return all;
    }

    constexpr int cellPixels = 28; // a lattice cell with its gap, at zoom 100
}

// Every cell of middle C in sight, their middle within a cell of the view's middle along each
// axis the view scrolls: when the user picks the space, when the editor opens on it and when a
// program brings it back.
TEST (GridPanel, ALatticeLargerThanThePanelOpensOnMiddleC)
{
    GridInPanel p;
    const auto expectMiddleCInTheMiddle = [&] (const std::string& when)
    {
        SCOPED_TRACE (when);
        const auto shown = p.shown();
        const auto cells = p.cellsOf (60);
        ASSERT_FALSE (cells.empty());
        for (const auto& cell : cells)
            EXPECT_TRUE (shown.contains (cell)) << cell.toString() << " in " << shown.toString();
        const auto offset = unionOf (cells).getCentre() - shown.getCentre();
        const bool scrollsAcross = p.grid().getWidth() > shown.getWidth(), scrollsDown = p.grid().getHeight() > shown.getHeight();
        EXPECT_TRUE (scrollsAcross || scrollsDown) << "larger than the panel";
        if (scrollsAcross)
            EXPECT_LE (std::abs (offset.x), cellPixels);
        if (scrollsDown)
            EXPECT_LE (std::abs (offset.y), cellPixels);
    };

    for (const wchar_t* name : { L"[1:4]", L"[1:6]", L"Balzano" })
    {
        p.open (name);
        expectMiddleCInTheMiddle ("picked: " + fromWide (name).toStdString());
    }

    p.editor.reset (static_cast<VekHarmoviaEditor*> (p.filter->createEditor()));
    deliverMessages();
    expectMiddleCInTheMiddle ("an editor opened on it");

    // Two programs on Balzano: coming back to one opens it on middle C again, the space unchanged.
    const int first = p.filter->getCurrentProgram(), second = (first + 1) % p.filter->getNumPrograms();
    p.filter->setCurrentProgram (second);
    deliverMessages();
    p.open (L"Balzano");
    p.viewport().setViewPosition (p.grid().getWidth(), 0); // the user scrolled to the top right
    ASSERT_FALSE (p.shown().intersects (p.cellsOf (60).front()));
    p.filter->setCurrentProgram (first);
    deliverMessages();
    expectMiddleCInTheMiddle ("a program change");
}

// Every lattice that has middle C opens with all its cells of it in sight, or one of them when
// they lie too far apart to show at once.
TEST (GridPanel, EveryLatticeOpensWithMiddleCInSight)
{
    GridInPanel p;
    int larger = 0;
    for (auto* value : p.space().getSpaceDomainSet()->getSpaceDomain()->getValues())
    {
        const auto name = fromWide (value->getLongDisplayValue());
        p.open (value->getDisplayValue().c_str());
        const auto cells = p.cellsOf (60);
        if (cells.empty())
            continue;
        const auto shown = p.shown();
        larger += shown == p.grid().getLocalBounds() ? 0 : 1;
        const auto inSight = std::count_if (cells.begin(), cells.end(), [&] (const auto& cell) { return shown.contains (cell); });
        const auto all = unionOf (cells);
        const bool fits = all.getWidth() <= shown.getWidth() && all.getHeight() <= shown.getHeight();
        if (fits)
            EXPECT_EQ (inSight, (std::ptrdiff_t) cells.size()) << name;
        else
            EXPECT_GE (inSight, 1) << name;
    }
    EXPECT_GT (larger, 20) << "most lattices are larger than the panel";
}

// After a larger grid, scrolled away from its origin, a grid that fits the panel exactly
// (Octaves at zoom 100) shows whole, the C8 row and the B column too, without scrollbars.
TEST (GridPanel, AGridThatFitsAfterALargerOneShowsWholeWithoutScrollbars)
{
    struct Case { const char* larger; std::function<void (GridInPanel&)> enlarge, restore; };
    const Case cases[] = {
        { "Balzano", [] (GridInPanel& p) { p.open (L"Balzano"); }, [] (GridInPanel& p) { p.open (L"Octaves"); } },
        // No space change here, so nothing but the viewport's own layout can drop the scrollbars.
        { "zoom 300", [] (GridInPanel& p) { p.grid().setZoom (300.0); }, [] (GridInPanel& p) { p.grid().setZoom (100.0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.larger);
        GridInPanel p;
        ASSERT_EQ (p.shown(), p.grid().getLocalBounds()) << "Octaves fits at start-up";
        ASSERT_FALSE (p.anyScrollbar());

        c.enlarge (p);
        EXPECT_TRUE (p.anyScrollbar());
        p.viewport().setViewPosition (p.grid().getWidth(), p.grid().getHeight());
        EXPECT_NE (p.viewport().getViewPosition(), juce::Point<int>()) << "scrolled away";

        c.restore (p);
        EXPECT_FALSE (p.anyScrollbar());
        EXPECT_EQ (p.grid().getPosition(), juce::Point<int>());
        EXPECT_EQ (p.shown(), p.grid().getLocalBounds());
        EXPECT_EQ (p.viewport().getMaximumVisibleWidth(), p.viewport().getWidth());
    }
}

// A song's chord on cells out of sight scrolls into view with the pointer away from the grid
// (never there, or gone); a chord already in sight, or one still held after the user scrolled
// away from it, leaves the view alone, and with the pointer over the grid the view stays where
// the user is exploring.
TEST (GridPanel, AChordStartingOffScreenComesIntoSightUnlessThePointerIsOverTheGrid)
{
    enum class Pointer { away, over, left };
    for (const auto pointer : { Pointer::away, Pointer::over, Pointer::left })
    {
        SCOPED_TRACE (pointer == Pointer::away ? "away" : pointer == Pointer::over ? "over the grid" : "left the grid");
        GridInPanel p;
        p.open (L"Balzano");
        if (pointer != Pointer::away)
            Played::mouse (p.grid(), Played::Mouse::enter, { 5, 5 });
        if (pointer == Pointer::left)
            Played::mouse (p.grid(), Played::Mouse::exit, { -5, -5 });
        p.viewport().setViewPosition (p.grid().getWidth(), 0);
        const auto scrolled = p.viewport().getViewPosition();

        p.hostPlays ({ 60, 64, 67 }, true);
        const auto lit = p.litCells();
        ASSERT_EQ (lit.size(), 12u) << "four cells for each note";
        if (pointer == Pointer::over)
        {
            EXPECT_EQ (p.viewport().getViewPosition(), scrolled);
            continue;
        }
        for (const auto& cell : lit)
            EXPECT_TRUE (p.shown().contains (cell)) << cell.toString() << " in " << p.shown().toString();

        p.hostPlays ({ 60, 64, 67 }, false);
        const auto followed = p.viewport().getViewPosition();
        p.viewport().setViewPosition (unionOf (lit).getPosition()); // the chord at the top left, not centred
        const auto kept = p.viewport().getViewPosition();
        ASSERT_NE (kept, followed);
        ASSERT_TRUE (p.shown().contains (unionOf (lit)));
        p.hostPlays ({ 60, 64, 67 }, true);
        EXPECT_EQ (p.viewport().getViewPosition(), kept) << "a chord in sight moves nothing";

        p.viewport().setViewPosition (p.grid().getWidth(), 0);
        const auto elsewhere = p.viewport().getViewPosition();
        p.space().getCommandSignal()->signal (VekMessage::buildContext (FromSpaceModule, CellStatesChanged)); // a hover, say
        deliverMessages();
        EXPECT_EQ (p.viewport().getViewPosition(), elsewhere) << "the held chord does not pull the view back";
    }
}
