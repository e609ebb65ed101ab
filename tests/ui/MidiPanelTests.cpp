// The MIDI panel and the MIDI device settings it opens: the panel's rows, the settings dialog
// opened by "Configure..." or the standalone's command (never a loop of its own), the device
// lists over the fake device backend, and the dialog's lifetime against the managers, which
// outlive it, and the editor, which may close first.
#include "InstrumentFixture.h"
#include "PictureCompare.h"
#include "midi/VekMidiInputDeviceManager.h"
#include "midi/VekMidiOutputDeviceManager.h"
#include "ui/VekDialogWindow.h"
#include "ui/VekHarmoviaEditor.h"
#include "ui/VekLookAndFeel.h"
#include "ui/VekMidiDeviceSelector.h"
#include "ui/VekMidiPanel.h"
#include "ui/VekParamCombo.h"
#include <cstring>
#include <new>

namespace
{
    struct WithMidiPanel
    {
        WithMidiPanel() : editor (static_cast<VekHarmoviaEditor*> (instrument.filter->createEditor())) {}
        ~WithMidiPanel() { editor.reset(); }

        VekMidiPanel& panel() { return *editor->getMidiPanel(); }
        // at() throws on a bad index, and the dynamic_cast to a reference throws std::bad_cast
        // when the item is not a VekParamCombo. Either way, a wrong item number fails loudly.
        VekParamCombo& combo (size_t item) { return dynamic_cast<VekParamCombo&> (*panel().getItems().at (item)); }
        VekMidiInputGroupModule& inputs() { return instrument.inputGroup(); }
        VekMidiOutputGroupModule& outputs() { return *static_cast<VekMidiOutputGroupModule*> (instrument.root().getMidiOutputGroupModule()); }
        // Null when no dialog is open, or when its content is not a device selector.
        VekMidiDeviceSelectorComponent* selector()
        {
            auto* dialog = panel().getMidiSettingsDialog();
            return dialog != nullptr ? dynamic_cast<VekMidiDeviceSelectorComponent*> (dialog->getContentComponent()) : nullptr;
        }
        /** Chooses the combo's "Configure..." entry as a person would. */
        void configure (size_t item)
        {
            auto& box = combo (item).getComboBox();
            // The entry is matched by text, so the test does not depend on the id the combo gave
            // it. sendNotificationSync runs the combo's listener at once, as a user choice would.
            for (int i = 0; i < box.getNumItems(); ++i)
                if (box.getItemText (i) == "Configure...")
                    box.setSelectedId (box.getItemId (i), juce::sendNotificationSync);
            deliverMessages();
        }
        // Texts of every entry in order, "Configure..." included, for checking which devices a
        // combo lists.
        static juce::StringArray itemsOf (VekParamCombo& c)
        {
            juce::StringArray texts;
            for (int i = 0; i < c.getComboBox().getNumItems(); ++i)
                texts.add (c.getComboBox().getItemText (i));
            return texts;
        }

        Instrument instrument;
        std::unique_ptr<VekHarmoviaEditor> editor;
    };

    /** Device managers over a fake backend with these devices, without a processor. */
    struct Devices
    {
        // backend, inputs and outputs are initialised in declaration order before this body runs.
        // The managers are therefore built while the backend holds no names, and the names reach
        // only what reads the backend afterwards.
        Devices (juce::StringArray inputNames, juce::StringArray outputNames)
        {
            backend->inputNames = std::move (inputNames);
            backend->outputNames = std::move (outputNames);
        }
        std::shared_ptr<FakeMidiBackend> backend = std::make_shared<FakeMidiBackend>();
        VekMidiInputDeviceManager inputs { backend };
        VekMidiOutputDeviceManager outputs { backend };
    };

    /** A click (or the second click of a double click) at x in a row, as the list's row passes it on. */
    void clickRow (VekMidiDeviceListBox& list, int row, int x, bool twice)
    {
        const juce::Point<float> at ((float) x, 10.0f);
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &list, &list, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), twice ? 2 : 1, false);
        if (twice)
            list.listBoxItemDoubleClicked (row, e);
        else
            list.listBoxItemClicked (row, e);
    }
}

TEST (MidiPanel, RowsFollowTheRowLayoutAndHoldTheMidiParameters)
{
    WithMidiPanel w;
    auto& panel = w.panel();
    EXPECT_EQ (panel.getPreferredHeight(), 107);
    EXPECT_EQ (panel.getHeight(), 107);
    EXPECT_EQ (panel.getTitle(), L"Midi");
    EXPECT_NE (panel.getIcon(), nullptr);

    auto& input = w.instrument.input();
    auto& output = *w.outputs().getMidiOutputModule (0);
    // Each row pairs the expected y position with the parameter its control should edit. The items
    // at y 0 and 55 are expected to be no parameter control, so the dynamic_cast below yields null
    // for them.
    struct Row { int y; VekParameter* parameter; };
    const Row rows[] = {
        { 0, nullptr }, { 8, input.getMidiFromDeviceParameter() }, { 23, input.getMidiFromChannelParameter() },
        { 38, input.getMidiFromFileParameter() }, { 55, nullptr }, { 63, output.getMidiToDeviceParameter() },
        { 78, output.getMidiToChannelParameter() },
    };
    const auto& items = panel.getItems();
    // ASSERT rather than EXPECT, because the loop indexes rows by the items' count.
    ASSERT_EQ (items.size(), std::size (rows));
    for (size_t i = 0; i < items.size(); ++i)
    {
        // Every item is expected in one column at x 42.
        EXPECT_EQ (items[i]->getBounds().getTopLeft(), juce::Point<int> (42, rows[i].y)) << "item " << i;
        auto* control = dynamic_cast<VekParamControl*> (items[i]);
        EXPECT_EQ (control != nullptr ? control->getParameter() : nullptr, rows[i].parameter) << "item " << i;
        if (rows[i].parameter != nullptr)
        {
            EXPECT_EQ (items[i]->getWidth(), 246) << "combo (45, 140), item " << i;
        }
    }
}

// Either way of asking opens one dialog; the ticks made in it reach the device lists once it closes.
TEST (MidiPanel, TheSettingsOpenFromConfigureOrTheCommandAndTheListsFollowThem)
{
    // input and output name the device to tick in each list, or null to tick none there. Items 1
    // and 5 are the combos for the device parameters, as the row table above shows.
    struct Case { const char* how; std::function<void (WithMidiPanel&)> open; const char* input; const char* output; };
    const Case cases[] = {
        { "Configure... of the input list", [] (WithMidiPanel& w) { w.configure (1); }, "Pads", nullptr },
        { "Configure... of the output list", [] (WithMidiPanel& w) { w.configure (5); }, nullptr, "Synth" },
        { "the standalone's command", [] (WithMidiPanel& w)
          {
              w.inputs().getCommandSignal()->signal (VekMessage::buildContext (FromCommand, ShowMidiSettings));
              deliverMessages();
          }, "Keys", "Synth" },
    };
    for (const auto& c : cases)
    {
        // Each case gets its own instrument and editor, so ticks made in one case cannot show up
        // in the next.
        WithMidiPanel w;
        EXPECT_EQ (w.panel().getMidiSettingsDialog(), nullptr);
        c.open (w);
        auto* dialog = dynamic_cast<VekDialogWindow*> (w.panel().getMidiSettingsDialog());
        ASSERT_NE (dialog, nullptr) << c.how;
        EXPECT_EQ (dialog->getName(), "Midi Settings");
        EXPECT_TRUE (dialog->isCurrentlyModal()) << "modal, without a loop of its own";
        EXPECT_TRUE (dialog->isUsingNativeTitleBar());
        EXPECT_FALSE (dialog->isResizable());
        EXPECT_EQ (dialog->getBackgroundColour(), juce::Colours::darkgrey);
        auto* selector = w.selector();
        ASSERT_NE (selector, nullptr);
        EXPECT_EQ (selector->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 570, 350));

        // A second request is expected to return the same window rather than open another.
        w.panel().showMidiSettingsDialog();
        EXPECT_EQ (w.panel().getMidiSettingsDialog(), dialog) << "asking again brings the same dialog forward";

        auto& inputList = selector->getInputList();
        auto& outputList = selector->getOutputList();
        // The instrument fixture is expected to offer inputs Keys and Pads and output Synth.
        EXPECT_EQ (inputList.getDeviceNames(), juce::StringArray ({ "Keys", "Pads" }));
        EXPECT_EQ (outputList.getDeviceNames(), juce::StringArray ({ "Synth" }));
        // x 5 lies inside the tick box, which ends at 26, so each click toggles its device. The
        // output list has one row, hence row 0.
        if (c.input != nullptr)
            clickRow (inputList, inputList.getDeviceNames().indexOf (c.input), 5, false);
        if (c.output != nullptr)
            clickRow (outputList, 0, 5, false);
        // escapeKeyPressed reports true when it closes the dialog. The window is gone only after
        // deliverMessages, hence the check afterwards.
        EXPECT_TRUE (dialog->escapeKeyPressed()) << "Escape closes it";
        deliverMessages();
        EXPECT_EQ (w.panel().getMidiSettingsDialog(), nullptr) << c.how;

        const auto inputItems = WithMidiPanel::itemsOf (w.combo (1));
        const auto outputItems = WithMidiPanel::itemsOf (w.combo (5));
        // Only the ticked input must appear. For example, the first case ticks Pads, so Pads is
        // listed and Keys is not.
        for (const char* device : { "Keys", "Pads" })
            EXPECT_EQ (inputItems.contains (device), c.input != nullptr && juce::String (c.input) == device) << c.how << ": " << device;
        EXPECT_EQ (outputItems.contains ("Synth"), c.output != nullptr) << c.how;
        // "Configure..." stays in the list whatever is ticked, so the dialog can always be reached
        // again.
        EXPECT_TRUE (inputItems.contains ("Configure..."));
    }
}

TEST (MidiPanel, OnlyTheTickBoxOrADoubleClickTogglesADevice)
{
    VekSharedSkin skin;
    Devices devices ({ "Keys", "Pads" }, { "Synth" });
    VekMidiDeviceSelectorComponent selector (devices.inputs, devices.outputs);
    selector.setSize (570, 350);
    auto& list = selector.getInputList();
    // Clicks at x 0 to 25 hit the tick box; the cases probe both sides of that edge, at 25 and 26.
    ASSERT_EQ (list.getTickBoxEnd(), 26) << "row height 21 and 5";

    struct Case { int x; bool twice; bool toggles; const char* what; };
    const Case cases[] = {
        { 5, false, true, "on the tick box" },
        { 25, false, true, "the tick box's last pixel" },
        { 26, false, false, "the name's first pixel" },
        { 120, false, false, "on the name" },
        { 120, true, true, "a double click on the name" },
        { 5, true, true, "a double click on the tick box" },
    };
    // Each case runs from both starting states so a toggle can be told apart from a plain set. The
    // expectation is enabledBefore != toggles; for example, false before and a toggling click
    // gives true.
    for (const bool enabledBefore : { false, true })
    {
        for (const auto& c : cases)
        {
            // Pads and the selection are reset before every case so the cases do not depend on
            // each other.
            devices.inputs.setMidiInputEnabled ("Pads", enabledBefore);
            list.deselectAllRows();
            clickRow (list, 1, c.x, c.twice);
            EXPECT_EQ (devices.inputs.isMidiInputEnabled ("Pads"), enabledBefore != c.toggles) << c.what << ", enabled before: " << enabledBefore;
            // The clicks all go to row 1 (Pads), so row 0 (Keys) must never change.
            EXPECT_FALSE (devices.inputs.isMidiInputEnabled ("Keys")) << c.what;
            // Selection is checked only for single clicks, because clickRow sends a double click
            // only through the double-click callback.
            if (! c.twice)
            {
                EXPECT_TRUE (list.isRowSelected (1)) << c.what << ": a click selects the row";
            }
        }
    }

    // Row 0 of the output list is Synth; its tick must land in the output manager.
    clickRow (selector.getOutputList(), 0, 5, false);
    EXPECT_TRUE (devices.outputs.isMidiOutputEnabled ("Synth")) << "the output list edits the output manager";
}

TEST (MidiPanel, WithoutDevicesTheListsSaySo)
{
    VekSharedSkin skin;
    Devices devices ({}, { "Synth" });
    VekMidiDeviceSelectorComponent selector (devices.inputs, devices.outputs);
    selector.setSize (570, 350);
    // With no inputs there are zero rows; the message is drawn, not added as a row.
    EXPECT_EQ (selector.getInputList().getNumRows(), 0);
    EXPECT_EQ (selector.getOutputList().getNumRows(), 1);

    // The grey text sits in the upper half of an empty list only.
    const auto greyPixels = [] (juce::Component& list, bool upperHalf)
    {
        const auto image = snapshotOf (list);
        int count = 0;
        const int top = upperHalf ? 0 : image.getHeight() / 2, bottom = upperHalf ? image.getHeight() / 2 : image.getHeight();
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                count += std::abs (p.getRed() - 128) < 24 && std::abs (p.getGreen() - 128) < 24 && std::abs (p.getBlue() - 128) < 24 ? 1 : 0;
            }
        return count;
    };
    // Over 20 grey pixels are expected above the middle of the empty input list and none below it.
    // The output list, which holds Synth, is expected to show none.
    EXPECT_GT (greyPixels (selector.getInputList(), true), 20) << "(no midi inputs available)";
    EXPECT_EQ (greyPixels (selector.getInputList(), false), 0);
    EXPECT_EQ (greyPixels (selector.getOutputList(), true), 0) << "a list with a device shows no empty text";
}

// The managers belong to the processor and outlive every selector. The selector is built in
// storage the test wipes after destroying it: a manager still calling it would crash at once,
// without a sanitizer.
TEST (MidiPanel, ASelectorThatIsGoneHearsNoMoreChanges)
{
    Devices devices ({ "Keys" }, { "Synth" });
    // Raw storage, aligned and sized for one selector, so the test decides what the memory holds
    // after the selector's life ends.
    alignas (VekMidiDeviceSelectorComponent) unsigned char storage[sizeof (VekMidiDeviceSelectorComponent)];
    auto* selector = new (storage) VekMidiDeviceSelectorComponent (devices.inputs, devices.outputs);
    // The destructor ends the selector's life while the storage stays. Zeroing the storage means
    // any call still reaching it reads zeros rather than a selector that happens to look intact.
    selector->~VekMidiDeviceSelectorComponent();
    std::memset (storage, 0, sizeof (storage));

    // Both kinds of notice, change messages and enable changes, go out after the selector is gone.
    // The test passes by reaching SUCCEED without crashing.
    devices.inputs.sendSynchronousChangeMessage();
    devices.outputs.sendSynchronousChangeMessage();
    devices.inputs.setMidiInputEnabled ("Keys", true);
    devices.outputs.setMidiOutputEnabled ("Synth", true);
    deliverMessages();
    SUCCEED();
}

TEST (MidiPanel, ADialogClosedBeforeADeviceChangeIsNotCalled)
{
    WithMidiPanel w;
    w.panel().showMidiSettingsDialog();
    auto* selector = w.selector();
    ASSERT_NE (selector, nullptr);
    // Row 0 is Keys, so this ticks Keys.
    clickRow (selector->getInputList(), 0, 5, false);
    deliverMessages();
    // The close button is a second way of closing, beside the Escape key used above.
    w.panel().getMidiSettingsDialog()->closeButtonPressed();
    deliverMessages();
    ASSERT_EQ (w.panel().getMidiSettingsDialog(), nullptr);
    auto inputItems = WithMidiPanel::itemsOf (w.combo (1));
    EXPECT_TRUE (inputItems.contains ("Keys")) << "the device ticked in the dialog is listed when it closes";
    EXPECT_FALSE (inputItems.contains ("Pads"));

    // Changes made elsewhere (a state loaded) reach no closed dialog; the next one shows them.
    auto& manager = *w.inputs().getDeviceManager();
    // These changes are made while no dialog is open. The combos are checked only after a later
    // dialog closes.
    manager.setMidiInputEnabled ("Pads", true);
    manager.setMidiInputEnabled ("Keys", false);
    w.outputs().getMidiDeviceManager()->setMidiOutputEnabled ("Synth", true);
    deliverMessages();
    EXPECT_EQ (w.panel().getMidiSettingsDialog(), nullptr) << "nothing brought the dialog back";

    // Opening and closing a fresh dialog is expected to bring the combos in line with the
    // managers: Pads in, Keys out, and Synth in the output combo.
    w.panel().showMidiSettingsDialog();
    ASSERT_NE (w.selector(), nullptr);
    w.panel().getMidiSettingsDialog()->closeButtonPressed();
    deliverMessages();
    inputItems = WithMidiPanel::itemsOf (w.combo (1));
    EXPECT_TRUE (inputItems.contains ("Pads"));
    EXPECT_FALSE (inputItems.contains ("Keys"));
    EXPECT_TRUE (WithMidiPanel::itemsOf (w.combo (5)).contains ("Synth"));
}

// The editor may close (the host closes its window) while the dialog is open: the dialog goes
// with it, the device lists still learn what was enabled, and no subscription stays behind.
TEST (MidiPanel, ClosingTheEditorTakesTheOpenDialogAlong)
{
    Instrument instrument;
    auto& inputs = instrument.inputGroup();
    auto* fromDevice = inputs.getMidiInputDomainSet()->getMidiFromDeviceDomain();
    auto* commands = inputs.getCommandSignal();
    // Sink counts are taken before the editor exists, so after it is destroyed the test can check
    // that it left no subscription behind.
    const int domainSinks = fromDevice->getNumMessageSinks(), commandSinks = commands->getNumMessageSinks();

    std::unique_ptr<VekHarmoviaEditor> editor (static_cast<VekHarmoviaEditor*> (instrument.filter->createEditor()));
    editor->getMidiPanel()->showMidiSettingsDialog();
    // The SafePointer turns null when the window is deleted, so the check after editor.reset()
    // needs no freed memory.
    juce::Component::SafePointer<juce::DialogWindow> dialog (editor->getMidiPanel()->getMidiSettingsDialog());
    ASSERT_NE (dialog, nullptr);
    auto* selector = dynamic_cast<VekMidiDeviceSelectorComponent*> (dialog->getContentComponent());
    ASSERT_NE (selector, nullptr);
    // Ticks Keys, row 0, while the dialog is open, just before the editor closes.
    clickRow (selector->getInputList(), 0, 5, false);

    editor.reset();
    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (fromDevice->getNumMessageSinks(), domainSinks);
    EXPECT_EQ (commands->getNumMessageSinks(), commandSinks);
    // Enabling Pads and sending the show-settings command after the editor is gone must reach no
    // destroyed listener.
    inputs.getDeviceManager()->setMidiInputEnabled ("Pads", true);
    commands->signal (VekMessage::buildContext (FromCommand, ShowMidiSettings));
    deliverMessages();

    std::vector<std::wstring> listed;
    {
        // Display values are copied out under the domain's lock, and the search runs after the
        // lock is released.
        const juce::ScopedLock sl (fromDevice->getLock());
        for (auto* value : fromDevice->getValues())
            listed.push_back (value->getDisplayValue());
    }
    EXPECT_NE (std::find (listed.begin(), listed.end(), L"Keys"), listed.end()) << "enabled in the dialog the editor closed";
}

// The dialog window under every dialog, with what the application's audio settings ask of it:
// any flags, owned or borrowed content, and the modal result.
TEST (Dialogs, AWindowShowsAsAskedAndReturnsAtOnce)
{
    struct Case { bool escapeCloses, resizable, cornerResizer, owned; };
    // The three cases: Escape closes, resizable, content owned by the window. No flags, content
    // borrowed. Escape closes, resizable with a corner resizer, content borrowed.
    const Case cases[] = { { true, true, false, true }, { false, false, false, false }, { true, true, true, false } };
    for (const auto& c : cases)
    {
        auto* content = new juce::Component();
        content->setSize (500, 320);
        juce::Component::SafePointer<juce::Component> contentAlive (content);
        // kept deletes borrowed content at the end of the iteration. Owned content is the window's
        // to delete, so kept holds null.
        std::unique_ptr<juce::Component> kept (c.owned ? nullptr : content);
        int result = -1;
        juce::Component::SafePointer<VekDialogWindow> window (
            VekDialogWindow::showModalDialogAsync ("Audio Settings", content, c.owned, nullptr, juce::Colours::darkgrey, c.escapeCloses,
                                                   c.resizable, c.cornerResizer, [&] (int r) { result = r; }));
        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (window->isCurrentlyModal());
        EXPECT_TRUE (window->isUsingNativeTitleBar());
        EXPECT_EQ (window->isResizable(), c.resizable);
        bool hasCorner = false;
        for (auto* child : window->getChildren())
            hasCorner = hasCorner || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr;
        EXPECT_EQ (hasCorner, c.cornerResizer);
        // When Escape is allowed, this call closes the window, and the callback is expected to get
        // 0.
        EXPECT_EQ (window->escapeKeyPressed(), c.escapeCloses);
        EXPECT_EQ (result, -1);
        // A window already closed by Escape may be null or hidden, so exitModalState(7) goes only
        // to one still showing. For example, the second case ends with result 7, and the others
        // with 0.
        if (window != nullptr && window->isVisible())
            window->exitModalState (7);
        deliverMessages();
        EXPECT_EQ (window, nullptr) << "closed windows delete themselves";
        EXPECT_EQ (result, c.escapeCloses ? 0 : 7);
        // The content survives only when it was borrowed; owned content goes with its window.
        EXPECT_EQ (contentAlive != nullptr, ! c.owned);
    }
}

TEST (Pictures, TheMidiSettings)
{
    VekSharedSkin skin;
    // Three inputs with Pads enabled, row 0 selected and no outputs, so one picture shows a ticked
    // row, a selected row and an empty output list.
    Devices devices ({ "Keys", "Pads", "Launchpad Mini MIDI 1" }, {});
    devices.inputs.setMidiInputEnabled ("Pads", true);
    VekMidiDeviceSelectorComponent selector (devices.inputs, devices.outputs);
    selector.setSize (570, 350);
    selector.getInputList().selectRow (0);
    EXPECT_TRUE (matchesReference (snapshotOf (selector), "midi-settings"));
}
