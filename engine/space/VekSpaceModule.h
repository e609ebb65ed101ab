#pragma once
// Module 10000: where the tone space lives. It owns the ten space parameters of every program,
// the pitch tables, the piano space and two live spaces (grid and piano), and once per block turns
// mouse, space-bar and MIDI input into voiced chords on its MIDI output (cable B).
//
// Threads: processInternal runs on the audio thread, handleMessage on the message thread; both
// take the grid live space's lock before the piano's while they touch cell states, the current
// scale and key, the focus live space or the cache ids. Views take one live-space lock at a time.

#include "modules/VekModule.h"
#include <array>
#include <bitset>
#include "VekSpaceDomainSet.h"
#include "VekCellStates.h"
#include "VekIntCounter.h"
#include "VekNoteInfo.h"
#include "VekVoiceLeading.h"
#include "params/VekFilteredLinkDomain.h"

class VekTransportModule;
class VekMidiInputGroupModule;
class VekMidiInputModule;

class VekSpaceModule : public VekModule,
                       public VekCellFilter,
                       public juce::MidiKeyboardState::Listener,
                       public VekChordEnumerator
{
public:
    static constexpr int moduleId = 10000;
    /** Origin byte of FocusSpaceViewChanged sent by the piano view. */
    static constexpr int pianoViewId = 9;

    explicit VekSpaceModule (VekModuleContainer* container);
    ~VekSpaceModule() override;

    void initialize() override;
    void handleMessage (void* source, int context, int timeStamp) override;
    void fixAnyPanic() override;
    void onProgramChanged() override;
    void processInternal (int numSamples) override;

    virtual VekSpaceDomainSet* getSpaceDomainSet() const { return domainSet; }
    virtual VekParameter* getSpaceParameter() const { return programParameter (0); }
    virtual VekParameter* getCellLabelParameter() const { return programParameter (1); }
    virtual VekParameter* getKeyParameter() const { return programParameter (2); }
    virtual VekParameter* getScaleParameter() const { return programParameter (3); }
    virtual VekParameter* getChordParameter() const { return programParameter (4); }
    virtual VekParameter* getVoicingParameter() const { return programParameter (5); }
    virtual VekParameter* getChordAssistParameter() const { return programParameter (6); }
    virtual VekParameter* getCellTriggerParameter() const { return programParameter (7); }
    virtual VekParameter* getOnClickParameter() const { return programParameter (8); }
    virtual VekParameter* getChordFilterParameter() const { return programParameter (9); }
    virtual VekParameter* getVoiceLeadingParameter() const { return programParameter (10); }
    virtual VekTransportModule* getTransportModule() const;
    virtual VekMidiInputGroupModule* getMidiInputGroupModule() const;
    VekMidiInputModule* getMidiInputModule() const;
    virtual const VekNoteInfo* getNoteInfo() const { return noteInfo.get(); }
    virtual VekLiveSpace* getLiveGridSpace() const { return liveGrid.get(); }
    virtual VekLiveSpace* getLivePianoSpace() const { return livePiano.get(); }
    virtual VekMidiKeyboardPin* getKeyboardInputPin() const { return static_cast<VekMidiKeyboardPin*> (pins.at (0)); }
    virtual VekMidiPin* getMidiInputPin() const { return static_cast<VekMidiPin*> (pins.at (1)); }
    virtual VekMidiPin* getMidiOutputPin() const { return static_cast<VekMidiPin*> (pins.at (2)); }
    const std::string& getCellFilterId() const override { return cellFilterId; }
    bool isCellFilteredOut (const VekCell* cell, const VekSpace* space) const override;
    void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override {}
    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}
    virtual float getTriggerVelocity() const { return triggerVelocity; }
    virtual int getTriggerNote() const { return triggerNote; }
    virtual bool isTriggerGateOpen() const { return triggerGateOpen; }
    long getChordCount() const override;
    VekChordValue* getChord (long index) const override;
    const std::string& getChordEnumeratorId() const override { return chordEnumeratorId; }
    /** A chord the module started in this block: where, on which root, which chord. */
    struct ChordStart
    {
        int sample = 0, root = 0;
        const VekChordValue* chord = nullptr;
    };
    /** Audio thread, after this module ran: the chords it started in this block, in order. */
    const ChordStart* getChordStarts (int& count) const { count = chordStartCount; return chordStarts.data(); }

    /** Message thread: plays these notes (up to 16) through the instrument's output from the next
        block on, until endAudition(), another audition or a panic ends them. */
    void auditionNotes (const std::vector<int>& notes, float velocity);
    void endAudition();
    /** Audio thread, after this module ran: whether an audition started, held or ended this note
        in this block (the capture leaves those out). */
    bool isAuditionNote (int note) const { return note >= 0 && note < 128 && auditionTouched[(size_t) note]; }

    virtual VekChordValue* getLastTouchedChord() const { return lastTouchedChord; }
    virtual VekCell* getLastTouchedRootCell() const { return lastTouchedRootCell; }
    virtual VekChordValue* getLastFocusedChord() const { return lastFocusedChord; }
    virtual VekCell* getLastFocusedRootCell() const { return lastFocusedRootCell; }
    virtual std::wstring getLastTouchedChordName() const { return chordName (lastTouchedChord); }
    virtual std::wstring getLastFocusedChordName() const { return chordName (lastFocusedChord); }
    virtual std::wstring getLastTouchedNoteName() const { return rootName (lastTouchedRootCell); }
    virtual std::wstring getLastFocusedNoteName() const { return rootName (lastFocusedRootCell); }
    /** Names for a chord and a root cell read earlier (message thread: the scale and key it
        names notes in change there only), so that callers can name them without a lock. */
    std::wstring chordName (const VekChordValue* chord) const;
    /** The chord's name as the chord view and the capture show it after a root: none for the
        unison. */
    std::wstring chordLabel (const VekChordValue* chord) const;
    std::wstring rootName (const VekCell* cell) const;
    std::wstring noteName (int note) const;
    /** As noteName, and for a note outside the scale the key's sharp or flat name. */
    std::wstring spelledNoteName (int note) const;

    // Current values, each read under its parameter's lock.
    VekChordValue* getChordValue() const;
    VekVoicingValue* getVoicingValue() const;
    VekValue* getChordAssistValue() const;
    VekValue* getOnInputValue() const;
    VekValue* getOnClickValue() const;
    bool isVoiceLeading() const;
    /** Whether incoming MIDI notes pass through (cells are triggered by the mouse) instead of triggering. */
    bool isPassingInputThrough() const { return isTrigger (VekCellTriggerDomain::MouseClick); }

    /** Message thread: the notes held at the MIDI input (any channel), lowest first. */
    std::vector<int> getHeldInputNotes() const;
    /** Names held notes as the chord view names chords: a root ("C") and the chord ("M/E" when
        the bass is not the root, nothing for a single note). Notes that form none of the chords
        give no root and their names from the bass up ("C D E"). Message thread. */
    struct ChordText
    {
        std::wstring root, chord;
    };
    ChordText nameNotes (const std::vector<int>& notes) const;
    VekScaleValue* getCurrentScale() const { return currentScale; }
    VekKeyValue* getCurrentKey() const { return currentKey; }
    VekLiveSpace* getFocusLiveSpace() const { return focusLiveSpace; }
    juce::MidiKeyboardState& getGridKeyboardState() { return gridKeyboard; }
    juce::MidiKeyboardState& getPianoKeyboardState() { return pianoKeyboard; }
    VekIntCounter& getChordCounter() { return counter; }

    // Triggering and chord output (one block; both live-space locks held).
    void processInput (int numSamples, bool& changed);
    void followTriggerGate (const VekMidiInputModule& input);
    void processInteractiveInput (int sample, bool atBlockStart, bool& changed);
    // What a live space's MIDI input cells were last made of: while the notes held, the space and
    // the cells stay the same, a block has nothing to redo.
    struct MidiInputCells
    {
        std::bitset<128> notes;
        const VekSpace* space = nullptr;
        int64_t stamp = -1; // the played cells' time stamp then
    };
    void renderMidiInput (VekLiveSpace* live, const std::bitset<128>& notes, MidiInputCells& last, bool& changed);
    void renderInteractiveInput (VekLiveSpace* live, bool atBlockStart, bool& changed);
    static std::bitset<128> notesOn (const juce::MidiKeyboardState& keyboard);
    static void convertNotesToCells (const std::bitset<128>& notes, VekSpace* space, VekCellList& out);
    static std::bitset<128> notesOfCells (const VekCellList& cells);
    void transformMidiInputCells (const VekCellList& in, VekSpace* space, VekCellList& out);
    void transformTouchedInputCells (const VekCellList& touched, VekSpace* space, VekCellList& out);
    void transformFocusedInputCells (const VekCellList& focused, VekSpace* space, VekCellList& out);
    void transformCellToChord (VekCell* cell, VekSpace* space, int index, VekChordValue*& out);
    void transformChordToOutputCells (VekCell* root, VekChordValue* chord, VekSpace* space, VekCellList& out);
    static void addVoicingsToChord (const std::vector<int>& chord, const std::vector<int>* octaves,
                                    const std::vector<int>* resultOctaves, std::vector<int>& out);
    static int modulateNote (int note, VekScaleValue* fromScale, VekKeyValue* fromKey, VekScaleValue* toScale, VekKeyValue* toKey);
    void clearMidiInput (VekLiveSpace* live, bool& changed);
    /** Switches off every note the keyboard holds and adds the note-offs to out. */
    void releaseKeyboard (juce::MidiKeyboardState& keyboard, juce::MidiBuffer& out, int sample);
    void clearInteractiveInput (VekLiveSpace* live, bool& changed);
    void cloneInteractiveInputState (VekLiveSpace* from, VekLiveSpace* to);

    void prepareChordToCellMappings();
    void updateCellFilterId();
    void updateChordEnumeratorId();

private:
    VekParameter* programParameter (int id) const;
    VekFilteredLinkDomain* chordDomain() const;
    bool isAssist (VekChordAssistDomain::Position position) const;
    bool isTrigger (VekCellTriggerDomain::Position position) const;
    juce::MidiKeyboardState& keyboardFor (VekLiveSpace* live) { return live == liveGrid.get() ? gridKeyboard : pianoKeyboard; }
    void forEachInteractiveState (const std::function<void (VekCellStates&)>& change);
    /** Clears the MIDI and interactive input of both live spaces (both locks held). */
    void clearAllInput();
    /** Message thread, at start-up: sizes every scratch list, cell set and keyboard the audio
        thread uses for the largest space and the full chord list, and the live spaces' fitting
        storage. */
    void prepareAudioThreadStorage();
    /** Message thread: sizes a space's fitting storage before it becomes live. */
    void prepareFittingOf (VekSpace* space) const;

    // Voice leading (audio thread; the focus view's highlight runs it on the same thread).
    /** Places the voicing that moves least from the last chord played, if voice leading is on,
        a chord was played since the last panic or program change, and some inversion fits. */
    bool placeLedChord (VekCell* root, const VekChordValue* chord, VekSpace* space, const VekCellFilter* filter, VekCellList& out);
    void rememberPlayedChord (const VekCellList& cells);
    void forgetLastPlayedChord() { lastPlayedChord.size = 0; }

    /** Holds the grid's lock, then the piano's: the one order every thread uses. */
    struct BothLiveSpacesLocked
    {
        explicit BothLiveSpacesLocked (VekSpaceModule& m) : grid (m.liveGrid->getLock()), piano (m.livePiano->getLock()) {}
        const juce::ScopedLock grid, piano;
    };

    VekSpaceDomainSet* domainSet = nullptr;
    std::shared_ptr<const VekNoteInfo> noteInfo; // shared by the instances of the process
    std::unique_ptr<VekLiveSpace> liveGrid, livePiano;
    std::unique_ptr<VekSpace> pianoSpace;
    juce::MidiKeyboardState gridKeyboard, pianoKeyboard;
    std::string cellFilterId, chordEnumeratorId;
    VekScaleValue* currentScale = nullptr;
    VekKeyValue* currentKey = nullptr;
    VekLiveSpace* focusLiveSpace = nullptr;
    VekLiveSpace* otherLiveSpace = nullptr;
    VekLiveSpace* soundingLiveSpace = nullptr; // the focus space whose keyboard last played (audio thread)
    bool triggerGateOpen = false;
    float triggerVelocity = 0.8f;
    int triggerNote = 0;
    VekTimeStamp gateTimeStamp;
    VekChordValue* lastTouchedChord = nullptr;
    std::array<ChordStart, 64> chordStarts {};
    int chordStartCount = 0;
    // An audition: requested under the grid's lock, played at the start of the next block.
    std::array<int, 16> auditionRequest {};
    int auditionRequestCount = 0;
    float auditionVelocity = 0.8f;
    bool auditionChanged = false;
    std::bitset<128> auditionHeld, auditionTouched;
    void playAudition (juce::MidiBuffer& out);
    VekCell* lastTouchedRootCell = nullptr;
    VekChordValue* lastFocusedChord = nullptr;
    VekCell* lastFocusedRootCell = nullptr;
    VekIntCounter counter;
    VekVoiceLeading::Chord lastPlayedChord;
    uint32_t lastPlayedProgram = 0;           // the program generation it was played in
    std::atomic<uint32_t> programGeneration { 0 }; // counts program changes (any thread)
    VekVoiceLeading::Candidates scratchLeading;

    // Scratch lists and buffers reused every block, so the audio thread does not allocate.
    VekCellList scratchCells, scratchOut;
    MidiInputCells lastMidiInputCells[2]; // the grid's, the piano's
    std::vector<int> scratchOffsets;
    std::vector<VekCellSet*> scratchFits;
    size_t chordCount = 0, mostTonesOfAChord = 0; // what fitting storage is sized for
    juce::MidiBuffer scratchEvents;
};
