// The help pages: which buttons each page shows, the addresses the links open (read through the
// dialogs' seam, no browser starts), and the help commands opening the pages in a dialog.
#include "InstrumentFixture.h"
#include "modules/VekHelpModule.h"
#include "ui/VekDialogs.h"
#include "ui/VekHarmoviaEditor.h"
#include "ui/VekHeaderPanel.h"
#include "ui/VekHelpPanel.h"

namespace
{
    // Builds an instrument and its editor, and collects in opened every address handed to the
    // dialogs' openUrl answer, so the link tests can check addresses.
    struct WithHelp
    {
        WithHelp() : instrument (true), editor (static_cast<VekHarmoviaEditor*> (instrument.filter->createEditor()))
        {
            // The lambda captures this, so it must not outlive the fixture; the destructor clears
            // it.
            vekDialogAnswers().openUrl = [this] (const juce::String& address) { opened.add (address); };
        }
        ~WithHelp()
        {
            // Clearing the shared answers first leaves no later test holding a lambda into this
            // destroyed fixture. The editor goes next, before the instrument that created it.
            vekDialogAnswers() = {};
            editor.reset();
        }
        VekHelpPanel& help() { return *editor->getHelpPanel(); }
        // Button texts in panel order, so each page's buttons compare as one list.
        juce::StringArray buttons()
        {
            juce::StringArray texts;
            for (auto* b : help().getLinkButtons())
                texts.add (b->getButtonText());
            return texts;
        }
        Instrument instrument;
        std::unique_ptr<VekHarmoviaEditor> editor;
        juce::StringArray opened;
    };

    const juce::String home (vekProductHomeUrl);
}

TEST (Help, EachPageShowsItsButtons)
{
    WithHelp w;
    struct Case { int page; juce::StringArray buttons; };
    // Pages 10 and -1 show no buttons. Every page set, even these, is expected to be stored as
    // helpCurrentPage; the fallback 99 would show a missing value.
    const Case cases[] = {
        { 0, { "About", "Help", "here" } },
        { 1, { "About", "Help", "See online user guide for more information..." } },
        { 3, { "About", "Help", "See online user guide for more information..." } },
        { 10, {} },
        { -1, {} },
    };
    for (const auto& c : cases)
    {
        w.help().setCurrentPage (c.page);
        EXPECT_EQ (w.buttons(), c.buttons) << "page " << c.page;
        EXPECT_EQ (w.instrument.root().getHelpModule()->getGlobalProperties()->getIntValue ("helpCurrentPage", 99), c.page);
    }
    w.help().setCurrentPage (0);
    EXPECT_TRUE (w.help().getLinkButtons()[0]->getToggleState()) << "the shown page's button is on";
    // On page 0, button 2 ("here") is expected to open the license address, and button 1 ("Help")
    // to move the panel to page 1.
    w.help().getLinkButtons()[2]->triggerClick();
    deliverMessages();
    EXPECT_EQ (w.opened, juce::StringArray (home + "/v0209/license"));
    w.help().getLinkButtons()[1]->triggerClick();
    deliverMessages();
    EXPECT_EQ (w.help().getCurrentPage(), 1);
}

TEST (Help, CommandsOpenThePagesAndTheAddresses)
{
    WithHelp w;
    auto& header = *static_cast<VekHeaderPanel*> (w.editor->getHeaderPanel());
    // The three ids are expected to open these addresses in order: home + "/v0209/", the manual,
    // and the updates query carrying the instrument's version.
    for (int id : { 220, 230, 240 })
        header.runMenuItem (id);
    deliverMessages();
    juce::StringArray expected;
    expected.add (home + "/v0209/");
    expected.add (home + "/v0209/manual");
    expected.add (home + "/v0209/updates/?version=" + w.instrument.root().getVersion());
    EXPECT_EQ (w.opened, expected);

    // This id is expected to open the pages in a dialog on page 0. Id 210 then reuses that dialog
    // and moves it to page 1.
    header.runMenuItem (260);
    deliverMessages();
    auto* dialog = w.help().getDialog();
    ASSERT_NE (dialog, nullptr) << "About... opens the pages in a dialog";
    EXPECT_EQ (dialog->getName(), "Help");
    EXPECT_EQ (w.help().getCurrentPage(), 0);
    header.runMenuItem (210);
    deliverMessages();
    EXPECT_EQ (w.help().getDialog(), dialog) << "one dialog, now on the help page";
    EXPECT_EQ (w.help().getCurrentPage(), 1);
    // Closing the editor with the dialog open takes the dialog along.
}

TEST (Help, ACollapsedPanelIsNarrowAndDrawsNoPage)
{
    // Built alone with a null first argument; with no page stored it starts on page 3.
    VekHelpPanel panel (nullptr, L"Help", 315, 600);
    EXPECT_EQ (panel.getCurrentPage(), 3) << "no page stored";
    EXPECT_EQ (panel.getPreferredWidth(), 320);
    // Collapsing narrows it to 15. Once it is not expandable, it is back to 320 even though it is
    // still set collapsed.
    panel.setIsExpanded (false);
    EXPECT_EQ (panel.getPreferredWidth(), 15);
    panel.setIsExpandable (false);
    EXPECT_EQ (panel.getPreferredWidth(), 320);
}
