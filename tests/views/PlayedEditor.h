#pragma once
// An instrument set up for playing cells with its editor open in a window, and the mouse events
// a person's hand sends to the space views.

#include "PlayingFixture.h"
#include "space/VekCellStates.h"
#include "ui/VekHarmoviaEditor.h"
#include "views/VekGridPanel.h"
#include "views/VekGridView.h"
#include "views/VekPianoView.h"

    /** A clicker instrument with its editor open. */
    struct Played : Clicker
    {
        explicit Played (const wchar_t* onClick = L"Tr Click", const wchar_t* trigger = L"Mouse Cl", int blockSize = 480)
            : Clicker (L"Octaves", L"Ch Anywh", L"M", L"Root", trigger, onClick, true, blockSize),
              editor (static_cast<VekHarmoviaEditor*> (filter->createEditor()))
        {
            // Not on the desktop: the display's real pointer (which other tests move too) must
            // not reach the views; every event here is one the test sends.
            deliverMessages();
        }
        ~Played() { editor.reset(); }

        VekGridView& grid() { return *editor->getGridPanel()->getGridView(); }
        VekPianoView& piano() { return *editor->getPianoPanel()->getPianoView(); }

        /** The centre of a cell in the view's pixels. */
        static juce::Point<int> centreOf (VekSpaceView& view, VekCell* cell)
        {
            view.calcTransforms();
            double x = cell->getBounds().getCenterX(), y = cell->getBounds().getCenterY();
            view.spaceToViewCoordinates (x, y);
            return { (int) x, (int) y };
        }
        juce::Point<int> gridPoint (int note) { return centreOf (grid(), gridCell (note)); }

        enum class Mouse { down, up, move, drag, enter, exit };
        /** A mouse event on the view, as JUCE delivers it (down at `from` for up and drag). */
        static void mouse (VekSpaceView& view, Mouse kind, juce::Point<int> at, juce::Point<int> from = {})
        {
            const bool pressed = kind == Mouse::down || kind == Mouse::drag;
            const auto mods = pressed ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
            const auto downAt = kind == Mouse::up || kind == Mouse::drag ? from : at;
            const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &view, &view, juce::Time::getCurrentTime(), downAt.toFloat(), juce::Time::getCurrentTime(), 1,
                                      kind == Mouse::drag);
            switch (kind)
            {
                case Mouse::down:  view.mouseDown (e); break;
                case Mouse::up:    view.mouseUp (e); break;
                case Mouse::move:  view.mouseMove (e); break;
                case Mouse::drag:  view.mouseDrag (e); break;
                case Mouse::enter: view.mouseEnter (e); break;
                case Mouse::exit:  view.mouseExit (e); break;
            }
        }

        /** Runs a block and returns the notes it switched on and off. */
        std::pair<std::vector<int>, std::vector<int>> play()
        {
            block ({});
            deliverMessages();
            return { onNotes (cableB()), offNotes (cableB()) };
        }

        std::vector<int> lit (VekCellSet& (VekCellStates::*cellsOf)(), bool midi = false)
        {
            auto* live = space().getLiveGridSpace();
            const juce::ScopedLock sl (live->getLock());
            auto* state = midi ? live->getMidiInputState() : live->getInteractiveInputState();
            std::vector<int> notes;
            for (auto* cell : (state->*cellsOf)().getCells())
                notes.push_back (cell->getNote());
            std::sort (notes.begin(), notes.end());
            return notes;
        }

        /** The colour the grid paints at a point. */
        juce::Colour gridPixel (juce::Point<int> at)
        {
            auto image = grid().createComponentSnapshot (grid().getLocalBounds(), true, 1.0f);
            return image.getPixelAt (at.x, at.y);
        }

        std::unique_ptr<VekHarmoviaEditor> editor;
    };
