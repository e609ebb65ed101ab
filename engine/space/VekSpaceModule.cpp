#include "VekSpaceModule.h"
#include "VekChordRecognition.h"
#include "midi/VekTransportModule.h"
#include "midi/VekMidiInputModule.h"
#include <algorithm>
#include <cstdio>

VekSpaceModule::VekSpaceModule (VekModuleContainer* c) : VekModule (c, moduleId) {}

VekSpaceModule::~VekSpaceModule()
{
    if (isInitialized)
    {
        removeMessageSinkDeep (this, false);
        gridKeyboard.removeListener (this);
        pianoKeyboard.removeListener (this);
    }
    // The chord parameters own filtered views of our chord domain: drop them before the domains.
    deleteParameterSets();
}

void VekSpaceModule::initialize()
{
    VekModule::initialize();
    addPin (new VekMidiKeyboardPin (true, false));
    addPin (new VekMidiPin (true, false));
    addPin (new VekMidiPin (false, true));
    container->getModuleMap()->registerModule (this, id);
    domainSet = adoptDomainSet (std::make_unique<VekSpaceDomainSet>());

    // Host ids in parameter order: voice leading, added later than the others, comes last, so
    // every earlier parameter keeps its host id.
    constexpr int parameterCount = 11;
    int hostIds[parameterCount];
    for (auto& hostId : hostIds)
        hostId = allocateHostId (true);
    const VekSpaceDomainSet::Position domainOf[parameterCount] = {
        VekSpaceDomainSet::Space, VekSpaceDomainSet::CellLabel, VekSpaceDomainSet::Key, VekSpaceDomainSet::Scale,
        VekSpaceDomainSet::Chord, VekSpaceDomainSet::Voicing, VekSpaceDomainSet::ChordAssist, VekSpaceDomainSet::CellTrigger,
        VekSpaceDomainSet::OnClick, VekSpaceDomainSet::ChordFilter, VekSpaceDomainSet::VoiceLeading
    };
    for (auto* set : programSets)
    {
        for (int p = 0; p < parameterCount; ++p)
        {
            const bool chord = p == 4;
            VekDomain* domain = chord ? new VekFilteredLinkDomain (domainSet->getChordDomain()) : domainSet->getDomain ((size_t) domainOf[p]);
            set->addParameter (new VekRealParameter (set, p, hostIds[p], domain, chord));
        }
        set->initializeIdToIndexMap();
    }
    setCurrentProgramIndex (0);
    addToParameterMap (container->getParameterMap());
    addMessageSinkDeep (this, false);

    noteInfo = VekNoteInfo::share (domainSet->getScaleDomain(), domainSet->getKeyDomain());
    currentScale = static_cast<VekScaleValue*> (getScaleParameter()->getValue());
    currentKey = static_cast<VekKeyValue*> (getKeyParameter()->getValue());
    const bool requireRoot = ! isAssist (VekChordAssistDomain::ChordAnywhere);

    auto* spaceValue = static_cast<VekSpaceValue*> (getSpaceParameter()->getValue());
    liveGrid = std::make_unique<VekLiveSpace> (spaceValue != nullptr ? spaceValue->getSpace() : nullptr);
    pianoSpace = std::make_unique<VekSpace>();
    pianoSpace->generatePiano();
    livePiano = std::make_unique<VekLiveSpace> (pianoSpace.get());
    for (auto* live : { liveGrid.get(), livePiano.get() })
    {
        auto* s = live->getInteractiveInputState();
        s->setRequireRootInScaleKey (requireRoot);
        s->setNoteInfo (noteInfo.get());
        s->setScaleValue (currentScale);
        s->setKeyValue (currentKey);
        s->setLoseFocusOnDisabledCells (false);
    }
    focusLiveSpace = soundingLiveSpace = liveGrid.get();
    otherLiveSpace = livePiano.get();
    prepareChordToCellMappings();
    prepareAudioThreadStorage();
    gridKeyboard.addListener (this);
    pianoKeyboard.addListener (this);
}

VekParameter* VekSpaceModule::programParameter (int parameterId) const
{
    return currentProgramLinkSet != nullptr ? currentProgramLinkSet->getParameterById (parameterId) : nullptr;
}

VekFilteredLinkDomain* VekSpaceModule::chordDomain() const
{
    auto* chord = getChordParameter();
    return chord != nullptr ? dynamic_cast<VekFilteredLinkDomain*> (chord->getDomain()) : nullptr;
}

VekTransportModule* VekSpaceModule::getTransportModule() const
{
    return dynamic_cast<VekTransportModule*> (container->getModule (VekTransportModule::moduleId));
}

VekMidiInputGroupModule* VekSpaceModule::getMidiInputGroupModule() const
{
    return dynamic_cast<VekMidiInputGroupModule*> (container->getModule (VekMidiInputGroupModule::moduleId));
}

namespace
{
    VekValue* lockedValue (VekParameter* p)
    {
        if (p == nullptr)
            return nullptr;
        const juce::ScopedLock sl (p->getLock());
        return p->getValue();
    }
}

VekChordValue* VekSpaceModule::getChordValue() const { return static_cast<VekChordValue*> (lockedValue (getChordParameter())); }
VekVoicingValue* VekSpaceModule::getVoicingValue() const { return static_cast<VekVoicingValue*> (lockedValue (getVoicingParameter())); }
VekValue* VekSpaceModule::getChordAssistValue() const { return lockedValue (getChordAssistParameter()); }
VekValue* VekSpaceModule::getOnInputValue() const { return lockedValue (getCellTriggerParameter()); }
VekValue* VekSpaceModule::getOnClickValue() const { return lockedValue (getOnClickParameter()); }

bool VekSpaceModule::isVoiceLeading() const
{
    return lockedValue (getVoiceLeadingParameter()) == domainSet->getVoiceLeadingDomain()->getSetting (VekVoiceLeadingDomain::On);
}

bool VekSpaceModule::isAssist (VekChordAssistDomain::Position position) const
{
    return getChordAssistValue() == domainSet->getChordAssistDomain()->getAssist (position);
}

bool VekSpaceModule::isTrigger (VekCellTriggerDomain::Position position) const
{
    return getOnInputValue() == domainSet->getCellTriggerDomain()->getTrigger (position);
}

bool VekSpaceModule::isCellFilteredOut (const VekCell* cell, const VekSpace*) const
{
    return cell == nullptr || ! cell->getIsEnabled() || ! noteInfo->isInScaleKey (cell->getNote(), currentScale, currentKey);
}

long VekSpaceModule::getChordCount() const
{
    auto* domain = chordDomain();
    if (domain == nullptr)
        return 0;
    const juce::ScopedLock sl (domain->getLock());
    return (long) domain->getValues().size();
}

VekChordValue* VekSpaceModule::getChord (long index) const
{
    auto* domain = chordDomain();
    if (domain == nullptr)
        return nullptr;
    const juce::ScopedLock sl (domain->getLock());
    const auto& values = domain->getValues();
    return index >= 0 && index < (long) values.size() ? static_cast<VekChordValue*> (values[(size_t) index]) : nullptr;
}

void VekSpaceModule::onProgramChanged()
{
    programGeneration.fetch_add (1); // the audio thread forgets the last chord at its next fit
}

std::vector<int> VekSpaceModule::getHeldInputNotes() const
{
    std::vector<int> notes;
    auto* cable = const_cast<VekSpaceModule*> (this)->getKeyboardInputPin()->getCable();
    if (cable == nullptr || cable->getBuffer() == nullptr)
        return notes;
    for (int note = 0; note < 128; ++note)
        if (cable->getBuffer()->isNoteOnForChannels (0xffff, note))
            notes.push_back (note);
    return notes;
}

VekSpaceModule::ChordText VekSpaceModule::nameNotes (const std::vector<int>& notes) const
{
    ChordText text;
    const auto found = VekChordRecognition::recognize (notes, domainSet->getChordDomain()->getValues());
    if (found.bass < 0)
        return text;
    if (found.chord != nullptr)
    {
        text.root = spelledNoteName (found.root);
        text.chord = chordLabel (found.chord);
        if (found.bass % 12 != found.root % 12)
            text.chord += L"/" + spelledNoteName (found.bass);
        return text;
    }
    // No chord: the notes' names from the bass up, each pitch class once.
    auto sorted = notes;
    std::sort (sorted.begin(), sorted.end());
    std::bitset<12> named;
    for (int note : sorted)
    {
        if (note < 0 || note > 127 || named[(size_t) (note % 12)])
            continue;
        named.set ((size_t) (note % 12));
        text.chord += (text.chord.empty() ? L"" : L" ") + spelledNoteName (note);
    }
    return text;
}

// Held notes may lie outside the scale, where the tables name nothing: those take the key's
// accidentals (flats in a flat key, sharps otherwise).
std::wstring VekSpaceModule::spelledNoteName (int note) const
{
    auto name = noteName (note);
    if (name.empty() && note >= 0 && note <= 127)
    {
        name = VekNoteInfo::chromaticNoteNames_[note % 12]; // sharps
        const bool flatKey = currentKey != nullptr && currentKey->getAccidental() < 0;
        if (flatKey && name.size() == 2)
            name = std::wstring (1, VekNoteInfo::getSuccessor (name[0])) + L"b"; // C# is Db
    }
    return name;
}

std::wstring VekSpaceModule::chordName (const VekChordValue* chord) const
{
    return chord != nullptr ? chord->getDisplayValue() : std::wstring();
}

std::wstring VekSpaceModule::chordLabel (const VekChordValue* chord) const
{
    auto label = chordName (chord);
    if (label == L"U")
        label.clear(); // the unison is a single note: its name says it all
    return label;
}

std::wstring VekSpaceModule::rootName (const VekCell* cell) const
{
    return cell != nullptr ? noteName (cell->getNote()) : std::wstring();
}

std::wstring VekSpaceModule::noteName (int note) const
{
    if (currentScale == nullptr || currentKey == nullptr || noteInfo == nullptr)
        return {};
    return noteInfo->getNoteName (note, currentScale, currentKey, false);
}

void VekSpaceModule::updateCellFilterId()
{
    char text[16];
    if (currentScale != nullptr && currentKey != nullptr)
        std::snprintf (text, sizeof (text), "S%02xK%02x", currentScale->getId(), currentKey->getId());
    cellFilterId = currentScale != nullptr && currentKey != nullptr ? text : "";
}

// The id names the chord set the enumerator really lists: the filter the current chord domain
// holds (a filter value's set number is its id), not the filter parameter, which a program switch
// moves ahead of the domain until its messages arrive. Called with the grid's lock held, also on
// the audio thread before each fit; the text fits std::string's own buffer, so nothing allocates.
void VekSpaceModule::updateChordEnumeratorId()
{
    auto* assist = getChordAssistValue();
    auto* domain = chordDomain();
    char text[16];
    if (assist != nullptr && domain != nullptr)
        std::snprintf (text, sizeof (text), "A%02xF%02x", assist->getId(), domain->getValueFilter());
    chordEnumeratorId = assist != nullptr && domain != nullptr ? text : "";
}

void VekSpaceModule::prepareChordToCellMappings()
{
    updateCellFilterId();
    updateChordEnumeratorId();
}

// Spaces are generated once and the chord list is fixed, so sizes known now hold for good: the
// first block that plays a new root, key or chord list already finds room for it. Only the live
// spaces' fitting storage is made now; another space's is made when it is chosen, before it
// becomes live (about 5 KB a space).
void VekSpaceModule::prepareAudioThreadStorage()
{
    const auto& chords = domainSet->getChordDomain()->getValues();
    chordCount = chords.size();
    for (auto* value : chords)
        mostTonesOfAChord = std::max (mostTonesOfAChord, static_cast<VekChordValue*> (value)->getIntervals().size());
    const size_t toneCount = mostTonesOfAChord;

    size_t cellCount = pianoSpace->getCells().size();
    for (auto* value : domainSet->getSpaceDomain()->getValues())
        if (auto* space = static_cast<VekSpaceValue*> (value)->getSpace())
            cellCount = std::max (cellCount, space->getCells().size());
    prepareFittingOf (pianoSpace.get());
    prepareFittingOf (liveGrid->getSpace());

    scratchFits.reserve (chords.size());
    scratchOffsets.reserve (toneCount); // a voicing moves tones, it adds none
    scratchCells.reserve (cellCount);   // the cells of every note held
    scratchOut.reserve (cellCount);
    // The grid's states may hold the cells of any space; the piano's only ever its own keys.
    for (auto* live : { liveGrid.get(), livePiano.get() })
        for (auto* states : live->getInputStates())
            if (states != nullptr)
                states->reserve (live == livePiano.get() ? pianoSpace->getCells().size() : cellCount,
                                 states == live->getMidiInputState());

    // A keyboard state queues its events in a buffer that cannot be reserved: a note-on and a
    // note-off for every note sizes it, and a reset empties it and keeps the room.
    for (auto* keyboard : { &gridKeyboard, &pianoKeyboard })
    {
        for (int note = 0; note < 128; ++note)
            keyboard->noteOn (1, note, 1.0f);
        keyboard->allNotesOff (1);
        keyboard->reset();
    }
    scratchEvents.ensureSize (2 * 128 * 16); // those events again, as a block's output
}

void VekSpaceModule::prepareFittingOf (VekSpace* space) const
{
    if (space != nullptr)
        space->prepareFitting (chordCount, mostTonesOfAChord);
}

// Message thread (prepareToPlay). A MIDI buffer grows by its first busy blocks unless it has
// room beforehand: the cables this module reads and writes get room for a busy block (a few
// hundred events), the incoming one too, since the events this module passes through come from it.
void VekSpaceModule::clearAllInput()
{
    bool changed = false;
    for (auto* live : { liveGrid.get(), livePiano.get() })
    {
        clearMidiInput (live, changed);
        clearInteractiveInput (live, changed);
    }
}

void VekSpaceModule::forEachInteractiveState (const std::function<void (VekCellStates&)>& change)
{
    for (auto* live : { liveGrid.get(), livePiano.get() })
        change (*live->getInteractiveInputState());
}

void VekSpaceModule::handleMessage (void* source, int context, int timeStamp)
{
    const bool ready = liveGrid != nullptr && livePiano != nullptr;
    const auto from = [&] (VekParameter* p) { return p != nullptr && source == p->asSource(); };

    if (VekMessage::getReason (context) == FocusSpaceViewChanged)
    {
        if (ready)
        {
            const BothLiveSpacesLocked locked (*this);
            const bool piano9 = VekMessage::getFrom (context) == pianoViewId;
            focusLiveSpace = piano9 ? livePiano.get() : liveGrid.get();
            otherLiveSpace = piano9 ? liveGrid.get() : livePiano.get();
        }
        VekModule::handleMessage (source, context, timeStamp);
        return;
    }

    if (from (getSpaceParameter()))
    {
        if (liveGrid != nullptr)
        {
            auto* value = static_cast<VekSpaceValue*> (lockedValue (getSpaceParameter()));
            auto* space = value != nullptr ? value->getSpace() : nullptr;
            prepareFittingOf (space); // before the audio thread can fit on it
            const juce::ScopedLock grid (liveGrid->getLock());
            liveGrid->setSpace (space);
            // The views repaint the new space whole: the old space's cells need no repaint, and
            // forgetting them keeps the invalidated cells within the room reserved for them.
            for (auto* states : liveGrid->getInputStates())
                if (states != nullptr)
                    states->forgetInvalidatedCells();
            prepareChordToCellMappings();
        }
        getCommandSignal()->signal (VekMessage::buildContext (FromSpaceModule, SpaceChanged));
        return;
    }

    if (from (getCellTriggerParameter()))
    {
        if (ready)
        {
            const BothLiveSpacesLocked locked (*this);
            clearAllInput();
        }
        if (auto* transport = getTransportModule())
            transport->restartTransportIfPlaying();
        const bool clicks = isTrigger (VekCellTriggerDomain::MouseClick) || isTrigger (VekCellTriggerDomain::MidiTriggersClicked);
        getOnClickParameter()->setEnabled (clicks, true);
        return;
    }

    if (from (getScaleParameter()) || from (getKeyParameter()))
    {
        if (ready)
        {
            const BothLiveSpacesLocked locked (*this);
            currentScale = static_cast<VekScaleValue*> (lockedValue (getScaleParameter()));
            currentKey = static_cast<VekKeyValue*> (lockedValue (getKeyParameter()));
            forEachInteractiveState ([this] (VekCellStates& s) { s.setScaleValue (currentScale); s.setKeyValue (currentKey); });
            prepareChordToCellMappings();
        }
        VekModule::handleMessage (source, context, timeStamp);
        return;
    }

    if (from (getChordFilterParameter()))
    {
        auto* filter = lockedValue (getChordFilterParameter());
        if (liveGrid != nullptr)
        {
            // The audio thread enumerates the chords and names them with the enumerator id during
            // chord fitting, under this lock: the list and its id change together.
            const juce::ScopedLock grid (liveGrid->getLock());
            if (auto* domain = chordDomain(); domain != nullptr && filter != nullptr)
                domain->setValueFilter (filter->getDefinesSet());
            prepareChordToCellMappings();
        }
        return;
    }

    if (from (getOnClickParameter()))
    {
        if (ready)
        {
            const BothLiveSpacesLocked locked (*this);
            const bool hold = getOnClickValue() == domainSet->getOnClickDomain()->getOnClick (VekOnClickDomain::TriggerAndHoldCell);
            forEachInteractiveState ([hold] (VekCellStates& s)
            {
                const bool held = s.getHoldUntilNextTouch();
                s.setRetriggerWhenDragging (! hold);
                s.setHoldUntilNextTouch (hold);
                // Leaving the hold with no button down lets go of what it held.
                if (held && ! hold && ! s.getIsPressed())
                    s.releaseTouchedCells();
            });
        }
        VekModule::handleMessage (source, context, timeStamp);
        return;
    }

    if (from (getChordAssistParameter()))
    {
        if (ready)
        {
            const BothLiveSpacesLocked locked (*this);
            const bool requireRoot = ! isAssist (VekChordAssistDomain::ChordAnywhere);
            forEachInteractiveState ([requireRoot] (VekCellStates& s) { s.setRequireRootInScaleKey (requireRoot); });
            prepareChordToCellMappings();
            const bool fitting = isAssist (VekChordAssistDomain::FitMostCompact) || isAssist (VekChordAssistDomain::FitBest)
                              || isAssist (VekChordAssistDomain::FitCycle) || isAssist (VekChordAssistDomain::FitRandom);
            getChordParameter()->setEnabled (! fitting, true);
            prepareChordToCellMappings();
        }
        VekModule::handleMessage (source, context, timeStamp);
        return;
    }

    // While voice leading chooses the voicing, the voicing control rests; it applies again when
    // voice leading is turned off.
    if (from (getVoiceLeadingParameter()))
    {
        getVoicingParameter()->setEnabled (! isVoiceLeading(), true);
        VekModule::handleMessage (source, context, timeStamp);
        return;
    }

    VekModule::handleMessage (source, context, timeStamp);
}

void VekSpaceModule::processInternal (int numSamples)
{
    if (liveGrid != nullptr && livePiano != nullptr)
    {
        bool changed = false;
        {
            const BothLiveSpacesLocked locked (*this);
            processInput (numSamples, changed);
        }
        if (changed)
            getCommandSignal()->signal (VekMessage::buildContext (FromSpaceModule, CellStatesChanged));
    }
    VekModule::processInternal (numSamples);
}

void VekSpaceModule::fixAnyPanic()
{
    if (! getIsPanic())
        return;
    if (liveGrid != nullptr && livePiano != nullptr)
    {
        const BothLiveSpacesLocked locked (*this);
        clearAllInput();
        // The output silences every note in a panic: an audition is over.
        auditionHeld.reset();
        auditionChanged = false;
    }
    gridKeyboard.reset();
    pianoKeyboard.reset();
    forgetLastPlayedChord(); // voice leading starts again from the program's voicing
    // The MIDI input forgets its held notes in a panic: the gate they held open closes, so that
    // the next note (the same note again, too) opens it and plays.
    if (triggerGateOpen)
    {
        triggerGateOpen = false;
        gateTimeStamp.setHasChanged();
    }
    setIsPanic (false);
}
