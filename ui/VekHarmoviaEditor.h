#pragma once
// The harmovia editor: the skin, the logos and version, and the eight panels at their logical
// sizes (header across the top right of the logos; grid and piano on the left; space, MIDI and
// synth in the right-hand column; the progression strip across the bottom, under both columns).
// The help panel is shown in a dialog, not as a child.
//
// Threads: message thread only.

#include "VekEditor.h"
#include "VekLookAndFeel.h"
#include "VekMidiPanel.h"
#include "VekPanel.h"
#include <array>

class VekGridPanel;
class VekHelpModule;
class VekHelpPanel;
class VekPianoPanel;
class VekProgressionStrip;
class VekSpacePanel;

class VekHarmoviaEditor : public VekEditor
{
public:
    explicit VekHarmoviaEditor (VekFilter& filter);
    ~VekHarmoviaEditor() override;

    void layout (bool computeOnly, int& width, int& height) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    VekPanel* getHeaderPanel() const { return headerPanel; }
    VekMidiPanel* getMidiPanel() const { return midiPanel; }
    VekPanel* getSynthPanel() const { return synthPanel; }
    VekSpacePanel* getSpacePanel() const { return spacePanel; }
    VekGridPanel* getGridPanel() const { return gridPanel; }
    VekPianoPanel* getPianoPanel() const { return pianoPanel; }
    VekProgressionStrip* getProgressionStrip() const { return progressionStrip; }
    VekHelpPanel* getHelpPanel() const { return helpPanel.get(); }
    /** The text drawn beside the logo: major.minor of the root module's version. */
    juce::String getVersionText() const { return versionText.getText(); }
    /** The keys of the help pages (about, help) in the processor's picture cache. */
    const juce::StringArray& getHelpPageKeys() const { return helpPageKeys; }

private:
    std::array<VekPanel*, 7> allPanels() const;
    VekHelpModule* getHelpModule() const;

    VekSharedSkin skin;
    juce::TooltipWindow tooltipWindow { this, 1400 };
    std::shared_ptr<juce::Drawable> appLogo, vendorLogo;
    juce::DrawableText versionText;
    VekPanel* headerPanel = nullptr;
    VekMidiPanel* midiPanel = nullptr;
    VekPanel* synthPanel = nullptr;
    VekSpacePanel* spacePanel = nullptr;
    VekGridPanel* gridPanel = nullptr;
    VekPianoPanel* pianoPanel = nullptr;
    VekProgressionStrip* progressionStrip = nullptr;
    juce::StringArray helpPageKeys;
    std::unique_ptr<VekHelpPanel> helpPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekHarmoviaEditor)
};
