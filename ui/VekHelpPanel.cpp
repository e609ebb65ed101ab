/*
 * Shows one help page at a time, drawn from cached drawables, with a row of link buttons and an
 * expand button. Every page change deletes the link buttons and builds them again. linkButtons,
 * linkPages and linkUrls are parallel vectors that share one index per button: a click looks up
 * its index and then either opens an address or switches page. The current page and the expanded
 * flag are written to the help module's global properties when a module is found. The constructor
 * reads the stored page back and shows it without storing it again.
 */
#include "VekHelpPanel.h"
#include "VekCachedDrawables.h"
#include "VekDialogs.h"
#include "VekEditor.h"
#include "modules/VekHelpModule.h"
#include "modules/VekModuleContainer.h"
#include "plugin/VekFilter.h"
#include "VekResourcesBase.h"

const char* const vekProductHomeUrl = "https://quillot.example/harmovia";

namespace
{
    // Also the page shown when no help module is found.
    constexpr int defaultPage = 3; // no page stored yet
}

VekHelpPanel::VekHelpPanel (VekEditor* e, const std::wstring& title, int w, int h) : VekPanel (e, title, {}, w, h)
{
    // With a help module the panel starts collapsed (isExpandable starts true, so the width is 15)
    // on the stored page. Without one it starts expanded on defaultPage.
    auto* module = getHelpModule();
    if (module != nullptr)
    {
        isExpanded = false;
        currentPage = module->getGlobalProperties()->getIntValue ("helpCurrentPage", defaultPage);
    }
    else
    {
        isExpanded = true;
        currentPage = defaultPage;
    }
    // Both images are kept so that setIsExpanded can swap them on the same button.
    expandDrawable = getDrawableResource (VekResourcesBase::base_zip, VekResourcesBase::base_zipSize, "expand.svg");
    collapseDrawable = getDrawableResource (VekResourcesBase::base_zip, VekResourcesBase::base_zipSize, "collapse.svg");
    expandButton = new VekDrawableButton ("expandButton", juce::DrawableButton::ImageOnButtonBackground);
    // Clicks do not toggle the button. buttonClicked flips isExpanded itself and swaps the image
    // instead.
    expandButton->setClickingTogglesState (false);
    expandButton->setTooltip ("Expand or collapse");
    expandButton->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                     | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    expandButton->addListener (this);
    expandButton->setToggleState (true, juce::dontSendNotification);
    expandButton->setImages (isExpanded ? collapseDrawable.get() : expandDrawable.get());
    expandButton->setBounds (3, 3, 10, 10);
    // Added hidden; it is shown only while the panel is expandable, and setIsExpandable keeps that
    // in step.
    addChildComponent (expandButton);
    expandButton->setVisible (isExpandable);
    updateBackground();
    // remember is false, so building the panel does not write the page it just read back into the
    // properties.
    setCurrentPage (currentPage, false);
    if (module != nullptr)
        module->addMessageSinkDeep (this, false);
}

VekHelpPanel::~VekHelpPanel()
{
    // An open dialog shows this panel without owning it: it goes first.
    if (auto* window = dialog.getComponent())
    {
        // dialog is a SafePointer, so a window the user has already closed reads as null here and
        // is not deleted twice.
        window->clearContentComponent();
        delete window;
    }
    if (auto* module = getHelpModule())
        module->removeMessageSinkDeep (this, false);
    // The link buttons are raw pointers owned by this panel, so they have to be deleted by hand.
    removeLinkButtons();
}

VekHelpModule* VekHelpPanel::getHelpModule() const
{
    auto* container = getContainer();
    // Gives nullptr when the panel has no container, or when the module under that id is not a
    // VekHelpModule.
    return container != nullptr ? dynamic_cast<VekHelpModule*> (container->getModule (VekHelpModule::moduleId)) : nullptr;
}

void VekHelpPanel::setProductVersion (int major, int minor, const juce::String&)
{
    // The revision is not used. For example, 12 and 3 give "v1203".
    productVersion = juce::String::formatted ("v%02d%02d", major, minor);
}

juce::String VekHelpPanel::getProductPageUrl (const juce::String& page, bool withVersion) const
{
    // With base B, version "v0209" and page "manual" this gives B/v0209/manual. When withVersion
    // is false or no version is set, it gives B/manual.
    auto url = productBaseUrl;
    if (withVersion && productVersion.isNotEmpty())
        url << "/" << productVersion;
    return url + "/" + page;
}

void VekHelpPanel::showProductPage (const juce::String& page, bool withVersion)
{
    vekOpenUrl (getProductPageUrl (page, withVersion));
}

void VekHelpPanel::showAboutDialog()
{
    // Pages 0 and 1 are the targets of the "About" and "Help" link buttons that setCurrentPage
    // builds.
    if (isExpandable)
        setIsExpanded (true);
    setCurrentPage (0);
}

void VekHelpPanel::showHelp()
{
    if (isExpandable)
        setIsExpanded (true);
    setCurrentPage (1);
}

void VekHelpPanel::showInDialog()
{
    // Only one dialog at a time: a second request raises the open one.
    if (dialog != nullptr)
    {
        dialog->toFront (true);
        return;
    }
    // Sized before it is handed over, so the content has the width of the current expanded or
    // collapsed state.
    setSize (getPreferredWidth(), getPreferredHeight());
    dialog = vekShowDialogAsync ("Help", *this, juce::Colours::lightgrey, getEditor());
}

void VekHelpPanel::updateBackground()
{
    // The accent set as the combo-box text colour, darkened. The collapsed strip gets the same
    // colour at half alpha.
    auto colour = getLookAndFeel().findColour (juce::ComboBox::textColourId).darker (0.2f);
    if (isExpandable && ! isExpanded)
        colour = colour.withAlpha (0.5f);
    setPreferredBackgroundColour (colour);
    repaint();
}

void VekHelpPanel::setIsExpanded (bool expanded)
{
    isExpanded = expanded;
    // The editor's resetSize picks up the new preferred width (320 or 15). The flag is stored
    // under "helpExpanded" when a module exists.
    expandButton->setImages (isExpanded ? collapseDrawable.get() : expandDrawable.get());
    updateBackground();
    if (auto* e = getEditor())
        e->resetSize();
    if (auto* module = getHelpModule())
        module->getGlobalProperties()->setValue ("helpExpanded", expanded);
}

void VekHelpPanel::setIsExpandable (bool expandable)
{
    isExpandable = expandable;
    expandButton->setVisible (expandable);
    updateBackground();
}

int VekHelpPanel::getPreferredWidth()
{
    // The collapsed strip is 15 wide, just enough for the 10-pixel expand button placed at (3, 3).
    return ! isExpandable || isExpanded ? 320 : 15;
}

void VekHelpPanel::removeLinkButtons()
{
    // All three parallel vectors are cleared together, so their indices stay aligned for the next
    // rebuild.
    for (auto* button : linkButtons)
    {
        button->removeListener (this);
        removeChildComponent (button);
        delete button;
    }
    linkButtons.clear();
    linkPages.clear();
    linkUrls.clear();
}

void VekHelpPanel::addLinkButton (int x, int y, int width, int height, int page, const juce::String& text)
{
    auto* button = new juce::TextButton();
    button->addListener (this);
    addAndMakeVisible (button);
    button->setBounds (x, y, width, height);
    const auto colour = getLookAndFeel().findColour (juce::ComboBox::textColourId).darker (0.2f);
    button->setColour (juce::TextButton::buttonColourId, colour);
    button->setColour (juce::TextButton::buttonOnColourId, colour.darker (0.7f));
    button->setColour (juce::TextButton::textColourOnId, juce::Colours::black.withAlpha (0.5f));
    button->setClickingTogglesState (false);
    // The button for the page now shown is drawn in its "on" colour.
    button->setToggleState (page == currentPage, juce::dontSendNotification);
    button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                               | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    button->setButtonText (text);
    linkButtons.push_back (button);
    linkPages.push_back (page);
    // Page buttons get an empty address, which keeps linkUrls the same length as linkButtons.
    linkUrls.emplace_back();
}

void VekHelpPanel::addLinkButton (int x, int y, int width, int height, const juce::String& address, const juce::String& text)
{
    // Adds the button as page -1, then fills in the empty address that the call above just pushed
    // last.
    addLinkButton (x, y, width, height, -1, text);
    linkUrls.back() = address;
}

void VekHelpPanel::setCurrentPage (int page, bool remember)
{
    removeLinkButtons();
    currentPage = page;
    // Pages 0 to 9 get the "About" and "Help" links. Any other page gets no buttons at all.
    if (page >= 0 && page <= 9)
    {
        addLinkButton (35, 5, 40, 15, 0, "About");
        addLinkButton (80, 5, 40, 15, 1, "Help");
        if (page == 0)
        {
            addLinkButton (109, 135, 21, 13, getProductPageUrl ("license", true), "here");
        }
        else
        {
            // Numbered buttons appear only with at least three page keys, one for each key after
            // index 0, 20 pixels apart. With three keys, "1" sits at x 125 and "2" at x 145.
            if (pageKeys.size() >= 3)
                for (int p = 1; p < (int) pageKeys.size(); ++p)
                    addLinkButton (125 + 20 * (p - 1), 5, 20, 15, p, juce::String (p));
            auto* module = getHelpModule();
            if (module != nullptr && module->getShowProductManualLink())
                addLinkButton (40, 435, 240, 24, getProductPageUrl ("manual", true), "See online user guide for more information...");
        }
    }
    // With remember false, or with no module, the page is shown but not stored.
    if (auto* module = remember ? getHelpModule() : nullptr)
        module->getGlobalProperties()->setValue ("helpCurrentPage", page);
    repaint();
}

void VekHelpPanel::buttonClicked (juce::Button* button)
{
    if (button == expandButton)
    {
        setIsExpanded (! isExpanded);
        return;
    }
    // A linear search by pointer; the index found is also the index into linkPages and linkUrls.
    for (size_t i = 0; i < linkButtons.size(); ++i)
    {
        if (linkButtons[i] != button)
            continue;
        if (linkPages[i] == -1)
            vekOpenUrl (linkUrls[i]);
        else
            setCurrentPage (linkPages[i]); // deletes the button: nothing after this
        return;
    }
}

void VekHelpPanel::paintOverChildren (juce::Graphics& g)
{
    // A collapsed panel draws nothing over its children, so only the background strip and the
    // expand button show.
    if (isExpandable && ! isExpanded)
        return;
    auto* filter = getEditor() != nullptr ? getEditor()->getFilter() : nullptr;
    // The page index is checked against pageKeys, and an empty key draws nothing. The scale is 0.4
    // across and 0.39 down, shifted 20 down below the link row: a page drawn 800 units wide comes
    // out 320 pixels wide.
    if (filter != nullptr && currentPage >= 0 && currentPage < (int) pageKeys.size() && pageKeys[(size_t) currentPage].isNotEmpty())
        if (auto* cached = filter->getCachedDrawables().getCachedDrawable (pageKeys[(size_t) currentPage]))
            if (auto page = cached->getDrawable())
                page->draw (g, 1.0f, juce::AffineTransform::scale (0.4f, 0.39f).translated (0.0f, 20.0f));
    if (currentPage == 0)
    {
        // Only the about page shows the root module's version. With no root module, only " 64-bit"
        // is drawn.
        auto* root = getContainer() != nullptr ? getContainer()->getRootModule() : nullptr;
        g.setFont (getLookAndFeel().getPopupMenuFont());
        g.setColour (juce::Colours::lightgrey.withAlpha (0.7f)); // on the dark page
        g.drawFittedText ((root != nullptr ? root->getVersion() : juce::String()) + " 64-bit", 200, 75, 120, 20, juce::Justification::left, 1);
    }
}
