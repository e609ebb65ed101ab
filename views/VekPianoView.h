#pragma once
// The keyboard under the grid: black and ivory keys, keys outside the current scale and key
// grey, no labels and no outlines.
//
// Threads: message thread.

#include "VekKeyedSpaceView.h"

class VekPianoView : public VekKeyedSpaceView
{
public:
    explicit VekPianoView (VekEditor* editor);

    juce::Colour getColourForNormalCell (VekCell* cell) override;
    juce::Colour getColourForDisabledCell (VekCell*) override { return juce::Colours::grey; }
    juce::Colour getColourForHighlightedCell() override { return juce::Colours::white; }
    void onPaintCellLabel (VekCell*, VekSpace*, juce::Graphics&, bool) override {}

private:
    juce::Colour blackKeyColour = juce::Colours::black.brighter (0.2f);
    juce::Colour whiteKeyColour = juce::Colours::ivory;
};
