/*
 * Tests the plugin processor as a host meets it: its name, buses and program names, host parameter
 * indexes and how values map through domains, change notices sent to the host, state save and load
 * with suspension, program changes, and MIDI blocks of odd sizes, channel counts and bypass.
 * ProbedFilter makes a RecordingRoot its root module, so tests can see each suspension call and
 * whether the processor was suspended while the bank was read or written. HostListener records
 * what the processor reports to the host. Most tests build through makeProbedFilter, which
 * initializes the filter and delivers pending messages before use; later tests use the Instrument
 * fixture instead.
 */
#include "InstrumentFixture.h"
#include "core/ProbeModule.h"
#include "plugin/VekHarmoviaFilter.h"
#include "modules/VekProgramModule.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
    /** A root that records what reaches it from the processor. */
    class RecordingRoot : public ProbedRoot
    {
    public:
        using ProbedRoot::ProbedRoot;
        // Appends each suspension change in call order before passing it on, so one suspended load
        // shows up as {true, false}.
        void setIsSuspended (bool s) override
        {
            suspendCalls.push_back (s);
            ProbedRoot::setIsSuspended (s);
        }
        void getBankData (juce::MemoryBlock& block) override
        {
            // Accumulated with OR: the flag turns true if any save ran while the host filter was
            // suspended, and it never turns back.
            suspendedWhileSaving = suspendedWhileSaving || static_cast<VekFilter*> (getContainer()->getHost())->isSuspended();
            ProbedRoot::getBankData (block);
        }
        void setBankData (const void* data, int size) override
        {
            // Accumulated with AND: the flag stays true only while every load so far ran
            // suspended, so one unsuspended load clears it for good. That is why it starts true
            // and why a test resets it before checking.
            suspendedWhileLoading = suspendedWhileLoading && static_cast<VekFilter*> (getContainer()->getHost())->isSuspended();
            ProbedRoot::setBankData (data, size);
        }
        std::vector<bool> suspendCalls;
        bool suspendedWhileSaving = false, suspendedWhileLoading = true;
    };

    /** The processor over the probed tree, so the host bridge has parameters to show. */
    class ProbedFilter : public VekHarmoviaFilter
    {
    public:
        // The processor builds its tree through this, so the root is always a RecordingRoot;
        // root() relies on that for its cast.
        VekModule* createRootModule() override { return new RecordingRoot (getContainer()); }
        RecordingRoot& root() { return *static_cast<RecordingRoot*> (getContainer()->getRootModule()); }
        ProbeModule& probe() { return *root().probe; }
    };

    // Gesture begins are stored as the index and ends as -1 - index, so index 3 gives 3 then -4.
    // An end at index 0 gives -1, which no begin can produce.
    struct HostListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.push_back ({ index, value });
            // Stays true only while every change arrives on the message thread.
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { gestures.push_back (index); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { gestures.push_back (-1 - index); }
        std::vector<std::pair<int, float>> changes;
        std::vector<int> gestures;
        bool onMessageThread = true;
    };

    std::unique_ptr<ProbedFilter> makeProbedFilter()
    {
        auto filter = std::make_unique<ProbedFilter>();
        // Delivering after initialize lets queued setup messages run before a test reads
        // parameters or state.
        filter->initialize();
        deliverMessages();
        return filter;
    }

}

TEST (Processor, IdentityAndProgramsBeforeAnyAudio)
{
    std::unique_ptr<juce::AudioProcessor> filter (createPluginFilter());
    EXPECT_EQ (filter->getName(), "harmovia");
    EXPECT_TRUE (filter->acceptsMidi());
    EXPECT_TRUE (filter->producesMidi());
    EXPECT_TRUE (filter->hasEditor());
    EXPECT_EQ (filter->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (filter->getNumPrograms(), 128);
    EXPECT_EQ (filter->getProgramName (1), "EDU-C Major Chord");
    // Indexes outside 0..127 give an empty name rather than failing; 128 is one past the last of
    // the 128 programs.
    EXPECT_EQ (filter->getProgramName (-1), "");
    EXPECT_EQ (filter->getProgramName (128), "");

    ASSERT_EQ (filter->getBusCount (false), 1);
    EXPECT_EQ (filter->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (filter->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    // The input bus exists but is disabled, because the instrument only produces output.
    EXPECT_FALSE (filter->getBus (true, 0)->isEnabled());
    EXPECT_EQ (filter->getBus (true, 0)->getName(), "Input");
    deliverMessages();
}

TEST (Processor, HostIndexesWithoutAParameterAreReserved)
{
    auto filter = makeProbedFilter();
    // Index 0 is Gain, followed by one host index per program parameter slot.
    EXPECT_EQ (filter->getHostParameterCount(), 1 + ProbeModule::numProgramParameters);
    EXPECT_EQ (filter->getParameters().size(), 1 + ProbeModule::numProgramParameters);
    EXPECT_EQ (filter->getHostParameterName (0), "Gain");
    EXPECT_EQ (filter->getHostParameterText (0), "-4.0 dB");
    EXPECT_EQ (filter->getHostParameterName (1), "%");
    EXPECT_EQ (filter->getHostParameterText (1), "0 %");
    // Index 5 has no parameter behind it. It reports a placeholder name and text and reads 0, and
    // a write to it or to a negative index must be ignored without disturbing the others.
    EXPECT_EQ (filter->getHostParameterName (5), "Rsrvd5");
    EXPECT_EQ (filter->getHostParameterText (5), "Reserved");
    EXPECT_EQ (filter->getHostParameter (5), 0.0f);
    filter->setHostParameter (5, 0.5f);
    filter->setHostParameter (-3, 0.5f);
    EXPECT_EQ (filter->getParameters()[2]->getName (128), "%");
}

TEST (Processor, HostValuesAreMappedThroughTheDomainAndNeverEchoed)
{
    auto filter = makeProbedFilter();
    HostListener listener;
    filter->addListener (&listener);

    // Host index 2 reaches the link set's parameter 1, one below it, because Gain takes index 0.
    // The value reads back as index over 101 (50/101 ≈ 0.495), not as the 0.5 that was written.
    filter->setHostParameter (2, 0.5f);
    EXPECT_EQ (filter->getHostParameterText (2), "50 %");
    EXPECT_NEAR (filter->getHostParameter (2), 50.0f / 101.0f, 1e-6f);
    EXPECT_EQ (filter->probe().getCurrentProgramLinkParameterSet()->getParameters()[1]->getValueIndex(), 50);

    // Hostile values leave a valid value behind.
    for (float v : { std::nanf (""), INFINITY, -INFINITY, -3.0f, 7.0f })
    {
        // Covers Gain (index 0) and a program parameter (index 2), with NaN, infinities and values
        // outside 0..1.
        for (int index : { 0, 2 })
        {
            filter->setHostParameter (index, v);
            // A value that is read back always lies in [0, 1).
            EXPECT_GE (filter->getHostParameter (index), 0.0f);
            EXPECT_LT (filter->getHostParameter (index), 1.0f);
        }
        ASSERT_NE (filter->probe().getCurrentProgramLinkParameterSet()->getParameters()[1]->getValue(), nullptr);
    }
    // Delivering before the check gives any queued notice a chance to arrive, so an empty list
    // means the processor sent none.
    deliverMessages();
    EXPECT_TRUE (listener.changes.empty()) << "changes made by the host are not echoed back";
    filter->removeListener (&listener);
}

TEST (Processor, AnEditorChangeNotifiesTheHostOnceOnTheMessageThread)
{
    auto filter = makeProbedFilter();
    HostListener listener;
    filter->addListener (&listener);
    // Link parameter 2 is host index 3, as checked below.
    auto* p = filter->probe().getCurrentProgramLinkParameterSet()->getParameters()[2];

    // Two identical editor changes in a row. No notice goes out until messages are delivered, and
    // then the host sees one change, not two.
    p->setValue (p->getDomain()->getValues()[25], VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    p->setValue (p->getDomain()->getValues()[25], VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    EXPECT_TRUE (listener.changes.empty());
    deliverMessages();
    ASSERT_EQ (listener.changes.size(), 1u);
    EXPECT_EQ (listener.changes[0].first, 3);
    EXPECT_NEAR (listener.changes[0].second, 25.0f / 101.0f, 1e-6f);
    EXPECT_TRUE (listener.onMessageThread);

    // Each gesture edge is delivered separately and arrives as begin 3, end -4.
    p->setGestureActive (true);
    deliverMessages();
    p->setGestureActive (false);
    deliverMessages();
    EXPECT_EQ (listener.gestures, (std::vector<int> { 3, -4 }));
    filter->removeListener (&listener);
}

// Reading the state runs beside the audio thread; loading suspends processing while it runs.
// Suspensions nest: the last to end resumes, whoever began first.
TEST (Processor, StateLoadsSuspendProcessingWhileTheyRunAndReadsNever)
{
    auto filter = makeProbedFilter();
    juce::MemoryBlock block;

    filter->getStateInformation (block);
    EXPECT_FALSE (filter->root().suspendedWhileSaving);
    EXPECT_TRUE (filter->root().suspendCalls.empty());

    // The AND flag may already be false from the start-up load, so it is set again to test this
    // load alone.
    filter->root().suspendedWhileLoading = true; // the factory bank loaded unsuspended at start-up
    filter->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_TRUE (filter->root().suspendedWhileLoading);
    EXPECT_FALSE (filter->isSuspended());
    EXPECT_EQ (filter->root().suspendCalls, (std::vector<bool> { true, false }));

    // Two outer suspensions are open, so the load nested inside them must not resume processing
    // when it ends.
    filter->beginSuspension();
    filter->beginSuspension();
    filter->setStateInformation (block.getData(), (int) block.getSize());
    filter->endSuspension();
    EXPECT_TRUE (filter->isSuspended()) << "one suspension is still open";
    filter->endSuspension();
    EXPECT_FALSE (filter->isSuspended());
    // An extra end with no open suspension is ignored.
    filter->endSuspension();
    EXPECT_FALSE (filter->isSuspended()) << "an end without a begin changes nothing";
    // The root sees only the change from none to some suspension and back: one pair for the nested
    // run, however many begins it had.
    EXPECT_EQ (filter->root().suspendCalls, (std::vector<bool> { true, false, true, false }));
}

TEST (Processor, HostProgramChangesSwitchTheTreeAtOnce)
{
    auto filter = makeProbedFilter();
    // The tree switches program at once, with no message delivery needed.
    filter->setCurrentProgram (9);
    EXPECT_EQ (filter->getCurrentProgram(), 9);
    EXPECT_EQ (filter->probe().getCurrentProgramIndex(), 9);
    // Program numbers out of range are ignored, and so is a rename out of range.
    filter->setCurrentProgram (128);
    filter->setCurrentProgram (-1);
    EXPECT_EQ (filter->getCurrentProgram(), 9);

    filter->changeProgramName (9, "Nine");
    filter->changeProgramName (300, "Nowhere");
    EXPECT_EQ (filter->getProgramName (9), "Nine");
    // Delivering messages afterwards does not revert the switch.
    deliverMessages();
    EXPECT_EQ (filter->probe().getCurrentProgramIndex(), 9);
}

TEST (Processor, StateRoundTripKeepsTheWholeBankAndTheCurrentProgram)
{
    auto source = makeProbedFilter();
    source->changeProgramName (17, "Seventeen");
    source->setCurrentProgram (17);
    // Host index 1 is a program parameter; 0.75 shows as "75 %".
    source->setHostParameter (1, 0.75f);
    juce::MemoryBlock state, program;
    source->getStateInformation (state);
    source->getCurrentProgramStateInformation (program);

    auto target = makeProbedFilter();
    target->setStateInformation (state.getData(), (int) state.getSize());
    deliverMessages();
    EXPECT_EQ (target->getCurrentProgram(), 17);
    EXPECT_EQ (target->getProgramName (17), "Seventeen");
    EXPECT_EQ (target->getHostParameterText (1), "75 %");
    juce::MemoryBlock again;
    target->getStateInformation (again);
    // Saving a loaded state gives the same bytes back.
    EXPECT_EQ (again, state);

    target->setCurrentProgram (2);
    // Program state loads into the current program (2), name included.
    target->setCurrentProgramStateInformation (program.getData(), (int) program.getSize());
    deliverMessages();
    EXPECT_EQ (target->getProgramName (2), "Seventeen");
    EXPECT_EQ (target->getHostParameterText (1), "75 %");
}

// A host note becomes the C major triad in a block of any size; a block of no samples has no
// place for events and passes none on.
TEST (Processor, ABlockOfAnySizeCarriesTheChordAndAnEmptyBlockNothing)
{
    for (int size : { 512, 1, 17, 4096, 0 })
    {
        SCOPED_TRACE (size);
        Instrument instrument (true);
        playChordsFromHostNotes (instrument);

        juce::MidiBuffer note;
        note.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
        const auto out = instrument.block (note, size);
        for (const auto meta : out)
            EXPECT_LT (meta.samplePosition, std::max (size, 1));
        if (size > 0)
            EXPECT_EQ (sortedNotesOn (out), (std::vector<int> { 60, 64, 67 }));
        else
            EXPECT_EQ (out.getNumEvents(), 0);
    }
}

// A player may hand the stereo instrument fewer channels than it asked for (JUCE's JACK device
// does while its ports connect): the chord still goes out and nothing is written out of range.
TEST (Processor, AnOutputOfOneChannelOrNoneStillCarriesTheChord)
{
    for (int channels : { 1, 0 })
    {
        SCOPED_TRACE (channels);
        Instrument instrument (true);
        playChordsFromHostNotes (instrument);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
        juce::AudioBuffer<float> audio (channels, 480);
        audio.clear();
        instrument.filter->processBlock (audio, midi);
        EXPECT_EQ (sortedNotesOn (midi), (std::vector<int> { 60, 64, 67 }));
        // With no channels the loop does nothing, so only the MIDI output is checked.
        for (int ch = 0; ch < channels; ++ch)
            EXPECT_TRUE (std::isfinite (audio.getMagnitude (ch, 0, 480)));
    }
}

// A key released while the host bypasses the instrument is not left held: the first block back
// silences what was sounding, and the next press plays the chord again.
TEST (Processor, AKeyReleasedDuringBypassIsNotLeftHeld)
{
    Instrument instrument (true);
    playChordsFromHostNotes (instrument);
    juce::MidiBuffer press, release;
    press.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    release.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    ASSERT_EQ (sortedNotesOn (instrument.block (press)), (std::vector<int> { 60, 64, 67 }));

    juce::AudioBuffer<float> audio (2, 480);
    // The note-off reaches the instrument only through the bypassed call.
    instrument.filter->processBlockBypassed (audio, release);

    bool silenced = false;
    // An empty block after the bypass must carry either all-notes-off or a note-off.
    for (const auto meta : instrument.block ({}))
        silenced |= meta.getMessage().isAllNotesOff() || meta.getMessage().isNoteOff();
    EXPECT_TRUE (silenced) << "the chord sounding when the bypass began ends";
    EXPECT_EQ (sortedNotesOn (instrument.block (press)), (std::vector<int> { 60, 64, 67 })) << "the key is free again";
}

// Automation lanes and generic editors ask for the text of values other than the current one.
TEST (Processor, AHostParameterNamesTheValueItIsAskedAbout)
{
    Instrument instrument (true);
    auto* space = instrument.filter->getParameters()[1];
    ASSERT_EQ (space->getName (64), "Space");
    const auto current = space->getCurrentValueAsText();
    // Fifty spaces: five named ones, then the 45 lattices [a:b] of coprime a < b <= 12 by a, then b.
    // On a VST2 host's scale value i owns i/50 up to (i + 1)/50.
    struct Case { float value; const char* text; };
    // Traced through the layout: 0.019 lies below 1/50, so value 0; 0.021 gives value 1; 0.09
    // gives 4; 0.11 gives 5, the first lattice. 0.5 gives value 25, which is lattice 20 counted
    // from zero: a=1 has 11 lattices, a=2 has 5, then a=3 runs [3:4], [3:5], [3:7], [3:8], [3:10].
    // 0.979 gives 48 and 0.99 gives 49, and 1.0 stays on the last value, 49.
    const Case cases[] = {
        { 0.0f, "Octaves" }, { 0.019f, "Octaves" }, { 0.021f, "2 x Oct" }, { 0.09f, "Balzano" }, { 0.11f, "[1:2]" },
        { 0.5f, "[3:10]" }, { 0.979f, "[10:11]" }, { 0.99f, "[11:12]" }, { 1.0f, "[11:12]" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (space->getText (c.value, 64), c.text) << c.value;
    // Asking for the text of another value leaves the current value untouched.
    EXPECT_EQ (space->getCurrentValueAsText(), current) << "asking changes nothing";
}

// VST3 and LV2 hosts step a list of n values at i/(n-1) and label it from those steps. Whatever
// the chord filter leaves in the chord list, the value a host reads back chooses itself again
// and its text is the one shown.
TEST (Processor, Vst3AndLv2HostsStepListsEvenly)
{
    for (auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_LV2 })
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (wrapper));
        // Builds the processor as the given wrapper type would, so parameters are stepped the way
        // that host steps them.
        auto filter = VekHarmoviaFilter::createAs (wrapper);
        deliverMessages();
        const auto& parameters = filter->getParameters();
        ASSERT_EQ (parameters.size(), 12);
        auto* trigger = parameters[8];
        // The trigger list has five values; 3/4 is the fourth of them at i/(n-1).
        trigger->setValue (0.75f);
        EXPECT_EQ (trigger->getCurrentValueAsText(), "Midi Nte");
        EXPECT_FLOAT_EQ (trigger->getValue(), 0.75f) << "the fourth of five at 3/4";

        auto* chordFilter = parameters[10];
        const int filters = chordFilter->getNumSteps();
        for (int f = 0; f < filters; ++f)
        {
            // Moves through every chord filter at f/(filters-1), because the filter can change
            // what other lists contain.
            chordFilter->setValue ((float) f / (float) (filters - 1));
            deliverMessages();
            for (auto* p : parameters)
            {
                const float value = p->getValue();
                // For each parameter, its text matches its displayed text, and writing back the
                // value just read leaves the value unchanged.
                EXPECT_EQ (p->getText (value, 64), p->getCurrentValueAsText()) << p->getName (64) << " under filter " << f;
                p->setValue (value);
                EXPECT_EQ (p->getValue(), value) << p->getName (64) << " under filter " << f;
            }
        }
        // Freeing the filter and then delivering drains messages queued for it before the next
        // wrapper type is tested.
        filter.reset();
        deliverMessages();
    }
}
