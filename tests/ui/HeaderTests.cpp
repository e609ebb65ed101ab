// The header: transport buttons and displays, the tempo and metre fields, the file menu's
// dialogs (answered through the dialogs' test seam) and renaming a program.
#include "InstrumentFixture.h"
#include "ui/ErrorBoxes.h"
#include "ui/VekDialogs.h"
#include "ui/VekHarmoviaEditor.h"
#include "ui/VekHeaderPanel.h"
#include "ui/VekParamCombo.h"
#include "modules/VekProgramModule.h"

namespace
{
    // The instrument is declared before the editor, so it is built first and its filter exists
    // when createEditor runs.
    struct WithHeader
    {
        explicit WithHeader (bool asPlugin) : instrument (asPlugin), editor (static_cast<VekHarmoviaEditor*> (instrument.filter->createEditor())) {}
        ~WithHeader()
        {
            // The answers are cleared first, so no seam answer outlives this header into the next
            // test.
            vekDialogAnswers() = {};
            editor.reset();
        }
        VekHeaderPanel& header() { return *static_cast<VekHeaderPanel*> (editor->getHeaderPanel()); }
        void click (juce::Button& b)
        {
            // triggerClick goes through the message queue, so messages are delivered before anyone
            // looks at the result.
            b.triggerClick();
            deliverMessages();
        }
        /** Answers the next file dialogs with this file and remembers where each started. */
        void answerFilesWith (const juce::File& file)
        {
            // The file is captured by value, and each dialog appends its title and start.
            // Titles[0] and starts[1] therefore index the dialogs in the order they opened.
            vekDialogAnswers().chooseFile = [this, file] (const juce::String& title, const juce::File& start, int)
            {
                titles.add (title);
                starts.push_back (start);
                return file;
            };
        }
        Instrument instrument;
        std::unique_ptr<VekHarmoviaEditor> editor;
        juce::StringArray titles;
        std::vector<juce::File> starts;
    };
}

// The standalone starts armed. Stop disarms (or, while playing, goes back to armed); start arms
// a stopped transport and starts an armed one.
TEST (Header, TransportButtonsAndTheSongPosition)
{
    // false makes a standalone instance, which starts armed.
    WithHeader w (false);
    auto& header = w.header();
    auto& start = dynamic_cast<VekDrawableButton&> (header.getStartButton());
    auto& transport = w.instrument.transport();
    const auto run = [&] (juce::Button& button)
    {
        w.click (button);
        for (int i = 0; i < 120; ++i) // 1.2 s at 120 bpm: the beat moves on
            w.instrument.block ({});
        deliverMessages();
    };
    // For each step, the button is clicked and then the state is expected: armed, playing, start
    // flashing, start toggled on, and position still at zero.
    struct Step { juce::Button* button; bool armed, playing, flashing, on; bool zero; };
    // The steps run as follows. Stop disarms, and start arms with flashing. Start again plays, so
    // the position moves. Stop while playing goes back to armed at zero, and a last stop disarms.
    const Step steps[] = {
        { &header.getStopButton(), false, false, false, false, true },
        { &start, true, false, true, false, true },
        { &start, false, true, false, true, false },
        { &header.getStopButton(), true, false, true, false, true },
        { &header.getStopButton(), false, false, false, false, true },
    };
    int n = 0;
    for (const auto& step : steps)
    {
        SCOPED_TRACE ("step " + juce::String (n++));
        run (*step.button);
        EXPECT_EQ (transport.getIsTransportArmed(), step.armed);
        EXPECT_EQ (transport.getIsTransportPlaying(), step.playing);
        EXPECT_EQ (start.getIsFlashing(), step.flashing) << "armed: blinking";
        if (step.flashing)
        {
            // The cast to Timer reaches getTimerInterval on the button's blink timer.
            EXPECT_EQ (((juce::Timer&) start).getTimerInterval(), 500) << "on and off in turn, a change twice a second";
        }
        // A flashing button's toggle state alternates, so it is checked only when it is not
        // flashing.
        if (! step.flashing)
        {
            EXPECT_EQ (start.getToggleState(), step.on) << "playing: steadily on";
        }
        // "   0.   0" is the position text at the start; any other text means the beat has moved
        // on.
        EXPECT_EQ (header.getSongPositionLabel().getText() == "   0.   0", step.zero) << header.getSongPositionLabel().getText();
    }
}

TEST (Header, TempoAndMetreFieldsAreEditableOnlyInTheStandalone)
{
    {
        WithHeader plugin (true);
        FakePlayHead head;
        // With a fake play head set, a processed block takes the host's tempo and metre.
        // refreshSongPosition then updates the labels from it.
        plugin.instrument.filter->setPlayHead (&head);
        plugin.instrument.block ({});
        deliverMessages();
        plugin.header().refreshSongPosition();
        EXPECT_FALSE (plugin.header().getBpmLabel().isEditableOnSingleClick()) << "the host sets the tempo";
        EXPECT_FALSE (plugin.header().getTimeSignatureLabel().isEditableOnSingleClick());
        // The play head is cleared before head goes out of scope, since the filter keeps the
        // pointer.
        plugin.instrument.filter->setPlayHead (nullptr);
    }
    WithHeader w (false);
    auto& header = w.header();
    ASSERT_TRUE (header.getTimeSignatureLabel().isEditableOnSingleClick());
    auto& transport = w.instrument.transport();
    // A number alone is the beats of the bar: the beat unit stays.
    struct Case { const char* typed; int numerator, denominator; };
    // The cases run in order. "7/8" sets 7/8, "3" keeps the 8 and gives 3/8, "5/4" sets 5/4, and
    // "6" keeps the 4 and gives 6/4.
    for (const auto& c : { Case { "7/8", 7, 8 }, Case { "3", 3, 8 }, Case { "5/4", 5, 4 }, Case { "6", 6, 4 } })
    {
        header.getTimeSignatureLabel().setText (c.typed, juce::sendNotificationSync);
        deliverMessages();
        // A block is processed so the transport has taken up the typed metre before it is read.
        w.instrument.block ({});
        EXPECT_EQ (transport.getTimeSigNumerator(), c.numerator) << c.typed;
        EXPECT_EQ (transport.getTimeSigDenominator(), c.denominator) << c.typed;
    }
    header.getBpmLabel().setText ("97", juce::sendNotificationSync);
    deliverMessages();
    // The tempo is shown with two decimals, so "97" reads back as "97.00".
    EXPECT_EQ (header.getBpmLabel().getText(), "97.00");
}

TEST (Header, MenusSendTheirCommands)
{
    WithHeader w (true);
    // The helper flattens a menu into "id text" strings, with "-" for separators, so a whole menu
    // compares in one check.
    const auto itemsOf = [] (const juce::PopupMenu& menu)
    {
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (it.getItem().isSeparator ? "-" : juce::String (it.getItem().itemID) + " " + it.getItem().text);
        return items;
    };
    EXPECT_EQ (itemsOf (w.header().getFileMenu()),
               juce::StringArray ({ "110 Load Preset Bank...", "111 Load Preset...", "-", "120 Save Preset Bank As...",
                                    "121 Save Preset As...", "-", "130 Rename Preset..." }));
    EXPECT_EQ (itemsOf (w.header().getHelpMenu()),
               juce::StringArray ({ "210 Help...", "-", "220 Product home", "230 Online manual", "240 Latest updates", "-", "260 About..." }));

    RecordingSink sink;
    auto* programs = w.instrument.root().getProgramModule();
    programs->getCommandSignal()->addMessageSink (&sink);
    // Every dialog is cancelled, yet each of the four items is still expected to send its command.
    vekDialogAnswers().chooseFile = [] (const juce::String&, const juce::File&, int) { return juce::File(); }; // cancelled
    for (int id : { 110, 111, 120, 121 })
        w.header().runMenuItem (id);
    deliverMessages();
    // The sink is removed before it goes out of scope.
    programs->getCommandSignal()->removeMessageSink (&sink);
    std::vector<int> reasons;
    for (const auto& m : sink.messages)
        reasons.push_back (m.reason());
    EXPECT_EQ (reasons, (std::vector<int> { LoadBank, LoadProgram, SaveBank, SaveProgram }));
}

// Saving remembers the file; the next save starts in its folder. A failed load shows the error
// box and keeps the bank.
TEST (Header, ProgramFilesThroughTheFileDialogs)
{
    WithHeader w (true);
    auto& header = w.header();
    // An empty File means no file of that kind has been remembered.
    EXPECT_EQ (header.getLastUsedFileName (".fxp"), juce::File()) << "nothing remembered yet";

    juce::TemporaryFile saved (".fxp");
    w.answerFilesWith (saved.getFile());
    header.runMenuItem (121);
    deliverMessages();
    EXPECT_TRUE (saved.getFile().existsAsFile());
    // The dialog's title carries the file pattern.
    EXPECT_EQ (w.titles[0], "Save Preset (*.fxp)");
    header.runMenuItem (121);
    deliverMessages();
    ASSERT_EQ (w.starts.size(), 2u);
    // Only the folder is compared, since the suggested file name comes from the program name.
    EXPECT_EQ (w.starts[1].getParentDirectory(), saved.getFile().getParentDirectory()) << "the second save starts where the first wrote";

    juce::MemoryBlock bankBefore;
    w.instrument.filter->getStateInformation (bankBefore);
    juce::TemporaryFile broken (".fxb");
    // Plain text in an .fxb file makes the bank load fail.
    broken.getFile().replaceWithText ("not a bank");
    w.answerFilesWith (broken.getFile());
    header.runMenuItem (110);
    deliverMessages();
    // takeErrorBox closes the box it finds and returns its title.
    EXPECT_EQ (takeErrorBox(), "Error");
    juce::MemoryBlock bankAfter;
    w.instrument.filter->getStateInformation (bankAfter);
    // The whole state is compared byte for byte, before and after the failed load.
    EXPECT_EQ (bankAfter, bankBefore) << "nothing of the bank is lost";
    EXPECT_NE (header.getLastUsedFileName (".fxb"), broken.getFile()) << "a failed load is not remembered";

    juce::TemporaryFile bank (".fxb");
    w.answerFilesWith (bank.getFile());
    header.runMenuItem (120);
    deliverMessages();
    EXPECT_TRUE (bank.getFile().existsAsFile());
    EXPECT_EQ (header.getLastUsedFileName (".fxb"), bank.getFile());
}

// What the file menu saves it loads back: a bank brings back every name and the current program,
// a preset its program's settings and name into the program chosen now; the program list shows it.
TEST (Header, ABankAndAPresetSavedComeBackWhenLoaded)
{
    WithHeader w (true);
    auto& filter = *w.instrument.filter;
    auto& header = w.header();
    const auto programList = [&]
    {
        juce::StringArray names;
        auto& box = header.getProgramCombo()->getComboBox();
        for (int i = 0; i < box.getNumItems(); ++i)
            names.add (box.getItemText (i));
        return names;
    };
    // Program 7's name is read before it is changed, to check that the bank brings it back.
    const auto originalSeven = filter.getProgramName (7);
    // Program 3 is current and renamed when the bank and the preset are saved, so both files carry
    // it.
    filter.setCurrentProgram (3);
    filter.changeProgramName (3, "Evening set");
    deliverMessages();

    juce::TemporaryFile bank (".fxb"), preset (".fxp");
    w.answerFilesWith (bank.getFile());
    header.runMenuItem (120);
    deliverMessages();
    w.answerFilesWith (preset.getFile());
    header.runMenuItem (121);
    deliverMessages();
    ASSERT_TRUE (bank.getFile().existsAsFile());
    ASSERT_TRUE (preset.getFile().existsAsFile());

    // Names and the current program are changed after saving. Loading the bank then has to restore
    // program 3 as current and both names.
    filter.changeProgramName (3, "Changed");
    filter.changeProgramName (7, "Also changed");
    filter.setCurrentProgram (7);
    deliverMessages();
    w.answerFilesWith (bank.getFile());
    header.runMenuItem (110);
    deliverMessages();
    EXPECT_EQ (takeErrorBox(), juce::String()) << "no error";
    EXPECT_EQ (filter.getCurrentProgram(), 3);
    EXPECT_EQ (filter.getProgramName (3), "Evening set");
    EXPECT_EQ (filter.getProgramName (7), originalSeven);
    const auto list = programList();
    // The combo is expected to list all 128 programs.
    ASSERT_EQ (list.size(), 128);
    EXPECT_EQ (list[3], "Evening set");
    EXPECT_EQ (list[7], originalSeven);
    EXPECT_EQ (header.getProgramCombo()->getComboBox().getText(), "Evening set");

    // Choosing program 9 first shows that the preset lands in the current program, not the one it
    // was saved from.
    filter.setCurrentProgram (9);
    deliverMessages();
    const auto originalNine = filter.getProgramName (9);
    ASSERT_NE (originalNine, "Evening set");
    w.answerFilesWith (preset.getFile());
    header.runMenuItem (111);
    deliverMessages();
    EXPECT_EQ (takeErrorBox(), juce::String()) << "no error";
    EXPECT_EQ (filter.getCurrentProgram(), 9) << "a preset loads into the program chosen";
    EXPECT_EQ (filter.getProgramName (9), "Evening set");
    EXPECT_EQ (filter.getProgramName (3), "Evening set") << "the program it came from stays";
    EXPECT_EQ (programList()[9], "Evening set");
    EXPECT_EQ (header.getProgramCombo()->getComboBox().getText(), "Evening set");
}

// A file dialog opens in the folder last used for its kind of file, else in the home folder (never
// the working directory of whatever started the host). A save suggests the current program's name,
// as a file name; a bank saved or loaded before keeps its file's name; a load starts at the last file.
TEST (Header, FileDialogsStartInTheLastFolderWithTheNameToSave)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    struct TemporaryFolder
    {
        // createTempFile gives an unused path. It is made a directory here and deleted with its
        // contents at the end.
        TemporaryFolder() { file.createDirectory(); }
        ~TemporaryFolder() { file.deleteRecursively(); }
        const juce::File file = juce::File::createTempFile ("presets");
    } temporary;
    const auto& folder = temporary.file;
    // A real bank file is written here for the cases that remember or load it.
    ASSERT_TRUE (folder.getChildFile ("My set.fxb").replaceWithText ("a bank"));
    struct Case { const char* what; int item; juce::String remembered, programName; juce::File expected; };
    // The cases cover name, folder and fallback. A remembered folder that does not exist falls
    // back to home. "I/IV/V: blues" becomes "IIVV blues.fxp" once the slashes and the colon are
    // dropped. A first bank load starts at the home folder itself.
    const Case cases[] = {
        { "first program save", 121, {}, {}, home.getChildFile ("EDU-C Major Scale.fxp") },
        { "program save after one", 121, folder.getChildFile ("old.fxp").getFullPathName(), {}, folder.getChildFile ("EDU-C Major Scale.fxp") },
        { "folder of another machine", 121, "/no-such-folder/harmovia/old.fxp", {}, home.getChildFile ("EDU-C Major Scale.fxp") },
        { "renamed program", 121, {}, "I/IV/V: blues", home.getChildFile ("IIVV blues.fxp") },
        { "first bank save", 120, {}, {}, home.getChildFile ("EDU-C Major Scale.fxb") },
        { "bank save after a load", 120, folder.getChildFile ("My set.fxb").getFullPathName(), {}, folder.getChildFile ("My set.fxb") },
        { "first bank load", 110, {}, {}, home },
        { "bank load after one", 110, folder.getChildFile ("My set.fxb").getFullPathName(), {}, folder.getChildFile ("My set.fxb") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh header for each case keeps remembered names from carrying over.
        WithHeader w (true);
        if (c.remembered.isNotEmpty())
            w.header().setLastUsedFileName (c.remembered);
        if (c.programName.isNotEmpty())
            w.instrument.filter->changeProgramName (w.instrument.filter->getCurrentProgram(), c.programName);
        // The dialog is cancelled, since only where it starts matters here.
        w.answerFilesWith ({}); // cancelled
        w.header().runMenuItem (c.item);
        deliverMessages();
        // Each menu item opens exactly one dialog.
        ASSERT_EQ (w.starts.size(), 1u);
        EXPECT_EQ (w.starts[0].getFullPathName(), c.expected.getFullPathName());
    }
}

TEST (Header, RenamingAProgramReachesTheComboAndTheHost)
{
    WithHeader w (true);
    struct Listener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        // The flag stays set once any change reports programChanged.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { programsChanged |= details.programChanged; }
        bool programsChanged = false;
    } listener;
    w.instrument.filter->addListener (&listener);
    juce::String offered;
    // The answer records the text offered as the initial value and returns OK with the new name.
    vekDialogAnswers().askForText = [&] (const juce::String&, const juce::String& initial)
    {
        offered = initial;
        return std::pair<bool, juce::String> { true, "Night Chords" };
    };
    const int current = w.instrument.filter->getCurrentProgram();
    const auto oldName = w.instrument.filter->getProgramName (current);
    w.header().runMenuItem (130);
    deliverMessages();
    EXPECT_EQ (offered, oldName);
    EXPECT_EQ (w.instrument.filter->getProgramName (current), "Night Chords");
    EXPECT_EQ (w.header().getProgramCombo()->getComboBox().getText(), "Night Chords");
    EXPECT_TRUE (listener.programsChanged) << "the host's program list is told";

    // A false first value means cancel; the returned text must then be ignored.
    vekDialogAnswers().askForText = [] (const juce::String&, const juce::String&) { return std::pair<bool, juce::String> { false, "Ignored" }; };
    w.header().runMenuItem (130);
    deliverMessages();
    EXPECT_EQ (w.instrument.filter->getProgramName (current), "Night Chords") << "cancel keeps the name";
    // The listener is removed before it goes out of scope.
    w.instrument.filter->removeListener (&listener);
}

// The question is a window on the desktop: it closes with the editor, so a host closing the
// editor (or unloading the plug-in) never leaves one behind that would rename through a gone panel.
TEST (Header, TheRenameQuestionClosesWithTheEditor)
{
    WithHeader w (true);
    // The helper counts the AlertWindows on the desktop.
    const auto countQuestions = []
    {
        int n = 0;
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            n += dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)) != nullptr ? 1 : 0;
        return n;
    };
    const auto oldName = w.instrument.filter->getProgramName (w.instrument.filter->getCurrentProgram());
    // With no askForText answer set, a real question window opens on the desktop.
    w.header().runMenuItem (130);
    deliverMessages();
    ASSERT_EQ (countQuestions(), 1);
    // Destroying the editor while the question is open must close it without renaming.
    w.editor.reset();
    deliverMessages();
    EXPECT_EQ (countQuestions(), 0);
    EXPECT_EQ (w.instrument.filter->getProgramName (w.instrument.filter->getCurrentProgram()), oldName);
}
