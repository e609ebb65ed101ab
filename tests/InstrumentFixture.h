#pragma once
// The whole processor as a host would run it, with a fake MIDI device backend and handles on
// the modules the MIDI tests look at.

#include "TestSupport.h"
#include "midi/FakeMidiBackend.h"
#include "midi/VekMidiInputModule.h"
#include "midi/VekTransportModule.h"
#include "plugin/VekHarmoviaFilter.h"
#include "instrument/VekHarmoviaModule.h"
#include "space/VekSpaceModule.h"
#include "midi/VekMidiOutputModule.h"
#include "synth/VekSynthModule.h"
#include <gtest/gtest.h>
#include <algorithm>


/** A play head that reports whatever the test sets. */
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! reports)
            return {};
        PositionInfo info;
        if (onlyTime)
        {
            // What JUCE's standalone player reports: a clock, no tempo, no musical position.
            info.setTimeInSamples (0);
            info.setTimeInSeconds (0.0);
            return info;
        }
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, denominator });
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }
    bool reports = true, onlyTime = false;
    double bpm = 120.0, ppq = 0.0;
    int numerator = 4, denominator = 4;
    bool playing = false;
};

class Instrument
{
public:
    /** asPlugin: build the processor as the VST2 wrapper would (the MIDI source list then offers the host). */
    explicit Instrument (bool asPlugin = false, double sampleRate = 48000.0, int blockSize = 480)
    {
        backend = std::make_shared<FakeMidiBackend>();
        backend->inputNames = { "Keys", "Pads" };
        backend->outputNames = { "Synth" };
        VekMidiDeviceBackend::setDefault (backend);
        filter = VekHarmoviaFilter::createAs (asPlugin ? juce::AudioProcessor::wrapperType_VST : juce::AudioProcessor::wrapperType_Undefined);
        deliverMessages();
        filter->prepareToPlay (sampleRate, blockSize);
        deliverMessages();
        block ({}); // start-up panics (from loading the bank) pass here
    }

    ~Instrument()
    {
        filter->releaseResources();
        filter.reset();
        deliverMessages();
        VekMidiDeviceBackend::setDefault (nullptr);
    }

    VekHarmoviaModule& root() { return *static_cast<VekHarmoviaModule*> (filter->getContainer()->getRootModule()); }
    VekTransportModule& transport() { return *static_cast<VekTransportModule*> (root().getTransportModule()); }
    VekMidiInputModule& input() { return *root().getMidiInputModule(); }
    VekMidiInputGroupModule& inputGroup() { return *static_cast<VekMidiInputGroupModule*> (root().getMidiInputGroupModule()); }
    juce::MidiBuffer& cableA() { return *root().getMidiCableA().getBuffer(); }
    juce::MidiBuffer& cableB() { return *root().getMidiCableB().getBuffer(); }
    juce::MidiBuffer& cableC() { return *root().getMidiCableC().getBuffer(); }
    VekSpaceModule& space() { return *static_cast<VekSpaceModule*> (root().getSpaceModule()); }
    VekMidiOutputModule& output()
    {
        return *static_cast<VekMidiOutputGroupModule*> (root().getMidiOutputGroupModule())->getMidiOutputModule (0);
    }
    VekSynthModule& synth() { return *static_cast<VekSynthModule*> (root().getSynthModule()); }

    /** Sets any parameter to the value with this short text, as the editor would, and lets the
        resulting messages and the panic they cause pass. */
    void set (VekParameter* p, const wchar_t* display) { setInput (p, display); }

    /** The same without running a block afterwards: the next block sees the change and its panic. */
    void setOnly (VekParameter* p, const wchar_t* display)
    {
        p->setValue (p->getDomain()->getByDisplayValue (display), VekMessage::buildContext (FromEditor, ReasonNone), false, true);
        deliverMessages();
    }

    /** Runs one block of n samples with this host MIDI; returns what the host buffer holds after it. */
    juce::MidiBuffer block (juce::MidiBuffer midi, int n = 480)
    {
        juce::AudioBuffer<float> audio (2, juce::jmax (1, n));
        audio.setSize (2, n, false, false, true);
        audio.clear();
        filter->processBlock (audio, midi);
        return midi;
    }

    /** A host note (velocity 100) held for some blocks, released in the next unless asked not to,
        then a block of rest. */
    void hostPlays (int note, int heldBlocks, bool release = true)
    {
        juce::MidiBuffer on, off;
        on.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        off.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        block (on);
        for (int i = 1; i < heldBlocks; ++i)
            block ({});
        if (release)
            block (off);
        block ({});
    }

    /** Sets a parameter of the input module by its value's display text, as the editor would. */
    void setInput (VekParameter* p, const wchar_t* display)
    {
        auto* value = p->getDomain()->getByDisplayValue (display);
        ASSERT_NE (value, nullptr) << juce::String (display);
        p->setValue (value, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
        deliverMessages();
        block ({}); // the change panics the modules: let that block pass
    }


    std::shared_ptr<FakeMidiBackend> backend;
    std::unique_ptr<VekHarmoviaFilter> filter;
};

/** Program "EDU-C Major Chord" playing host notes as chords back to the host. */
inline void playChordsFromHostNotes (Instrument& instrument)
{
    instrument.filter->setCurrentProgram (1);
    deliverMessages();
    instrument.set (instrument.input().getMidiFromDeviceParameter(), L"VST host");
    instrument.set (instrument.space().getCellTriggerParameter(), L"Midi Nte");
    instrument.set (instrument.output().getMidiToDeviceParameter(), L"VST host");
}

/** The notes a buffer switches on, sorted. */
inline std::vector<int> sortedNotesOn (const juce::MidiBuffer& out)
{
    std::vector<int> played;
    for (const auto meta : out)
        if (meta.getMessage().isNoteOn())
            played.push_back (meta.getMessage().getNoteNumber());
    std::sort (played.begin(), played.end());
    return played;
}

/** Counts the notes of a buffer. */
inline int countNoteOns (const juce::MidiBuffer& buffer)
{
    int n = 0;
    for (const auto meta : buffer)
        n += meta.getMessage().isNoteOn() ? 1 : 0;
    return n;
}
