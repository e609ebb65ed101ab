// The synth panel's gain knob sets the level the built-in synth sounds at, measured in the
// processor's output.
#include "InstrumentFixture.h"
#include "space/VekSpaceModule.h"
#include "ui/VekHarmoviaEditor.h"
#include "ui/VekParamPanel.h"
#include "ui/VekParamRotary.h"

namespace
{
    /** Turns the editor's gain knob to a position, plays a held note and returns the output's RMS. */
    double levelWithKnobAt (int position)
    {
        Instrument instrument (true);
        instrument.setInput (instrument.input().getMidiFromDeviceParameter(), L"VST host");
        instrument.set (instrument.space().getCellTriggerParameter(), L"Midi Nte");
        std::unique_ptr<VekHarmoviaEditor> editor (static_cast<VekHarmoviaEditor*> (instrument.filter->createEditor()));
        VekParamRotary* gain = nullptr;
        for (auto* item : static_cast<VekParamPanel*> (editor->getSynthPanel())->getItems())
            if (auto* rotary = dynamic_cast<VekParamRotary*> (item))
                gain = rotary;
        EXPECT_NE (gain, nullptr);
        if (gain == nullptr)
            return 0.0;
        gain->getKnob().setValue (position, juce::sendNotificationSync);
        deliverMessages();

        juce::AudioBuffer<float> audio (2, 480);
        double sum = 0.0;
        int counted = 0;
        for (int block = 0; block < 40; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
            audio.clear();
            instrument.filter->processBlock (audio, midi);
            if (block >= 10) // past the attack
                for (int i = 0; i < audio.getNumSamples(); ++i, ++counted)
                    sum += audio.getSample (0, i) * audio.getSample (0, i);
        }
        editor.reset();
        return std::sqrt (sum / counted);
    }
}

TEST (SynthPanel, TheGainKnobSetsTheSoundLevel)
{
    // Knob positions are the gain's values: 0 is silence, then -38 dB in steps of 0.5 dB.
    const double reference = levelWithKnobAt (69); // -4 dB, the default
    ASSERT_GT (reference, 1e-3) << "the note sounds";
    struct Case { int position; double decibelsFromReference; };
    for (const auto c : { Case { 77, 4.0 }, Case { 45, -12.0 }, Case { 1, -34.0 } })
    {
        const double level = levelWithKnobAt (c.position);
        EXPECT_NEAR (20.0 * std::log10 (level / reference), c.decibelsFromReference, 0.5) << "position " << c.position;
    }
    EXPECT_LT (levelWithKnobAt (0), reference * 1e-4) << "-oo dB is silent (below -80 dB)";
}
