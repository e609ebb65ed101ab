// Triggering and chord output: how touches and MIDI notes become a root cell, which chord that
// root plays, how it is voiced and placed on cells, and how sounding cells become MIDI events.
// Runs on the audio thread inside processInternal, with both live-space locks held.
#include "VekSpaceModule.h"
#include "midi/VekMidiInputModule.h"
#include <cstdint>

void VekSpaceModule::addVoicingsToChord (const std::vector<int>& chord, const std::vector<int>* octaves,
                                         const std::vector<int>* resultOctaves, std::vector<int>& out)
{
    vekAddVoicingsToChord (chord, octaves, resultOctaves, out);
}

int VekSpaceModule::modulateNote (int note, VekScaleValue* fromScale, VekKeyValue* fromKey, VekScaleValue* toScale, VekKeyValue* toKey)
{
    const int degree = VekNoteInfo::getScaleDegree (note, fromScale, fromKey);
    if (degree == 0 || toScale == nullptr || toKey == nullptr || degree > (int) toScale->getIntervals().size())
        return 0;
    return 12 * VekNoteInfo::getOctave (note) + toKey->getPitchClass() + toScale->getIntervals()[(size_t) degree - 1];
}

std::bitset<128> VekSpaceModule::notesOn (const juce::MidiKeyboardState& keyboard)
{
    std::bitset<128> notes;
    for (int note = 0; note < 128; ++note)
        notes[(size_t) note] = keyboard.isNoteOnForChannels (0xFFFF, note);
    return notes;
}

void VekSpaceModule::convertNotesToCells (const std::bitset<128>& notes, VekSpace* space, VekCellList& out)
{
    out.clear();
    if (space == nullptr || notes.none())
        return;
    for (int note = 0; note < 128; ++note)
        if (notes[(size_t) note])
            space->appendCellsOfNote (note, out);
}

std::bitset<128> VekSpaceModule::notesOfCells (const VekCellList& cells)
{
    std::bitset<128> notes;
    for (auto* cell : cells)
        if (cell != nullptr && cell->getNote() >= 0 && cell->getNote() < 128)
            notes.set ((size_t) cell->getNote());
    return notes;
}

void VekSpaceModule::transformMidiInputCells (const VekCellList& in, VekSpace*, VekCellList& out)
{
    out = in;
}

void VekSpaceModule::clearMidiInput (VekLiveSpace* live, bool& changed)
{
    bool cleared = false;
    live->getMidiInputState()->clearPlayedCells (cleared);
    changed = changed || cleared;
}

void VekSpaceModule::clearInteractiveInput (VekLiveSpace* live, bool& changed)
{
    // The touches go too: a touch left behind would sound again at the next change of a
    // parameter (the on-click mode, the chord) with no button down.
    bool highlighted = false, played = false, touched = false;
    auto* state = live->getInteractiveInputState();
    state->clearHighlightedCells (highlighted);
    state->clearPlayedCells (played);
    state->clearTouchedCells (touched);
    changed = changed || highlighted || played || touched;
}

VekMidiInputModule* VekSpaceModule::getMidiInputModule() const
{
    auto* group = getMidiInputGroupModule();
    return group != nullptr && ! group->getChildModules().empty() ? group->getMidiInputModule (0) : nullptr;
}

// Every trigger is handled at its own sample: the input's keyboard is played up to each instant
// that carries events, the gate follows it there, and the chord it starts or ends goes out at that
// sample. Touches and parameter changes come from other threads between blocks: they act at the
// block's start.
void VekSpaceModule::processInput (int numSamples, bool& changed)
{
    auto* outCable = getMidiOutputPin()->getCable();
    auto* inCable = getMidiInputPin()->getCable();
    auto* keyCable = getKeyboardInputPin()->getCable();
    if (outCable == nullptr || inCable == nullptr || keyCable == nullptr
        || outCable->getBuffer() == nullptr || inCable->getBuffer() == nullptr || keyCable->getBuffer() == nullptr)
        return;

    auto& out = *outCable->getBuffer();
    out.clear();
    chordStartCount = 0;
    auto* input = getMidiInputModule();

    if (isTrigger (VekCellTriggerDomain::MouseClick))
    {
        if (input != nullptr)
            input->playKeyboardUntil (numSamples);
        const auto notes = notesOn (*keyCable->getBuffer());
        for (auto* live : { liveGrid.get(), livePiano.get() })
        {
            bool rendered = false;
            renderMidiInput (live, notes, lastMidiInputCells[live == liveGrid.get() ? 0 : 1], rendered);
            changed = changed || rendered;
        }
        out.addEvents (*inCable->getBuffer(), 0, numSamples, 0); // incoming MIDI passes through
        processInteractiveInput (0, true, changed);
    }
    else
    {
        const auto& events = *inCable->getBuffer();
        int instant = 0;
        for (auto it = events.cbegin();;)
        {
            if (input != nullptr)
            {
                input->playKeyboardUntil (instant + 1);
                followTriggerGate (*input);
            }
            processInteractiveInput (instant, instant == 0, changed);
            while (it != events.cend() && (*it).samplePosition <= instant)
                ++it;
            if (it == events.cend() || (*it).samplePosition >= numSamples)
                break;
            instant = (*it).samplePosition;
        }
        if (input != nullptr)
            input->playKeyboardUntil (numSamples);
    }
    playAudition (out);
    cloneInteractiveInputState (focusLiveSpace, otherLiveSpace);
}

void VekSpaceModule::auditionNotes (const std::vector<int>& notes, float velocity)
{
    if (liveGrid == nullptr)
        return;
    const juce::ScopedLock sl (liveGrid->getLock());
    auditionRequestCount = 0;
    for (int note : notes)
        if (note >= 0 && note < 128 && auditionRequestCount < (int) auditionRequest.size())
            auditionRequest[(size_t) auditionRequestCount++] = note;
    auditionVelocity = juce::jlimit (0.01f, 1.0f, velocity);
    auditionChanged = true;
}

void VekSpaceModule::endAudition()
{
    auditionNotes ({}, auditionVelocity);
}

// Audio thread, with both live-space locks held: what sounded ends and what was asked for starts,
// at the block's start.
void VekSpaceModule::playAudition (juce::MidiBuffer& out)
{
    auditionTouched = auditionHeld;
    if (! auditionChanged)
        return;
    auditionChanged = false;
    for (int note = 0; note < 128; ++note)
        if (auditionHeld[(size_t) note])
            out.addEvent (juce::MidiMessage::noteOff (1, note), 0);
    auditionHeld.reset();
    for (int i = 0; i < auditionRequestCount; ++i)
    {
        const int note = auditionRequest[(size_t) i];
        if (! auditionHeld[(size_t) note])
            out.addEvent (juce::MidiMessage::noteOn (1, note, auditionVelocity), 0);
        auditionHeld.set ((size_t) note);
    }
    auditionTouched |= auditionHeld;
}

// The gate opens with a held note (again on another note) and closes when the last is let go.
void VekSpaceModule::followTriggerGate (const VekMidiInputModule& input)
{
    if (input.getAnyNotesOn())
    {
        triggerVelocity = input.getLastVelocity();
        const int note = input.getLastNoteNumber();
        if (note != triggerNote)
        {
            triggerNote = note;
            triggerGateOpen = true;
            gateTimeStamp.setHasChanged();
        }
        else if (! triggerGateOpen)
        {
            triggerGateOpen = true;
            gateTimeStamp.setHasChanged();
        }
    }
    else if (triggerGateOpen)
    {
        triggerGateOpen = false;
        gateTimeStamp.setHasChanged();
    }
}

void VekSpaceModule::renderMidiInput (VekLiveSpace* live, const std::bitset<128>& notes, MidiInputCells& last, bool& changed)
{
    auto* state = live->getMidiInputState();
    if (last.notes == notes && last.space == live->getSpace() && last.stamp == state->getPlayedCells().getTimeStamp())
        return; // the same notes on the same space, and nothing else changed the cells since
    convertNotesToCells (notes, live->getSpace(), scratchCells);
    transformMidiInputCells (scratchCells, live->getSpace(), scratchOut);
    state->replacePlayedCells (scratchOut, changed);
    last = { notes, live->getSpace(), state->getPlayedCells().getTimeStamp() };
}

void VekSpaceModule::processInteractiveInput (int sample, bool atBlockStart, bool& changed)
{
    auto* outCable = getMidiOutputPin()->getCable();
    if (outCable == nullptr || outCable->getBuffer() == nullptr || focusLiveSpace == nullptr)
        return;

    if (focusLiveSpace != soundingLiveSpace)
    {
        // The old focus space's chord is about to be replaced by the new one's mirror: switch its
        // notes off through its own keyboard, or nothing would ever release them.
        if (soundingLiveSpace != nullptr)
            releaseKeyboard (keyboardFor (soundingLiveSpace), *outCable->getBuffer(), sample);
        soundingLiveSpace = focusLiveSpace;
    }

    auto& played = focusLiveSpace->getInteractiveInputState()->getPlayedCells();
    const auto before = played.getTimeStamp();
    bool rendered = false;
    renderInteractiveInput (focusLiveSpace, atBlockStart, rendered);
    changed = changed || rendered;

    if (played.getTimeStamp() != before)
    {
        auto& keyboard = keyboardFor (focusLiveSpace);
        played.playCells (keyboard, 1, played.getVelocity(), true);
        // The keyboard spreads its queued events by the wall clock between its note calls; over a
        // one-sample span they all land on one sample, in order (note-offs of a retriggered note
        // before its note-on), so the output does not depend on timing.
        scratchEvents.clear();
        keyboard.processNextMidiBuffer (scratchEvents, 0, 1, true);
        outCable->getBuffer()->addEvents (scratchEvents, 0, -1, sample);
        if (! played.getCells().empty() && lastTouchedRootCell != nullptr && chordStartCount < (int) chordStarts.size())
            chordStarts[(size_t) chordStartCount++] = { sample, lastTouchedRootCell->getNote(), lastTouchedChord };
    }

    gateTimeStamp.clearChanges();
}

void VekSpaceModule::releaseKeyboard (juce::MidiKeyboardState& keyboard, juce::MidiBuffer& out, int sample)
{
    keyboard.allNotesOff (0);
    scratchEvents.clear();
    keyboard.processNextMidiBuffer (scratchEvents, 0, 1, true);
    out.addEvents (scratchEvents, 0, -1, sample);
}

void VekSpaceModule::renderInteractiveInput (VekLiveSpace* live, bool atBlockStart, bool& changed)
{
    changed = false;
    auto* s = live->getInteractiveInputState();
    auto& touched = s->getTouchedCells();
    const bool counterChanged = counter.getHasChanged();
    const bool focusedChanged = s->getFocusedCells().getHasChanged();
    const bool touchedChanged = touched.getHasChanged();
    const bool gateChanged = gateTimeStamp.getHasChanged();
    const bool parameterChanged = atBlockStart && getParameterChangedSinceLastProcess();
    if (parameterChanged)
        changed = true;

    bool ran = false;
    float velocity = touched.getVelocity();
    scratchOut.clear();
    bool ignored = false;

    if (isTrigger (VekCellTriggerDomain::MouseClick))
    {
        const bool triggerCell = getOnClickValue() == domainSet->getOnClickDomain()->getOnClick (VekOnClickDomain::TriggerCell);
        if (touchedChanged || (triggerCell && parameterChanged))
        {
            transformTouchedInputCells (touched.getCells(), live->getSpace(), scratchOut);
            s->replacePlayedCells (scratchOut, ignored);
            velocity = touched.getVelocity();
            ran = true;
        }
    }
    else if (isTrigger (VekCellTriggerDomain::MidiTriggersNote) || isTrigger (VekCellTriggerDomain::MidiTriggersNoteModulated))
    {
        if (gateChanged)
        {
            int note = triggerNote;
            if (isTrigger (VekCellTriggerDomain::MidiTriggersNoteModulated))
                note = modulateNote (triggerNote, domainSet->getScaleDomain()->getMajorScale(), domainSet->getKeyDomain()->getCKey(),
                                     currentScale, currentKey);
            s->releaseTouchedCells();
            auto* space = live->getSpace();
            if (note != 0 && triggerGateOpen && space != nullptr)
            {
                VekCell* cell = nullptr;
                const auto& focused = s->getFocusedCells().getCells();
                if (focused.empty())
                {
                    cell = space->findCellForNote (note);
                }
                else
                {
                    space->findCellsForNote (note, scratchCells, false, nullptr);
                    double distance = 0.0;
                    cell = VekSpace::findClosestCell (scratchCells, focused.front(), distance);
                }
                if (cell != nullptr)
                {
                    s->touchCell (cell, triggerVelocity);
                    transformTouchedInputCells (touched.getCells(), space, scratchOut);
                }
            }
            s->replacePlayedCells (scratchOut, ignored);
            velocity = triggerVelocity;
            ran = true;
        }
    }
    else if (gateChanged) // the clicked or hovered cell roots the chord
    {
        const bool hovered = isTrigger (VekCellTriggerDomain::MidiTriggersHovered);
        if (triggerGateOpen)
        {
            if (hovered)
            {
                s->releaseTouchedCells();
                s->touchFocusedCells (triggerVelocity);
            }
            transformTouchedInputCells (touched.getCells(), live->getSpace(), scratchOut);
        }
        else if (hovered)
        {
            s->releaseTouchedCells();
        }
        s->replacePlayedCells (scratchOut, ignored);
        velocity = triggerVelocity;
        ran = true;
    }

    if (ran)
    {
        s->getPlayedCells().setVelocity (velocity);
        touched.clearChanges();
        changed = true;
    }
    // A press released before its touch was heard: it has sounded now, the next block ends it.
    if (ran || ! isTrigger (VekCellTriggerDomain::MouseClick))
        s->releaseWhatWaitedForPlaying();

    if (focusedChanged || counter.getHasChanged() || counterChanged || parameterChanged)
    {
        transformFocusedInputCells (s->getFocusedCells().getCells(), live->getSpace(), scratchOut);
        bool highlighted = false;
        s->replaceHighlightedCells (scratchOut, highlighted);
        s->getFocusedCells().clearChanges();
        changed = changed || highlighted;
        counter.clearChanges();
    }
}

void VekSpaceModule::transformTouchedInputCells (const VekCellList& touched, VekSpace* space, VekCellList& out)
{
    VekChordValue* chord = nullptr;
    if (touched.empty() || touched.front() == nullptr)
    {
        transformCellToChord (nullptr, space, 0, chord);
        transformChordToOutputCells (nullptr, nullptr, space, out);
        return;
    }

    auto* root = touched.front();
    if (isAssist (VekChordAssistDomain::FitBest))
        counter.reset();
    else if (isAssist (VekChordAssistDomain::FitCycle))
    {
        if (root != lastTouchedRootCell)
            counter.reset();
        counter.advance();
    }
    else if (isAssist (VekChordAssistDomain::FitMostCompact))
        counter.advance();
    else if (isAssist (VekChordAssistDomain::FitRandom))
        counter.draw();

    transformCellToChord (root, space, counter.getValue(), chord);
    transformChordToOutputCells (root, chord, space, out);
    rememberPlayedChord (out);
    lastTouchedRootCell = root;
    lastTouchedChord = chord;
}

void VekSpaceModule::rememberPlayedChord (const VekCellList& cells)
{
    if (cells.empty())
        return;
    std::array<int, VekVoiceLeading::maxTones> notes {};
    int count = 0;
    for (auto* cell : cells)
        if (cell != nullptr && count < VekVoiceLeading::maxTones)
            notes[(size_t) count++] = cell->getNote();
    lastPlayedChord.set (notes.data(), count);
    lastPlayedProgram = programGeneration.load();
}

bool VekSpaceModule::placeLedChord (VekCell* root, const VekChordValue* chord, VekSpace* space, const VekCellFilter* filter, VekCellList& out)
{
    if (lastPlayedChord.isEmpty() || ! isVoiceLeading())
        return false;
    if (lastPlayedProgram != programGeneration.load())
    {
        forgetLastPlayedChord();
        return false;
    }
    const int count = VekVoiceLeading::rank (lastPlayedChord, chord->getIntervals(), root->getNote(), scratchLeading);
    for (int i = 0; i < count; ++i)
    {
        const auto& candidate = scratchLeading[(size_t) i];
        scratchOffsets.assign (candidate.offsets.begin(), candidate.offsets.begin() + candidate.size);
        space->findCellsForChord (scratchOffsets, root, out, filter);
        if (! out.empty())
            return true;
    }
    out.clear();
    return false;
}

void VekSpaceModule::transformFocusedInputCells (const VekCellList& focused, VekSpace* space, VekCellList& out)
{
    auto* cell = focused.empty() ? nullptr : focused.front();
    lastFocusedRootCell = cell;
    const int index = (cell != nullptr && cell == lastTouchedRootCell) || isAssist (VekChordAssistDomain::FitRandom) ? counter.getNext() : 0;
    VekChordValue* chord = nullptr;
    transformCellToChord (cell, space, index, chord);
    lastFocusedChord = chord;
    transformChordToOutputCells (cell, chord, space, out);
}

void VekSpaceModule::transformCellToChord (VekCell* cell, VekSpace* space, int index, VekChordValue*& out)
{
    out = nullptr;
    if (cell == nullptr)
        return;
    if (isAssist (VekChordAssistDomain::ChordAnywhere) || isAssist (VekChordAssistDomain::ChordIfRootInKey)
        || isAssist (VekChordAssistDomain::ChordIfFullyInKey))
    {
        out = getChordValue();
        return;
    }
    if (space == nullptr)
        return;

    const bool compact = isAssist (VekChordAssistDomain::FitMostCompact);
    const bool best = isAssist (VekChordAssistDomain::FitBest);
    updateChordEnumeratorId(); // a program switch may have changed the chord list since the last fit
    // On a miss the fits are the space's own sets, good until its next fit: read before then.
    space->findChordsFittingSpace (cell, scratchFits, compact ? RankByCompactness : RankByPreference, compact || best, this, this);
    if (scratchFits.empty())
        return;
    // Widened to 64 bits and taken unsigned, so index -1 picks entry (2^64 - 1) mod size.
    const auto position = (uint64_t) (int64_t) index % (uint64_t) scratchFits.size();
    out = scratchFits[(size_t) position]->getChord();
}

void VekSpaceModule::transformChordToOutputCells (VekCell* root, VekChordValue* chord, VekSpace* space, VekCellList& out)
{
    out.clear();
    if (root == nullptr || chord == nullptr || space == nullptr)
        return;
    const VekCellFilter* filter = isAssist (VekChordAssistDomain::ChordIfFullyInKey) ? this : nullptr;
    if (placeLedChord (root, chord, space, filter, out))
        return;
    if (auto* voicing = getVoicingValue())
        addVoicingsToChord (chord->getIntervals(), voicing->getOctaves(), voicing->getResultOctaves(), scratchOffsets);
    else
        scratchOffsets = chord->getIntervals();
    space->findCellsForChord (scratchOffsets, root, out, filter);
}

// The other live space shows the focus live space's chord on the cells of the same notes. The
// lists are written directly: no time stamps, no invalidation (views repaint on CellStatesChanged).
void VekSpaceModule::cloneInteractiveInputState (VekLiveSpace* from, VekLiveSpace* to)
{
    if (from == nullptr || to == nullptr)
        return;
    auto* target = to->getInteractiveInputState();
    target->clearAllCells();

    auto* source = from->getInteractiveInputState();
    convertNotesToCells (notesOfCells (source->getHighlightedCells().getCells()), to->getSpace(), scratchCells);
    target->getHighlightedCells().setCellsQuietly (scratchCells);
    convertNotesToCells (notesOfCells (source->getPlayedCells().getCells()), to->getSpace(), scratchCells);
    target->getPlayedCells().setCellsQuietly (scratchCells);
}
