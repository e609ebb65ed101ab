// The standalone application's window: its menus and what they reach, the reset question, the
// state kept between runs, and quitting while dialogs are open.
#include "OpenApp.h"
#include "DummyJackServer.h"
#include "JackRecorder.h"
#include "TestMain.h"
#include "app/standalone/HarmoviaApplication.h"
#include "capture/VekCaptureModule.h"
#include "instrument/VekHarmoviaModule.h"
#include "midi/VekMidiInputDeviceManager.h"
#include "midi/VekMidiInputModule.h"
#include "midi/VekMidiOutputDeviceManager.h"
#include "midi/VekMidiOutputModule.h"
#include "ui/VekHeaderPanel.h"
#include "ui/VekParamCombo.h"
#include "app/standalone/VekQuitRequest.h"
#include "ui/VekDialogs.h"
#include "ui/VekHarmoviaEditor.h"
#include "ui/VekHelpPanel.h"
#include <gtest/gtest.h>
#include <cstdlib>

namespace
{
    // Flattens a menu into strings such as "110 Load Preset Bank...", made of the item id, a space
    // and the text, with "-" for each separator. Whole menus then compare in one EXPECT_EQ, where
    // a moved separator also fails. The iterator is built without recursion, so submenus are not
    // listed.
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
        // Every modal component is checked, not only the topmost. The first alert in the manager's
        // order is returned, and other modal windows are passed over.
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
                return alert;
        return nullptr;
    }

    // Looks only at the parent's direct children and compares the button text exactly, padding
    // included. That is why callers pass "   No   " with its spaces. Only the first match is
    // clicked, and without a match the test fails but carries on.
    void clickButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button->triggerClick();
        ADD_FAILURE() << "no button " << text;
    }

    // Finds a top-level DialogWindow by its window name among the desktop's components, or returns
    // nullptr when no dialog has that title.
    juce::DialogWindow* dialogTitled (const juce::String& title)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)); dialog != nullptr && dialog->getName() == title)
                return dialog;
        return nullptr;
    }

    VekCaptureModule& captureOf (VekFilter& filter)
    {
        // The root module is cast to VekHarmoviaModule without a runtime check, so this holds only
        // for filters built with that root.
        return *static_cast<VekHarmoviaModule*> (filter.getContainer()->getRootModule())->getCaptureModule();
    }

    /** The captured chords' notes, chord by chord. */
    std::vector<std::vector<int>> capturedNotes (VekFilter& filter)
    {
        std::vector<std::vector<int>> chords;
        // Notes are copied out inside withProgression, so the progression is only read within that
        // call. The order is the progression's own, chord by chord and note by note, unsorted.
        captureOf (filter).withProgression ([&] (VekProgression& p)
        {
            for (const auto& chord : p.getChords())
            {
                chords.emplace_back();
                for (const auto& n : chord.notes)
                    chords.back().push_back (n.note);
            }
        });
        return chords;
    }

    /** A chord played a moment ago, as the capture keeps it. */
    void captureAChord (VekFilter& filter)
    {
        // One record is reused with only the note changed, giving three note-ons at velocity 90
        // for 62, 66 and 69. The system-quit-free exit test expects them back as the single chord
        // { 62, 66, 69 }.
        captureOf (filter).withProgression ([] (VekProgression& p)
        {
            VekCaptureRecord r;
            r.velocity = 90;
            for (int note : { 62, 66, 69 })
            {
                r.note = (uint8_t) note;
                p.add (r, {});
            }
        });
    }

    /** A program edit a musician would miss: another current program, renamed. */
    void editTheBank (VekFilter& filter)
    {
        // Program 5 differs from program 0, which a first start has current. So finding 5 current
        // and named "My chords" later shows that the edit was kept and not rebuilt from defaults.
        filter.setCurrentProgram (5);
        filter.changeProgramName (5, "My chords");
        // Delivers the messages the program change may have posted, so the editor and window have
        // caught up before the test goes on.
        deliverMessages();
    }
}

TEST (Standalone, MenusListTheirItems)
{
    TestSettings settings;
    OpenApp app (*settings.properties);
    auto& window = *app.window;
    // The order fixes the indexes 0, 1 and 2 that the other tests pass to menuItemSelected as the
    // top-level menu index.
    EXPECT_EQ (window.getMenuBarNames(), juce::StringArray ("File", "Settings", "Help"));
    EXPECT_NE (window.getMenuBarComponent(), nullptr);
    EXPECT_EQ (window.getMenuBarComponent()->getHeight(), 20);
    // Ids are grouped by menu: File in the 100s, Settings in the 200s, Help in the 300s.
    const juce::StringArray file { "110 Load Preset Bank...", "111 Load Preset...", "-", "120 Save Preset Bank As...",
                                   "121 Save Preset As...", "-", "125 Rename Preset...", "-", "140 Save as MIDI...", "-", "130 Exit" };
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
    // Each dialog or link a command reached for is recorded in order, so every case can check that
    // exactly one request happened and which one.
    juce::StringArray asked;
    auto& answers = vekDialogAnswers();
    // File choosers answer with an empty File, so nothing is loaded or saved. Only the mode is
    // recorded, read from the saveMode flag.
    answers.chooseFile = [&] (const juce::String&, const juce::File&, int flags)
    {
        asked.add ((flags & juce::FileBrowserComponent::saveMode) != 0 ? "save file" : "open file");
        return juce::File();
    };
    // The rename prompt is answered as cancelled (false) with the name it offered, so the program
    // name does not change.
    answers.askForText = [&] (const juce::String&, const juce::String& text) { asked.add ("name " + text); return std::make_pair (false, text); };
    answers.openUrl = [&] (const juce::String& address) { asked.add (address); };

    const juce::String home (vekProductHomeUrl);
    struct Case { int item; juce::String asked; };
    // Rename must offer the current program's name. The two web items must open pages under the
    // product home with the path segments shown.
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
        // Cleared for each case, so a command that asks twice, or asks nothing, shows up as a
        // mismatch.
        asked.clear();
        // The Help-menu links are sent with index 0 as well, so these cases rely on the command
        // being picked by its item id.
        app.window->menuItemSelected (c.item, 0);
        deliverMessages();
        EXPECT_EQ (asked, juce::StringArray (c.asked)) << "item " << c.item;
    }

    auto* editor = dynamic_cast<VekHarmoviaEditor*> (app.filter().getActiveEditor());
    ASSERT_NE (editor, nullptr);
    // About opens the help dialog on page 0, and Help then moves the same panel to page 1.
    app.window->menuItemSelected (VekAppWindow::AboutItem, 2);
    deliverMessages();
    ASSERT_NE (editor->getHelpPanel()->getDialog(), nullptr);
    EXPECT_EQ (editor->getHelpPanel()->getCurrentPage(), 0);
    app.window->menuItemSelected (VekAppWindow::HelpItem, 2);
    deliverMessages();
    EXPECT_EQ (editor->getHelpPanel()->getCurrentPage(), 1);

    // Both settings dialogs are top-level windows found by title. The audio one must hold a JUCE
    // AudioDeviceSelectorComponent as its content.
    app.window->menuItemSelected (VekAppWindow::MidiSettingsItem, 1);
    deliverMessages();
    EXPECT_NE (dialogTitled ("Midi Settings"), nullptr);
    app.window->menuItemSelected (VekAppWindow::AudioSettingsItem, 1);
    deliverMessages();
    auto* audio = dialogTitled ("Audio Settings");
    ASSERT_NE (audio, nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioDeviceSelectorComponent*> (audio->getContentComponent()), nullptr);
    // The hooks capture the local asked by reference, so they are reset before it goes out of
    // scope and later tests get fresh answers.
    answers = {};
    // Closing the window with the dialogs open takes them along.
}

// A file that holds no bank or preset, whatever its name, is refused from the application's menus
// as from the editor's: the same error box, and the bank as it was.
TEST (Standalone, MenuLoadsOfOtherFilesShowTheErrorAndKeepTheBank)
{
    TestSettings settings;
    OpenApp app (*settings.properties);
    // The edit gives the bank something to lose, so a refused file that still changed the state
    // would show in program 5.
    editTheBank (app.filter());
    struct Case { int item; const char* suffix; };
    // A text file named as a bank (.fxb) or a preset (.fxp) must be refused like one named .txt,
    // so the suffix alone decides nothing.
    const Case cases[] = { { VekAppWindow::LoadBankItem, ".txt" }, { VekAppWindow::LoadBankItem, ".fxb" }, { VekAppWindow::LoadProgramItem, ".fxp" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.item) + c.suffix);
        juce::TemporaryFile text (c.suffix);
        ASSERT_TRUE (text.getFile().replaceWithText ("Shopping list: milk, bread"));
        // The hook refers to the temporary file by reference. It is cleared right after the
        // command, before the file is removed at the end of the case.
        vekDialogAnswers().chooseFile = [&] (const juce::String&, const juce::File&, int) { return text.getFile(); };
        juce::MemoryBlock before, after;
        // The whole filter state is taken before the command, so the comparison after it covers
        // every program and not just the one named.
        app.filter().getStateInformation (before);

        app.window->menuItemSelected (c.item, 0);
        deliverMessages();
        vekDialogAnswers() = {};

        auto* alert = openAlert();
        ASSERT_NE (alert, nullptr) << "no error box";
        EXPECT_EQ (alert->getDescription(), "Error. Could not read from the specified file.") << "title and message";
        // The alert is closed by hand so that the next case's openAlert does not find this one
        // again.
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
    // Storing first puts a "filterState" entry in the settings, which the No answer must keep and
    // the Yes answer must remove.
    app.window->storeState();

    // The question is left up as a modal alert titled "Warning", and the test answers it by
    // clicking its buttons.
    app.window->showResetDialog();
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Warning");
    clickButton (*alert, "   No   ");
    deliverMessages();
    EXPECT_EQ (openAlert(), nullptr);
    // No leaves the current program, its name and the stored state as they were.
    EXPECT_EQ (app.filter().getCurrentProgram(), 5) << "No changes nothing";
    EXPECT_EQ (app.filter().getProgramName (5), "My chords");
    EXPECT_TRUE (settings.properties->containsKey ("filterState"));

    app.window->showResetDialog();
    ASSERT_NE (openAlert(), nullptr);
    clickButton (*openAlert(), "   Yes   ");
    deliverMessages();
    // Yes brings back program 0 current with factory names, drops the stored state and puts a new
    // processor with its editor in place.
    EXPECT_EQ (app.filter().getCurrentProgram(), 0) << "Yes brings back the factory bank";
    EXPECT_NE (app.filter().getProgramName (5), "My chords");
    EXPECT_FALSE (settings.properties->containsKey ("filterState"));
    EXPECT_NE (app.filter().getActiveEditor(), nullptr) << "the new processor's editor is shown";
}

namespace
{
    // The root's MIDI group modules are cast to their concrete types without a check, to reach
    // their device managers and domain reload.
    VekMidiInputGroupModule& inputsOf (OpenApp& app) { return *static_cast<VekMidiInputGroupModule*> (app.root().getMidiInputGroupModule()); }
    VekMidiOutputGroupModule& outputsOf (OpenApp& app) { return *static_cast<VekMidiOutputGroupModule*> (app.root().getMidiOutputGroupModule()); }
    // The parameter's display text is turned into a juce::String, so values compare as the panel
    // shows them.
    juce::String valueOf (VekParameter* p) { return juce::String (p->getValue()->getDisplayValue().c_str()); }
}

// "This will clear all presets and reset midi settings": the devices enabled in the MIDI settings
// and the MIDI rows of the panel go back to how a first start has them.
TEST (Standalone, RestoreDefaultsResetsTheMidiSettings)
{
    TestSettings settings;
    // Kept outside the first scope, so that the second start can be compared with the default as
    // well.
    juce::String defaultSource;
    {
        OpenApp app (*settings.properties);
        auto* input = app.root().getMidiInputModule();
        defaultSource = valueOf (input->getMidiFromDeviceParameter());
        const auto defaultChannel = valueOf (input->getMidiFromChannelParameter());
        // Devices are enabled and the domains reloaded before the parameters are set, so "Keys" is
        // on offer when the device parameter is set to it.
        inputsOf (app).getDeviceManager()->setMidiInputEnabled ("Keys", true);
        inputsOf (app).reloadMidiDeviceDomains();
        outputsOf (app).getMidiDeviceManager()->setMidiOutputEnabled ("Synth", true);
        outputsOf (app).reloadMidiDeviceDomains();
        OpenApp::set (input->getMidiFromDeviceParameter(), L"Keys");
        OpenApp::set (input->getMidiFromChannelParameter(), L"5");
        ASSERT_EQ (valueOf (input->getMidiFromDeviceParameter()), "Keys");
        // The chosen values must differ from the defaults, or the reset could pass without
        // changing anything.
        ASSERT_NE (defaultSource, "Keys");
        ASSERT_NE (defaultChannel, "5");
        // The edited settings are stored before the reset, so the reset has to undo what was saved
        // and not only what is live.
        app.window->storeState();

        app.window->showResetDialog();
        ASSERT_NE (openAlert(), nullptr);
        clickButton (*openAlert(), "   Yes   ");
        deliverMessages();
        EXPECT_FALSE (inputsOf (app).getDeviceManager()->isMidiInputEnabled ("Keys"));
        EXPECT_FALSE (outputsOf (app).getMidiDeviceManager()->isMidiOutputEnabled ("Synth"));
        // The input module is fetched again, because the reset puts a new processor in place and
        // the old pointer belongs to the one before.
        input = app.root().getMidiInputModule();
        EXPECT_EQ (valueOf (input->getMidiFromDeviceParameter()), defaultSource);
        EXPECT_EQ (valueOf (input->getMidiFromChannelParameter()), defaultChannel);
        // Stored again, so the next start reads the settings as the reset left them.
        app.window->storeState();
    }

    // And so the next start.
    settings.reopen();
    // A second start from the reopened settings must show the defaults too, not the devices
    // enabled before the reset.
    OpenApp again (*settings.properties);
    EXPECT_FALSE (inputsOf (again).getDeviceManager()->isMidiInputEnabled ("Keys"));
    EXPECT_EQ (valueOf (again.root().getMidiInputModule()->getMidiFromDeviceParameter()), defaultSource);
}

// The menu's file dialogs: a bank and a preset saved come back when loaded, with their names, the
// current program and the editor's program list.
TEST (Standalone, MenuLoadsBringBackWhatWasSaved)
{
    TestSettings settings;
    OpenApp app (*settings.properties);
    auto& filter = app.filter();
    auto* editor = dynamic_cast<VekHarmoviaEditor*> (filter.getActiveEditor());
    ASSERT_NE (editor, nullptr);
    // The header's program list is checked alongside the filter, so the editor must follow each
    // load as well.
    auto& programCombo = static_cast<VekHeaderPanel*> (editor->getHeaderPanel())->getProgramCombo()->getComboBox();
    const auto listed = [&] (int i) { return programCombo.getItemText (i); };
    juce::TemporaryFile bank (".fxb"), preset (".fxp");
    // Answers the next file dialog with the given file, runs the menu command and clears the hook
    // again. No alert may be left open afterwards, which catches a refused load.
    const auto choose = [&] (int item, const juce::File& file)
    {
        // The file is captured by value, so the hook stays valid whenever it is called.
        vekDialogAnswers().chooseFile = [file] (const juce::String&, const juce::File&, int) { return file; };
        app.window->menuItemSelected (item, 0);
        deliverMessages();
        vekDialogAnswers() = {};
        EXPECT_EQ (openAlert(), nullptr) << "no error box after item " << item;
    };

    editTheBank (filter); // program 5, "My chords", current
    // Program 6 is untouched when the bank is saved, so its original name is what the bank load
    // must bring back.
    const auto originalSix = filter.getProgramName (6);
    choose (VekAppWindow::SaveBankItem, bank.getFile());
    choose (VekAppWindow::SaveProgramItem, preset.getFile());
    ASSERT_TRUE (bank.getFile().existsAsFile());
    ASSERT_TRUE (preset.getFile().existsAsFile());

    // After the saves, programs 5 and 6 are renamed and 6 is made current. The bank load must undo
    // all three changes.
    filter.changeProgramName (5, "Changed");
    filter.changeProgramName (6, "Changed too");
    filter.setCurrentProgram (6);
    deliverMessages();
    // The bank restores its saved current program (5) and its names, and the combo must list all
    // 128 programs with the names restored.
    choose (VekAppWindow::LoadBankItem, bank.getFile());
    EXPECT_EQ (filter.getCurrentProgram(), 5);
    EXPECT_EQ (filter.getProgramName (5), "My chords");
    EXPECT_EQ (filter.getProgramName (6), originalSix);
    ASSERT_EQ (programCombo.getNumItems(), 128);
    EXPECT_EQ (listed (5), "My chords");
    EXPECT_EQ (listed (6), originalSix);
    EXPECT_EQ (programCombo.getText(), "My chords");

    // Unlike a bank, a preset goes into whichever program is current. Here that is 20, not 5 where
    // it was saved.
    filter.setCurrentProgram (20);
    deliverMessages();
    choose (VekAppWindow::LoadProgramItem, preset.getFile());
    EXPECT_EQ (filter.getCurrentProgram(), 20) << "a preset loads into the program chosen";
    EXPECT_EQ (filter.getProgramName (20), "My chords");
    EXPECT_EQ (listed (20), "My chords");
    EXPECT_EQ (programCombo.getText(), "My chords");
}

// JUCE's frame keeps the window's place and the audio device setup in the settings: the next start
// finds both. The private JACK server offers two outputs to play on, its own playback and a
// recording client's inputs: the setup chosen plays on the recorder, which a first start would not
// choose.
TEST (Standalone, TheWindowPlaceAndTheAudioSetupComeBackAfterARestart)
{
    DummyJackServer server;
    // The server's log is printed when it does not come up, since nothing after this can run
    // without it.
    ASSERT_TRUE (server.waitUntilReady()) << server.getLog();
    JackRecorder recorder (256);
    ASSERT_TRUE (recorder.isOpen());
    const juce::String chosen ("harmovia-recorder");
    TestSettings settings;
    juce::String firstChoice;
    {
        OpenApp app (*settings.properties);
        auto& devices = app.window->getDeviceManager();
        devices.setCurrentAudioDeviceType ("JACK", true);
        ASSERT_NE (devices.getCurrentAudioDevice(), nullptr) << "the application plays on the JACK server";
        ASSERT_TRUE (devices.getCurrentDeviceTypeObject()->getDeviceNames (false).contains (chosen));
        auto setup = devices.getAudioDeviceSetup();
        // The output a first start picks is remembered, so that a start without settings can be
        // checked to pick it again and not the recorder.
        firstChoice = setup.outputDeviceName;
        ASSERT_NE (firstChoice, chosen);
        setup.outputDeviceName = chosen;
        // setAudioDeviceSetup returns an error message, and an empty one means the new setup was
        // applied.
        ASSERT_EQ (devices.setAudioDeviceSetup (setup, true), juce::String());
        deliverMessages();
        app.window->setTopLeftPosition (40, 30);
        // The setup and position must be saved on the way out through the close button, which must
        // also ask the application to quit exactly once.
        app.window->closeButtonPressed();
        ASSERT_EQ (app.quits, 1);
    }
    settings.reopen();
    {
        OpenApp again (*settings.properties);
        EXPECT_EQ (again.window->getPosition(), juce::Point<int> (40, 30));
        auto& devices = again.window->getDeviceManager();
        EXPECT_EQ (devices.getCurrentAudioDeviceType(), "JACK");
        ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
        EXPECT_EQ (devices.getAudioDeviceSetup().outputDeviceName, chosen);
    }

    // Without the settings the frame centres the window and plays where JUCE chooses first.
    TestSettings fresh;
    OpenApp first (*fresh.properties);
    // Without stored settings the window does not come back at 40,30.
    EXPECT_NE (first.window->getPosition(), juce::Point<int> (40, 30));
    first.window->getDeviceManager().setCurrentAudioDeviceType ("JACK", true);
    // With fresh settings, switching to JACK lands on the first choice again, so the recorder
    // output came from the stored settings only.
    EXPECT_EQ (first.window->getDeviceManager().getAudioDeviceSetup().outputDeviceName, firstChoice);
}

namespace
{
    /** The application as JUCE starts it, over the home folder in $HOME, asked by the system to quit
        after the bank was edited. A test program is no application: JUCE's check that one is
        running is declared harmless, and the quit ends the message loop for good, so this runs
        in a child process of its own. */
    [[noreturn]] void runTheApplicationAndQuitFromTheSystem()
    {
        tolerateJuceAssertionAt ("juce_ApplicationBase.cpp:35");
        auto backend = std::make_shared<FakeMidiBackend>();
        VekMidiDeviceBackend::setDefault (backend);
        jack_set_error_function ([] (const char*) {});
        jack_set_info_function ([] (const char*) {});
        // Exit code 2 marks a run where no application window was found. The code is 0 only when
        // the edit and the quit both happened.
        int code = 2;
        {
            HarmoviaApplication application;
            application.initialise ({});
            VekAppWindow* window = nullptr;
            // The window is found by type among the top-level windows, and the last match is kept.
            for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                if (auto* w = dynamic_cast<VekAppWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                    window = w;
            if (window != nullptr)
            {
                editTheBank (*window->getFilter());
                // The quit comes through systemRequestedQuit, not through the window's close
                // button or its Exit item.
                application.systemRequestedQuit();
                code = 0;
            }
            // shutdown runs inside the scope, before the application object is destroyed and
            // before the process ends.
            application.shutdown();
        }
        // std::_Exit ends the child at once, without static destructors or atexit handlers, after
        // the quit has ended the message loop.
        std::_Exit (code);
    }
}

// A quit the system asks for keeps the bank like the window's own ways out.
TEST (Standalone, ASystemQuitKeepsTheBankForTheNextStart)
{
    // The child runs this test again from the start in a program of its own, with the parent's
    // environment: the home folder is the parent's.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // Points $HOME at a fresh folder in the parent and hands the folder to the child through
    // HARMOVIA_TEST_SYSTEM_QUIT_HOME. Both processes then use the same folder, and the user's real
    // home is never written to.
    struct Home
    {
        Home()
        {
            // Members are initialised before this body runs, so folder already holds either the
            // inherited folder or a new temporary file name. The folder is made into a directory
            // only in the parent.
            if (std::getenv (key) != nullptr)
                return; // the child
            folder.createDirectory();
            setenv (key, folder.getFullPathName().toRawUTF8(), 1);
            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }
        // The child ends inside EXPECT_EXIT through _Exit, so this runs only in the parent. It
        // puts HOME back, drops the variable and deletes the folder with the settings in it.
        ~Home()
        {
            setenv ("HOME", old.toRawUTF8(), 1);
            unsetenv (key);
            folder.deleteRecursively();
        }
        const char* const key = "HARMOVIA_TEST_SYSTEM_QUIT_HOME";
        // Read when the object is built, before the constructor body changes HOME.
        const juce::String old { std::getenv ("HOME") };
        const juce::File folder = std::getenv (key) != nullptr ? juce::File (std::getenv (key)) : juce::File::createTempFile ("home");
    } home;
    // The child must exit with code 0, meaning it found the window, edited the bank and quit.
    EXPECT_EXIT (runTheApplicationAndQuitFromTheSystem(), ::testing::ExitedWithCode (0), "");

    // The child wrote here, under the temporary home, the same relative path that storageOptions
    // gives.
    const auto file = home.folder.getChildFile (".config/harmovia.settings");
    ASSERT_TRUE (file.existsAsFile()) << "the application saved its settings";
    juce::PropertiesFile saved (file, juce::PropertiesFile::Options());
    ASSERT_TRUE (saved.containsKey ("filterState"));
    // An app started from the saved file must find program 5 current and named as the child left
    // it.
    OpenApp again (saved);
    EXPECT_EQ (again.filter().getCurrentProgram(), 5);
    EXPECT_EQ (again.filter().getProgramName (5), "My chords");
}

TEST (Standalone, EveryWayOutKeepsTheBankForTheNextStart)
{
    // Each case is one way of leaving the window. Each must save the bank and the captured chords,
    // and ask for exactly one quit.
    struct Case { const char* way; std::function<void (VekAppWindow&)> leave; };
    const Case cases[] = {
        { "close button", [] (VekAppWindow& w) { w.closeButtonPressed(); } },
        { "File > Exit", [] (VekAppWindow& w) { w.menuItemSelected (VekAppWindow::ExitItem, 0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.way);
        // Each case gets its own settings, so a state saved by one case cannot make the next one
        // pass.
        TestSettings settings;
        {
            OpenApp app (*settings.properties);
            EXPECT_EQ (app.filter().getCurrentProgram(), 0);
            editTheBank (app.filter());
            captureAChord (app.filter());
            c.leave (*app.window);
            EXPECT_EQ (app.quits, 1);
        }
        settings.reopen();
        OpenApp again (*settings.properties);
        EXPECT_EQ (again.filter().getCurrentProgram(), 5);
        EXPECT_EQ (again.filter().getProgramName (5), "My chords");
        // The captured chord is stored with the bank, so it comes back after a restart, note for
        // note.
        EXPECT_EQ (capturedNotes (again.filter()), (std::vector<std::vector<int>> { { 62, 66, 69 } })) << "the captured chords too";
    }
}

TEST (Standalone, QuitRequestsRetryWhileDialogsCloseButNotForever)
{
    // dialogsLeftOpenFor is how many calls to closeDialogs report dialogs still open by returning
    // true, and expectedAttempts is how many calls are made in all. With {2, 3}, calls 1 and 2
    // return true and call 3 returns false, then the quit. With {1000, 20}, the request stops
    // retrying after 20 calls and quits anyway.
    struct Case { int dialogsLeftOpenFor; int expectedAttempts; };
    for (const auto c : { Case { 0, 1 }, Case { 2, 3 }, Case { 1000, 20 } })
    {
        int attempts = 0, quits = 0;
        std::vector<std::function<void()>> pending;
        VekQuitRequest request;
        request.closeDialogs = [&] { return ++attempts <= c.dialogsLeftOpenFor; };
        // The retry is only queued here. The loop below runs queued retries until none is left, as
        // a message loop would.
        request.later = [&] (std::function<void()> again) { pending.push_back (std::move (again)); };
        request.quit = [&] { ++quits; };
        request.run();
        while (! pending.empty())
        {
            auto next = std::move (pending.back());
            pending.pop_back();
            next();
        }
        // Whether dialogs closed or the attempts ran out, exactly one quit happens.
        EXPECT_EQ (quits, 1) << c.dialogsLeftOpenFor;
        EXPECT_EQ (attempts, c.expectedAttempts) << c.dialogsLeftOpenFor;
    }
}

TEST (Standalone, SettingsLiveInTheUsersConfigFolder)
{
    // The settings file lives at .config/harmovia.settings under the user's home. The system-quit
    // test reads it back from that path.
    EXPECT_EQ (HarmoviaApplication::storageOptions().getDefaultFile(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/harmovia.settings"));
}
