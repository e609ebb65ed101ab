/*
 * Two panels that follow the engine through message sinks. The status view subscribes to the
 * transport signal and the program module in start. It calls refreshPosition on bar, beat,
 * position or tick messages and on program parameter messages, and its own refreshPosition does
 * nothing. The chord view also subscribes to the space module and refreshes on cell-state changes.
 * It copies the last touched and focused chords and root cells under both live-space locks, names
 * them outside the locks, and paints them as the "last" and "next" groups.
 */
#include "VekChordView.h"
#include "ui/VekEditor.h"
#include "instrument/VekHarmoviaModule.h"
#include "modules/VekModuleContainer.h"
#include "base/VekUtilities.h"
#include "midi/VekTransportModule.h"
#include "modules/VekProgramModule.h"
#include "space/VekCellStates.h"
#include "space/VekSpaceModule.h"

namespace
{
    // Null when the panel has no container or the container has no module under that id.
    VekModule* moduleOf (const VekPanel& panel, int id)
    {
        auto* container = panel.getContainer();
        return container != nullptr ? container->getModule (id) : nullptr;
    }
}

VekStatusView::VekStatusView (VekEditor* e, int w, int h) : VekPanel (e, L"Status", {}, w, h)
{
    setPreferredBackgroundColour (getLookAndFeel().findColour (juce::ComboBox::backgroundColourId));
}

VekStatusView::~VekStatusView()
{
    // The sinks that start added are removed here, with the same arguments.
    if (auto* transport = dynamic_cast<VekTransportModule*> (getTransportModule()))
        transport->getTransportSignal()->removeMessageSink (this);
    if (auto* program = getProgramModule())
        program->removeMessageSinkDeep (this, false);
}

void VekStatusView::start()
{
    if (auto* transport = dynamic_cast<VekTransportModule*> (getTransportModule()))
        transport->getTransportSignal()->addMessageSink (this);
    if (auto* program = getProgramModule())
        program->addMessageSinkDeep (this, false);
    // The first refresh shows the current state without waiting for a message.
    refreshPosition (false);
}

VekModule* VekStatusView::getTransportModule() const { return moduleOf (*this, VekHarmoviaModule::TransportModuleId); }
VekModule* VekStatusView::getProgramModule() const { return moduleOf (*this, VekHarmoviaModule::ProgramModuleId); }

void VekStatusView::handleMessage (void* source, int context, int)
{
    auto* transport = dynamic_cast<VekTransportModule*> (getTransportModule());
    auto* program = dynamic_cast<VekProgramModule*> (getProgramModule());
    const int reason = VekMessage::getReason (context);
    // Only the four position reasons from the transport signal count; any other transport message
    // is ignored.
    const bool moved = transport != nullptr && source == transport->getTransportSignal()->asSource()
                    && (reason == BarChanged || reason == BeatChanged || reason == PositionRefresh || reason == TransportTick);
    // The program parameter is checked for null before asSource is called on it.
    const bool programChanged = program != nullptr && program->getProgramParameter() != nullptr
                             && source == program->getProgramParameter()->asSource();
    if (moved || programChanged)
        refreshPosition (false);
}

VekChordView::VekChordView (VekEditor* e) : VekStatusView (e, 255, 35)
{
    // The preferred size of 240 by 23 replaces the 255 by 35 passed to the status view.
    setPreferredWidth (240);
    setPreferredHeight (23);
    if (auto* space = getSpaceModule())
        space->addMessageSinkDeep (this, false);
    // Called here and not in the status view's constructor: there, the virtual refreshPosition
    // would still be the base's empty one.
    start();
}

VekChordView::~VekChordView()
{
    if (auto* space = getSpaceModule())
        space->removeMessageSinkDeep (this, false);
}

VekSpaceModule* VekChordView::getSpaceModule() const
{
    return dynamic_cast<VekSpaceModule*> (moduleOf (*this, VekHarmoviaModule::SpaceModuleId));
}

void VekChordView::handleMessage (void* source, int context, int timeStamp)
{
    // Cell-state changes come from the space module; every other message goes to the status view's
    // transport and program checks.
    if (VekMessage::getReason (context) == CellStatesChanged)
        refreshPosition (false);
    else
        VekStatusView::handleMessage (source, context, timeStamp);
}

void VekChordView::refreshPosition (bool force)
{
    auto* space = getSpaceModule();
    // Without a space module the names keep their last values.
    if (force || space == nullptr)
        return;
    {
        // The audio thread writes these with both live-space locks held (the grid's first).
        const juce::ScopedLock grid (space->getLiveGridSpace()->getLock());
        // The piano lock comes second, which keeps the same order as the audio thread.
        const juce::ScopedLock piano (space->getLivePianoSpace()->getLock());
        lastTouchedChord = space->getLastTouchedChord();
        lastTouchedRootCell = space->getLastTouchedRootCell();
        lastFocusedChord = space->getLastFocusedChord();
        lastFocusedRootCell = space->getLastFocusedRootCell();
    }
    // Named outside the locks: the audio thread takes them every block, and naming allocates.
    touchedChordName = space->chordLabel (lastTouchedChord);
    focusedChordName = space->chordLabel (lastFocusedChord);
    touchedNoteName = space->rootName (lastTouchedRootCell);
    focusedNoteName = space->rootName (lastFocusedRootCell);
    // Notes that pass through (the mouse triggers cells) light their cells: while any is held,
    // "last" names the chord they form.
    if (space->isPassingInputThrough())
    {
        // Held notes replace only the touched names, and only while at least one note is held; the
        // focused names always come from the space.
        const auto held = space->getHeldInputNotes();
        if (! held.empty())
        {
            const auto text = space->nameNotes (held);
            touchedNoteName = text.root;
            touchedChordName = text.chord;
        }
    }
    repaint();
}

void VekChordView::paintOverChildren (juce::Graphics& g)
{
    VekPanel::paintOverChildren (g);
    g.setFont (getLookAndFeel().getPopupMenuFont());
    // Each caption is a darker shade, 0.4 darker, of its group's colour.
    g.setColour (touchedColour.darker (0.4f));
    g.drawFittedText ("last", 15, 1, 80, 20, juce::Justification::left, 1, 0.0f);
    g.setColour (focusedColour.darker (0.4f));
    g.drawFittedText ("next", 125, 1, 80, 20, juce::Justification::left, 1, 0.0f);

    const auto group = [&] (const std::wstring& note, const std::wstring& chord, juce::Colour colour, int noteX, int chordX)
    {
        g.setColour (colour);
        const auto justification = juce::Justification::bottomLeft;
        if (! note.empty())
        {
            g.setFont (noteFont);
            g.drawFittedText (fromWide (note), noteX, 3, 72, 16, justification, 1, 0.0f);
        }
        // A one-letter root is followed closely; a sharp or flat needs room.
        const int x = note.size() > 1 ? chordX + 12 : chordX;
        if (! chord.empty())
        {
            // Kept inside the view: the right-hand box would otherwise run past its edge.
            g.setFont (chordFont);
            // For example, on the right with root "F#", x is 166 + 12 = 178 and the width is
            // min(72, 240 - 178) = 62.
            g.drawFittedText (fromWide (chord), x, 3, juce::jmin (72, getPreferredWidth() - x), 15, justification, 1, 0.0f);
        }
    };
    // Each group sits just right of its caption, the notes at 41 and 155 after "last" at 15 and
    // "next" at 125.
    group (touchedNoteName, touchedChordName, touchedColour, 41, 52);
    group (focusedNoteName, focusedChordName, focusedColour, 155, 166);
}
