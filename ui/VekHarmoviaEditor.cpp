/*
 * Builds the harmovia editor on the VekEditor base: the constructor loads the logos and version
 * text, creates the seven panels as children, and wires a help panel that is not a child to the
 * help module and to the processor's picture cache. It registers with the filter as a message sink
 * and then calls resetSize. layout derives the logical size from the panels' preferred sizes and,
 * unless it is only computing, places them. The destructor undoes this wiring in reverse: it
 * detaches the help panel from the module, frees it, unregisters the sink and deletes the raw
 * panel pointers.
 */
#include "VekHarmoviaEditor.h"
#include "VekCachedDrawables.h"
#include "VekHeaderPanel.h"
#include "VekHelpPanel.h"
#include "modules/VekHelpModule.h"
#include "VekSynthPanel.h"
#include "views/VekGridPanel.h"
#include "views/VekGridView.h"
#include "views/VekProgressionStrip.h"
#include "views/VekSpacePanel.h"
#include "plugin/VekFilter.h"
#include "modules/VekModuleContainer.h"
#include "base/VekUtilities.h"
#include "VekResourcesBase.h"
#include "VekResourcesHarmovia.h"

namespace
{
    /** "2.9.20261213.1" becomes "2.9": the revision is a date and a build number. */
    juce::String majorMinorOf (const juce::String& version)
    {
        return version.upToLastOccurrenceOf (".", false, false).upToLastOccurrenceOf (".", false, false);
    }
}

VekHarmoviaEditor::VekHarmoviaEditor (VekFilter& f) : VekEditor (f)
{
    vendorLogo = getDrawableResource (VekResourcesBase::base_zip, VekResourcesBase::base_zipSize, "vendorlogo.svg");
    appLogo = getDrawableResource (VekResourcesHarmovia::harmovia_zip, VekResourcesHarmovia::harmovia_zipSize, "applogo.svg");

    // With no container or no root module, the version text is left empty and the help panel gets
    // no product version.
    auto* root = getContainer() != nullptr ? getContainer()->getRootModule() : nullptr;
    versionText.setText (root != nullptr ? majorMinorOf (root->getVersion()) : juce::String());
    versionText.setFont (juce::Font (18.0f, juce::Font::bold), true);
    versionText.setBoundingBox (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 30.0f)));
    versionText.setColour (juce::Colours::gold.darker (0.3f));

    // These are owned through raw pointers, created with new here and deleted in the destructor.
    // allPanels must list all seven so that both loops cover them.
    headerPanel = new VekHeaderPanel (this);
    midiPanel = new VekMidiPanel (this, 290);
    synthPanel = new VekSynthPanel (this, 290);
    spacePanel = new VekSpacePanel (this);
    gridPanel = new VekGridPanel (this);
    pianoPanel = new VekPianoPanel (this);
    progressionStrip = new VekProgressionStrip (this);
    for (auto* panel : allPanels())
        addAndMakeVisible (panel);

    // The help pages, shown in a dialog on the help module's commands (not a child of the editor).
    helpPanel = std::make_unique<VekHelpPanel> (this, L"Help", 315, 600);
    helpPanel->setProductBaseUrl (vekProductHomeUrl);
    if (root != nullptr)
    {
        int major = 0, minor = 0;
        juce::String revision;
        root->getVersion (major, minor, revision);
        helpPanel->setProductVersion (major, minor, revision);
    }
    helpPanel->setIsExpandable (false);
    helpPanel->setSize (320, 470);
    helpPanel->setCurrentPage (0, false);
    if (auto* help = getHelpModule())
    {
        help->setHelpPanel (helpPanel.get());
        help->setShowHelpAsModalDialog (true);
        help->setShowProductManualLink (true);
    }

    // The help pages are large: they are parsed when first shown, once per processor.
    auto& cache = f.getCachedDrawables();
    // Each page is built afresh here, but the cache decides which instance is kept. When the key
    // is already present, addCachedDrawable returns the existing drawable, which differs from
    // `made`, and the new one is deleted.
    for (const char* page : { "aboutvurivav.svg", "help1.svg" })
    {
        const auto key = juce::String ("harmovia/") + page;
        auto* made = new VekCachedSVG (VekResourcesHarmovia::harmovia_zip, VekResourcesHarmovia::harmovia_zipSize, page, true);
        if (cache.addCachedDrawable (key, made) != made)
            delete made; // reopened: the processor keeps the page it already has
        helpPageKeys.add (key);
    }
    // The loop above adds exactly two keys, so indexes 0 and 1 always exist.
    helpPanel->setPageKeys ({ helpPageKeys[0], helpPageKeys[1] });

    f.addMessageSink (this);
    // Marks the grid's view as the focus space view before resetSize runs the first layout.
    gridPanel->getGridView()->setIsFocusSpaceView (true);
    resetSize();
}

VekHarmoviaEditor::~VekHarmoviaEditor()
{
    // The help module is detached before the panel is freed, so it never keeps a pointer to a
    // deleted panel.
    if (auto* help = getHelpModule())
        help->setHelpPanel (nullptr);
    helpPanel.reset();
    if (auto* f = getFilter())
        f->removeMessageSink (this);
    for (auto* panel : allPanels())
        delete panel;
}

VekHelpModule* VekHarmoviaEditor::getHelpModule() const
{
    auto* container = getContainer();
    // The dynamic_cast returns null when no module has that id or the module is of another type,
    // so callers must check for null.
    return container != nullptr ? dynamic_cast<VekHelpModule*> (container->getModule (VekHelpModule::moduleId)) : nullptr;
}

std::array<VekPanel*, 7> VekHarmoviaEditor::allPanels() const
{
    return { headerPanel, midiPanel, synthPanel, spacePanel, gridPanel, pianoPanel, progressionStrip };
}

// The columns are laid out with 7 px margins and 4 px gaps. Width is the grid plus the space
// column plus 21, which is three 7 px margins. Each column's height is the sum of its panels plus
// margins and gaps, and the taller one sets `columns`.
void VekHarmoviaEditor::layout (bool computeOnly, int& width, int& height)
{
    width = gridPanel->getPreferredWidth() + spacePanel->getPreferredWidth() + 21;
    const int header = headerPanel->getPreferredHeight();
    const int left = header + gridPanel->getPreferredHeight() + pianoPanel->getPreferredHeight() + 18;
    const int right = header + spacePanel->getPreferredHeight() + midiPanel->getPreferredHeight() + synthPanel->getPreferredHeight() + 22;
    // The strip runs under both columns: it grows the editor and never takes room from the grid.
    const int columns = (left >= right ? left : right) + 7;
    height = columns + progressionStrip->getPreferredHeight() + 4;
    if (computeOnly)
        return;

    // The header starts at x 167, leaving room for the logos and version text on the left, and
    // ends 7 px from the right edge.
    headerPanel->setBounds (167, 7, width - 174, header);
    // The grid takes whatever height is left over. Its bottom is header+14 plus (columns − piano −
    // header − 21), which works out to columns − piano − 7. The piano then sits at columns − piano
    // − 3 and ends at columns − 3.
    gridPanel->setBounds (7, headerPanel->getHeight() + 14, width - spacePanel->getPreferredWidth() - 21,
                          columns - pianoPanel->getPreferredHeight() - header - 21);
    pianoPanel->setBounds (7, gridPanel->getBottom() + 4, gridPanel->getWidth(), pianoPanel->getPreferredHeight());
    // Since the grid's width is width − space − 21, the space column begins at width − space − 7.
    // That leaves a 7 px right margin.
    spacePanel->setBounds (gridPanel->getWidth() + 14, headerPanel->getHeight() + 14,
                           spacePanel->getPreferredWidth(), spacePanel->getPreferredHeight());
    midiPanel->setBounds (gridPanel->getWidth() + 14, spacePanel->getBottom() + 4,
                          midiPanel->getPreferredWidth(), midiPanel->getPreferredHeight());
    // The synth panel is given a fixed height of 65, whatever its preferred height, and takes the
    // MIDI panel's width.
    synthPanel->setBounds (gridPanel->getWidth() + 14, midiPanel->getBottom() + 4, midiPanel->getPreferredWidth(), 65);
    // The strip starts at columns + 1 and ends at columns + 1 + strip. The total height, columns +
    // strip + 4, therefore leaves a 3 px bottom margin.
    progressionStrip->setBounds (7, pianoPanel->getBottom() + 4, width - 14, progressionStrip->getPreferredHeight());
}

void VekHarmoviaEditor::paint (juce::Graphics& g)
{
    // The background colour comes from the default look-and-feel's combo box background.
    auto colour = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ComboBox::backgroundColourId);
    boilerFill (g, colour, getWidth(), getHeight(), false, true);
}

void VekHarmoviaEditor::paintOverChildren (juce::Graphics& g)
{
    // The logos and version text are painted over the children, so panels cannot hide them. A logo
    // that failed to load is simply skipped.
    if (appLogo != nullptr)
        appLogo->draw (g, 1.0f, juce::AffineTransform::scale (0.4f, 0.3f).translated (11.0f, 15.0f));
    if (vendorLogo != nullptr)
        vendorLogo->draw (g, 1.0f, juce::AffineTransform::scale (0.22f).translated ((float) getWidth() - 100.0f,
                                                                                   (float) pianoPanel->getBottom() - 32.0f));
    versionText.draw (g, 1.0f, juce::AffineTransform::scale (0.8f).translated (125.0f, 12.0f));
    // The base class paints last, so whatever it draws sits over the logos.
    VekEditor::paintOverChildren (g);
}
