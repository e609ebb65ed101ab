// The editor and its controls as a person sees them, compared with reviewed reference pictures
// (tests/ui/pictures; scripts/update-pictures.sh renews them after an intended change).
#include "InstrumentFixture.h"
#include "PictureCompare.h"
#include "params/TestDomains.h"
#include "params/VekParameterSet.h"
#include "ui/VekHarmoviaEditor.h"
#include "ui/VekHeaderPanel.h"
#include "ui/VekLookAndFeel.h"
#include "ui/VekParamCombo.h"
#include "ui/VekParamPanel.h"
#include "ui/VekParamRadio.h"
#include "ui/VekParamRotary.h"
#include "ui/VekParamToggle.h"
#include "views/PlayedEditor.h"
#include "views/VekSpacePanel.h"
#include "views/VekProgressionStrip.h"
#include "capture/VekCaptureModule.h"
#include "midi/VekTransportModule.h"

namespace
{
    /** Parameters over small list domains, for the controls no shipped parameter uses. */
    struct ListParameters
    {
        ListParameters()
        {
            set.addParameter (new VekRealParameter (&set, 0, -1, &modes, false, L"Mode", L"Mode", L"How it plays"));
            set.addParameter (new VekRealParameter (&set, 1, -1, &onOff, false, L"Latch", L"Latch", L"Keep the chord"));
            set.initializeIdToIndexMap();
        }
        struct RadioDomain : ListDomain
        {
            RadioDomain() : ListDomain ({ { L"one", 0 }, { L"two", 0 }, { L"three", 0 } }) {}
            int getControlType() const override { return ControlRadio; }
        };
        RadioDomain modes;
        VekOnOffSwitchDomain onOff { nullptr };
        VekParameterSet set;
        VekParameter* mode() { return set.getParameters()[0]; }
        VekParameter* latch() { return set.getParameters()[1]; }
    };

    /** A row panel 290 wide (the editor's right-hand column) holding the given parameters
        under a spacer row, as the editor's panels do. */
    std::unique_ptr<VekParamPanel> panelWith (std::initializer_list<VekParameter*> parameters, int a = 0, int b = 0)
    {
        auto panel = std::make_unique<VekParamPanel> (nullptr, L"Test", nullptr, 290, 0);
        panel->addPanel (new VekSpacer (250, 10, true));
        for (auto* parameter : parameters)
            panel->addParameter (parameter, a, b);
        panel->setSize (290, panel->getPreferredHeight());
        return panel;
    }
}

TEST (Pictures, TheEditor)
{
    Instrument instrument (true);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instrument.filter->createEditor());
    EXPECT_TRUE (matchesReference (snapshotOf (*editor), "editor"));
    editor.reset();
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
}

TEST (Pictures, OneControlOfEachKind)
{
    VekSharedSkin skin;
    Instrument instrument (true);
    ListParameters lists;
    lists.latch()->setValue (lists.onOff.getValues()[1], VekMessage::buildContext (FromHost, ReasonNone), false, true);
    lists.mode()->setValue (lists.modes.getValues()[1], VekMessage::buildContext (FromHost, ReasonNone), false, true);
    deliverMessages();

    struct Case { const char* name; VekParameter* parameter; int a, b; };
    const Case cases[] = {
        { "control-combo", instrument.space().getKeyParameter(), 45, 140 },
        { "control-rotary", instrument.synth().getGainParameter(), 0, 0 },
        { "control-radio", lists.mode(), 0, 0 },
        { "control-toggle", lists.latch(), 0, 0 },
    };
    for (const auto& c : cases)
    {
        auto panel = panelWith ({ c.parameter }, c.a, c.b);
        EXPECT_TRUE (matchesReference (snapshotOf (*panel), c.name));
    }
}

// Disabled controls fade (half-alpha arrow, captions and pointer; a faint value arc), a pressed
// button has the thicker outline, a toggled-on image button shows the accent.
TEST (Pictures, PressedDisabledAndToggledOn)
{
    VekSharedSkin skin;
    Instrument instrument (true);
    auto* key = instrument.space().getKeyParameter();
    auto* gain = instrument.synth().getGainParameter();
    auto disabled = panelWith ({ key, gain });
    for (auto* parameter : { key, gain })
        parameter->setEnabled (false, true);
    deliverMessages();
    EXPECT_FALSE (disabled->getItems()[1]->isEnabled());
    EXPECT_TRUE (matchesReference (snapshotOf (*disabled), "controls-disabled"));
    for (auto* parameter : { key, gain })
        parameter->setEnabled (true, true);
    deliverMessages();

    // Buttons in each state, side by side: normal, hovered, pressed, disabled, toggled on.
    auto& lookAndFeel = skin.getLookAndFeel();
    juce::Image strip (juce::Image::ARGB, 5 * 64, 23, true);
    juce::Graphics g (strip);
    g.fillAll (lookAndFeel.findColour (juce::ComboBox::backgroundColourId));
    struct State { bool over, down, enabled, on; };
    const State states[] = { { false, false, true, false }, { true, false, true, false }, { true, true, true, false },
                             { false, false, false, false }, { false, false, true, true } };
    for (int i = 0; i < 5; ++i)
    {
        VekTextButton button ("state", {});
        button.setButtonText ("play");
        button.setSize (60, 19);
        button.setEnabled (states[i].enabled);
        button.setToggleState (states[i].on, juce::dontSendNotification);
        const auto colour = button.findColour (states[i].on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
        juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (i * 64 + 2, 2);
        lookAndFeel.drawButtonBackground (g, button, colour, states[i].over, states[i].down);
        lookAndFeel.drawButtonText (g, button, states[i].over, states[i].down);
    }
    EXPECT_TRUE (matchesReference (strip, "button-states"));
}

// What plays shows: a clicked chord on two spaces, the piano's played keys.
TEST (Pictures, AChordPlayingOnTheGridAndThePiano)
{
    for (const wchar_t* spaceName : { L"Octaves", L"LH" })
    {
        Played p;
        p.set (p.space().getSpaceParameter(), spaceName);
        const auto c = p.gridPoint (60);
        Played::mouse (p.grid(), Played::Mouse::move, c);
        Played::mouse (p.grid(), Played::Mouse::down, c);
        p.play();
        p.editor->getProgressionStrip()->refresh(); // now, not whenever its timer comes
        const auto name = juce::String ("editor-chord-") + (juce::String (spaceName) == "LH" ? "longuet-higgins" : "octaves");
        EXPECT_TRUE (matchesReference (snapshotOf (*p.editor), name));
        if (juce::String (spaceName) == "Octaves")
        {
            EXPECT_TRUE (matchesReference (snapshotOf (*p.editor->getPianoPanel()), "piano-played"));
        }
        Played::mouse (p.grid(), Played::Mouse::up, c, c);
        p.play();
    }
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
}

// Every label pair on the same cells of the grid (C to F of octaves 4 and 5), one strip per pair.
// The space panel with voice leading on (the voicing resting) while held MIDI notes pass through:
// E3 G3 C4 named "C" "M/E".
TEST (Pictures, TheSpacePanelNamingHeldNotesWithVoiceLeadingOn)
{
    Played p;
    p.set (p.input().getMidiFromDeviceParameter(), L"VST host");
    p.set (p.space().getVoiceLeadingParameter(), L"On");
    juce::MidiBuffer midi;
    for (int note : { 52, 55, 60 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    p.block (midi);
    deliverMessages();
    EXPECT_TRUE (matchesReference (snapshotOf (*p.editor->getSpacePanel()), "space-panel-named-held-notes"));
}

TEST (Pictures, GridLabelPairs)
{
    Played p;
    const auto& pairs = p.space().getCellLabelParameter()->getDomain()->getValues();
    const auto boxOf = [&] (int note)
    {
        auto& grid = p.grid();
        grid.calcTransforms();
        const auto& b = p.gridCell (note)->getBounds();
        double x1 = b.x1, y1 = b.y1, x2 = b.x2 + 1.0, y2 = b.y2 + 1.0;
        grid.spaceToViewCoordinates (x1, y1, x2, y2);
        return juce::Rectangle<double> (x1, y1, x2 - x1, y2 - y1).toNearestInt();
    };
    const auto area = boxOf (60).getUnion (boxOf (77)).expanded (1);
    juce::Image sheet (juce::Image::ARGB, area.getWidth(), (area.getHeight() + 4) * (int) pairs.size(), true);
    {
        juce::Graphics g (sheet);
        int row = 0;
        for (auto* pair : pairs)
        {
            p.space().getCellLabelParameter()->setValue (pair, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
            deliverMessages();
            g.drawImageAt (p.grid().createComponentSnapshot (area, true, 1.0f), 0, (area.getHeight() + 4) * row++);
        }
    }
    EXPECT_TRUE (matchesReference (sheet, "grid-label-pairs"));
}

TEST (Pictures, TheHeaderArmedAndPlaying)
{
    Played p;
    auto& transport = p.transport();
    auto* header = static_cast<VekHeaderPanel*> (p.editor->getHeaderPanel());
    struct Step { VekReason command; const char* name; };
    for (const auto& step : { Step { TransportStopped, "header-stopped" }, Step { TransportStarted, "header-armed" },
                              Step { TransportStarted, "header-playing" } })
    {
        transport.getTransportSignal()->signal (VekMessage::buildContext (FromCommand, step.command));
        deliverMessages();
        for (int i = 0; i < 3; ++i)
            p.block ({});
        deliverMessages();
        header->refreshSongPosition();
        // A fixed blink phase, so that the armed picture does not depend on the timer.
        header->getStartButton().setToggleState (juce::String (step.name) == "header-playing", juce::dontSendNotification);
        EXPECT_TRUE (matchesReference (snapshotOf (*header), step.name));
    }
}

// The progression strip: empty; a few played chords (one selected, the last still held, snap on); the same
// at zoom 150; a long progression, scrolled to its newest chords, after older ones were dropped.
TEST (Pictures, TheProgressionStrip)
{
    Instrument instrument (true);
    playChordsFromHostNotes (instrument);
    std::unique_ptr<VekHarmoviaEditor> editor (static_cast<VekHarmoviaEditor*> (instrument.filter->createEditor()));
    auto& strip = *editor->getProgressionStrip();
    EXPECT_TRUE (matchesReference (snapshotOf (strip), "strip-empty"));

    // Blocks of 10 ms: 50 of them are a quarter note at 120 bpm.
    for (const auto& [note, blocks] : std::vector<std::pair<int, int>> { { 60, 100 }, { 65, 50 }, { 67, 25 }, { 57, 200 }, { 62, 50 } })
        instrument.hostPlays (note, blocks);
    instrument.hostPlays (67, 10, false);
    strip.refresh();
    strip.select (1);
    strip.setSnapping (true);
    EXPECT_TRUE (matchesReference (snapshotOf (strip), "strip-chords"));
    EXPECT_TRUE (matchesReference (strip.createComponentSnapshot (strip.getLocalBounds(), true, 1.5f)
                                       .convertedToFormat (juce::Image::ARGB), "strip-zoom-150"));

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 67), 0);
    instrument.block (off);
    instrument.root().getCaptureModule()->withProgression ([] (VekProgression& p)
    {
        VekCaptureRecord r;
        r.velocity = 90;
        for (int i = 0; i < (int) VekProgression::maxChords; ++i)
        {
            r.note = (uint8_t) (48 + i % 24);
            r.seconds = 1000.0 + i;
            r.quarters = i;
            r.kind = VekCaptureRecord::NoteOn;
            p.add (r, {});
            r.quarters = i + 0.5;
            r.kind = VekCaptureRecord::NoteOff;
            p.add (r, {});
        }
    });
    int n = 0;
    for (int note : { 60, 64, 65, 67, 69, 62, 65, 67, 60, 57, 62, 67, 60, 65, 67, 60, 69, 65, 62, 67, 60 })
        instrument.hostPlays (note, 15 + 20 * (n++ % 4));
    strip.refresh();
    EXPECT_TRUE (matchesReference (snapshotOf (strip), "strip-long"));
}
