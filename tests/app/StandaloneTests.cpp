// The standalone application's window: its menus and what they reach, the reset question, the
// state kept between runs, and quitting while dialogs are open.
#include "OpenApp.h"
#include "app/standalone/HarmoviaApplication.h"
#include "app/standalone/VekQuitRequest.h"
#include "ui/VekDialogs.h"
#include "ui/VekHarmoviaEditor.h"
#include "ui/VekHelpPanel.h"
#include <gtest/gtest.h>

namespace
{
    juce::StringArray itemsOf (const juce::PopupMenu& menu)
    {
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            items.add (item.isSeparator ? juce::String ("-") : juce::String (item.itemID) + " " + item.text);
        }
        return items;
    }

    /** The modal alert window showing now, if any. */
    juce::AlertWindow* openAlert()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
                return alert;
        return nullptr;
    }

    void clickButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button->triggerClick();
        ADD_FAILURE() << "no button " << text;
    }

    juce::DialogWindow* dialogTitled (const juce::String& title)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)); dialog != nullptr && dialog->getName() == title)
                return dialog;
        return nullptr;
    }

    /** A program edit a musician would miss: another current program, renamed. */
    void editTheBank (VekFilter& filter)
    {
        filter.setCurrentProgram (5);
        filter.changeProgramName (5, "My chords");
        deliverMessages();
    }
}

TEST (Standalone, MenusListTheirItems)
{
    TestSettings settings;
    OpenApp app (*settings.properties);
    auto& window = *app.window;
    EXPECT_EQ (window.getMenuBarNames(), juce::StringArray ("File", "Settings", "Help"));
    EXPECT_NE (window.getMenuBarComponent(), nullptr);
    EXPECT_EQ (window.getMenuBarComponent()->getHeight(), 20);
    const juce::StringArray file { "110 Load Preset Bank...", "111 Load Preset...", "-", "120 Save Preset Bank As...",
                                   "121 Save Preset As...", "-", "125 Rename Preset...", "-", "130 Exit" };
    const juce::StringArray settingsItems { "210 Audio Settings...", "220 Midi Settings...", "-", "230 Restore Defaults" };
    const juce::StringArray help { "310 Help...", "-", "320 Product home", "330 Online manual", "340 Latest updates", "-", "360 About..." };
    EXPECT_EQ (itemsOf (window.getMenuForIndex (0, "File")), file);
    EXPECT_EQ (itemsOf (window.getMenuForIndex (1, "Settings")), settingsItems);
    EXPECT_EQ (itemsOf (window.getMenuForIndex (2, "Help")), help);
}

TEST (Standalone, MenuCommandsReachTheEditorAndTheHelpPages)
{
    TestSettings settings;
    OpenApp app (*settings.properties);
    juce::StringArray asked;
    auto& answers = vekDialogAnswers();
    answers.chooseFile = [&] (const juce::String&, const juce::File&, int flags)
    {
        asked.add ((flags & juce::FileBrowserComponent::saveMode) != 0 ? "save file" : "open file");
        return juce::File();
    };
    answers.askForText = [&] (const juce::String&, const juce::String& text) { asked.add ("name " + text); return std::make_pair (false, text); };
    answers.openUrl = [&] (const juce::String& address) { asked.add (address); };

    const juce::String home (vekProductHomeUrl);
    struct Case { int item; juce::String asked; };
    const Case cases[] = {
        { VekAppWindow::LoadBankItem, "open file" },
        { VekAppWindow::LoadProgramItem, "open file" },
        { VekAppWindow::SaveBankItem, "save file" },
        { VekAppWindow::SaveProgramItem, "save file" },
        { VekAppWindow::RenameItem, "name " + app.filter().getProgramName (app.filter().getCurrentProgram()) },
        { VekAppWindow::ProductHomeItem, home + "/v0209/" },
        { VekAppWindow::ManualItem, home + "/v0209/manual" },
    };
    for (const auto& c : cases)
    {
        asked.clear();
        app.window->menuItemSelected (c.item, 0);
        deliverMessages();
        EXPECT_EQ (asked, juce::StringArray (c.asked)) << "item " << c.item;
    }

    auto* editor = dynamic_cast<VekHarmoviaEditor*> (app.filter().getActiveEditor());
    ASSERT_NE (editor, nullptr);
    app.window->menuItemSelected (VekAppWindow::AboutItem, 2);
    deliverMessages();
    ASSERT_NE (editor->getHelpPanel()->getDialog(), nullptr);
    EXPECT_EQ (editor->getHelpPanel()->getCurrentPage(), 0);
    app.window->menuItemSelected (VekAppWindow::HelpItem, 2);
    deliverMessages();
    EXPECT_EQ (editor->getHelpPanel()->getCurrentPage(), 1);

    app.window->menuItemSelected (VekAppWindow::MidiSettingsItem, 1);
    deliverMessages();
    EXPECT_NE (dialogTitled ("Midi Settings"), nullptr);
    app.window->menuItemSelected (VekAppWindow::AudioSettingsItem, 1);
    deliverMessages();
    auto* audio = dialogTitled ("Audio Settings");
    ASSERT_NE (audio, nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioDeviceSelectorComponent*> (audio->getContentComponent()), nullptr);
    answers = {};
    // Closing the window with the dialogs open takes them along.
}

// A file that holds no bank or preset, whatever its name, is refused from the application's menus
// as from the editor's: the same error box, and the bank as it was.
TEST (Standalone, MenuLoadsOfOtherFilesShowTheErrorAndKeepTheBank)
{
    TestSettings settings;
    OpenApp app (*settings.properties);
    editTheBank (app.filter());
    struct Case { int item; const char* suffix; };
    const Case cases[] = { { VekAppWindow::LoadBankItem, ".txt" }, { VekAppWindow::LoadBankItem, ".fxb" }, { VekAppWindow::LoadProgramItem, ".fxp" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.item) + c.suffix);
        juce::TemporaryFile text (c.suffix);
        ASSERT_TRUE (text.getFile().replaceWithText ("Shopping list: milk, bread"));
        vekDialogAnswers().chooseFile = [&] (const juce::String&, const juce::File&, int) { return text.getFile(); };
        juce::MemoryBlock before, after;
        app.filter().getStateInformation (before);

        app.window->menuItemSelected (c.item, 0);
        deliverMessages();
        vekDialogAnswers() = {};

        auto* alert = openAlert();
        ASSERT_NE (alert, nullptr) << "no error box";
        EXPECT_EQ (alert->getDescription(), "Error. Could not read from the specified file.") << "title and message";
        alert->exitModalState (0);
        deliverMessages();
        app.filter().getStateInformation (after);
        EXPECT_EQ (after, before) << "the bank is untouched";
        EXPECT_EQ (app.filter().getProgramName (5), "My chords");
    }
}

TEST (Standalone, RestoreDefaultsAsksFirst)
{
    TestSettings settings;
    OpenApp app (*settings.properties);
    editTheBank (app.filter());
    app.window->storeState();

    app.window->showResetDialog();
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Warning");
    clickButton (*alert, "   No   ");
    deliverMessages();
    EXPECT_EQ (openAlert(), nullptr);
    EXPECT_EQ (app.filter().getCurrentProgram(), 5) << "No changes nothing";
    EXPECT_EQ (app.filter().getProgramName (5), "My chords");
    EXPECT_TRUE (settings.properties->containsKey ("filterState"));

    app.window->showResetDialog();
    ASSERT_NE (openAlert(), nullptr);
    clickButton (*openAlert(), "   Yes   ");
    deliverMessages();
    EXPECT_EQ (app.filter().getCurrentProgram(), 0) << "Yes brings back the factory bank";
    EXPECT_NE (app.filter().getProgramName (5), "My chords");
    EXPECT_FALSE (settings.properties->containsKey ("filterState"));
    EXPECT_NE (app.filter().getActiveEditor(), nullptr) << "the new processor's editor is shown";
}

TEST (Standalone, EveryWayOutKeepsTheBankForTheNextStart)
{
    struct Case { const char* way; std::function<void (VekAppWindow&)> leave; };
    const Case cases[] = {
        { "close button", [] (VekAppWindow& w) { w.closeButtonPressed(); } },
        { "File > Exit", [] (VekAppWindow& w) { w.menuItemSelected (VekAppWindow::ExitItem, 0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.way);
        TestSettings settings;
        {
            OpenApp app (*settings.properties);
            EXPECT_EQ (app.filter().getCurrentProgram(), 0);
            editTheBank (app.filter());
            c.leave (*app.window);
            EXPECT_EQ (app.quits, 1);
        }
        settings.reopen();
        OpenApp again (*settings.properties);
        EXPECT_EQ (again.filter().getCurrentProgram(), 5);
        EXPECT_EQ (again.filter().getProgramName (5), "My chords");
    }
}

TEST (Standalone, QuitRequestsRetryWhileDialogsCloseButNotForever)
{
    struct Case { int dialogsLeftOpenFor; int expectedAttempts; };
    for (const auto c : { Case { 0, 1 }, Case { 2, 3 }, Case { 1000, 20 } })
    {
        int attempts = 0, quits = 0;
        std::vector<std::function<void()>> pending;
        VekQuitRequest request;
        request.closeDialogs = [&] { return ++attempts <= c.dialogsLeftOpenFor; };
        request.later = [&] (std::function<void()> again) { pending.push_back (std::move (again)); };
        request.quit = [&] { ++quits; };
        request.run();
        while (! pending.empty())
        {
            auto next = std::move (pending.back());
            pending.pop_back();
            next();
        }
        EXPECT_EQ (quits, 1) << c.dialogsLeftOpenFor;
        EXPECT_EQ (attempts, c.expectedAttempts) << c.dialogsLeftOpenFor;
    }
}

TEST (Standalone, SettingsLiveInTheUsersConfigFolder)
{
    EXPECT_EQ (HarmoviaApplication::storageOptions().getDefaultFile(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/harmovia.settings"));
}
