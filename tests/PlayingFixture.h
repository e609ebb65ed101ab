/*
 * Gives tests an Instrument set up for clicking cells in the live grid space, and helpers that
 * read the note-ons and note-offs out of a MIDI buffer. Clicker's constructor sets the space
 * parameters one at a time, each followed by a block so its panic passes. It then disconnects
 * device input. After that, touch, releaseAll and hover act on the live space's interactive input
 * state under its lock.
 */
#pragma once
// An instrument set up for playing cells, and readers of the notes a block sent.

#include "InstrumentFixture.h"
#include "space/VekSpace.h"

namespace playing
{
    // Velocity is JUCE's float velocity, 0 to 1; on tells a note-on from a note-off.
    struct Note { int note, channel; float velocity; bool on; };

    // Keeps the buffer's event order; other MIDI messages are dropped.
    inline std::vector<Note> notesOf (const juce::MidiBuffer& buffer)
    {
        std::vector<Note> notes;
        for (const auto meta : buffer)
        {
            const auto m = meta.getMessage();
            if (m.isNoteOnOrOff())
                notes.push_back ({ m.getNoteNumber(), m.getChannel(), m.getFloatVelocity(), m.isNoteOn() });
        }
        return notes;
    }

    inline std::vector<int> onNotes (const juce::MidiBuffer& buffer)
    {
        std::vector<int> notes;
        for (const auto& n : notesOf (buffer))
            if (n.on)
                notes.push_back (n.note);
        // Sorted by note number so tests compare the notes played, whatever order the events came
        // in.
        std::sort (notes.begin(), notes.end());
        return notes;
    }

    inline std::vector<int> offNotes (const juce::MidiBuffer& buffer)
    {
        std::vector<int> notes;
        for (const auto& n : notesOf (buffer))
            if (! n.on)
                notes.push_back (n.note);
        std::sort (notes.begin(), notes.end());
        return notes;
    }

    /** An instrument set up for clicking: space, assist, chord, voicing, trigger and on-click as given. */
    struct Clicker : Instrument
    {
        explicit Clicker (const wchar_t* spaceName = L"Octaves", const wchar_t* assist = L"Ch Anywh", const wchar_t* chord = L"M",
                          const wchar_t* voicing = L"Root", const wchar_t* trigger = L"Mouse Cl", const wchar_t* onClick = L"Tr Click",
                          bool asPlugin = false, int blockSize = 480)
            : Instrument (asPlugin, 48000.0, blockSize)
        {
            auto& s = space();
            set (s.getSpaceParameter(), spaceName);
            set (s.getChordAssistParameter(), assist);
            set (s.getChordParameter(), chord);
            set (s.getVoicingParameter(), voicing);
            set (s.getCellTriggerParameter(), trigger);
            set (s.getOnClickParameter(), onClick);
            // Set last: with no MIDI device connected, the clicks are the only input the tests
            // drive.
            set (input().getMidiFromDeviceParameter(), L"Not connected");
        }

        VekCell* gridCell (int note) { return space().getLiveGridSpace()->getSpace()->findCellForNote (note); }

        void touch (int note, float velocity = 0.8f)
        {
            auto* live = space().getLiveGridSpace();
            // Each change to the interactive input state here is made under the live space's lock.
            const juce::ScopedLock sl (live->getLock());
            live->getInteractiveInputState()->touchCell (gridCell (note), velocity);
        }

        void releaseAll()
        {
            auto* live = space().getLiveGridSpace();
            const juce::ScopedLock sl (live->getLock());
            live->getInteractiveInputState()->releaseTouchedCells();
        }

        void hover (VekCell* cell)
        {
            auto* live = space().getLiveGridSpace();
            const juce::ScopedLock sl (live->getLock());
            live->getInteractiveInputState()->enterCell (cell, false);
        }
    };
}


using playing::Clicker;
using playing::notesOf;
using playing::onNotes;
using playing::offNotes;
