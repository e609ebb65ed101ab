/*
 * Builds the standalone main window on JUCE's standalone frame and gives it a File, Settings and
 * Help menu bar drawn from three static entry tables. menuOf turns a table into a popup menu.
 * menuItemSelected handles the window's own items first, then finds the id with findEntry and
 * signals the entry's reason to that module in the processor's container. The window also shows
 * the reset and audio settings dialogs and stores the processor state before quitting.
 */
#include "VekAppWindow.h"
#include "plugin/VekFilter.h"
#include "instrument/VekHarmoviaModule.h"
#include "modules/VekModuleContainer.h"
#include "ui/VekDialogWindow.h"
#include "ui/VekHarmoviaEditor.h"
#include "views/VekProgressionStrip.h"

namespace
{
    // The modules whose command signals the menus use (the instrument's own ids).
    constexpr int programModuleId = VekHarmoviaModule::ProgramModuleId;
    constexpr int midiInputGroupModuleId = VekHarmoviaModule::MidiInputGroupId;
    constexpr int helpModuleId = VekHarmoviaModule::HelpModuleId;

    /** One menu entry: a separator when id is 0; a command for a module, or an action of the
        window (moduleId 0). */
    struct MenuEntry
    {
        // The menu item id is one of VekAppWindow::MenuItem, or 0 for a separator row.
        int id;
        const char* text;
        // This is the module whose command signal receives reason, or 0 when the window handles
        // the item itself.
        int moduleId;
        VekReason reason;
        // Whether text goes through TRANS; the three link entries show their text as written.
        bool translated;
    };

    const MenuEntry fileMenu[] = {
        { VekAppWindow::LoadBankItem, "Load Preset Bank...", programModuleId, LoadBank, true },
        { VekAppWindow::LoadProgramItem, "Load Preset...", programModuleId, LoadProgram, true },
        { 0, nullptr, 0, ReasonNone, false },
        { VekAppWindow::SaveBankItem, "Save Preset Bank As...", programModuleId, SaveBank, true },
        { VekAppWindow::SaveProgramItem, "Save Preset As...", programModuleId, SaveProgram, true },
        { 0, nullptr, 0, ReasonNone, false },
        { VekAppWindow::RenameItem, "Rename Preset...", programModuleId, RenameProgram, true },
        { 0, nullptr, 0, ReasonNone, false },
        { VekAppWindow::SaveMidiItem, "Save as MIDI...", 0, ReasonNone, true },
        { 0, nullptr, 0, ReasonNone, false },
        { VekAppWindow::ExitItem, "Exit", 0, ReasonNone, true },
    };
    const MenuEntry settingsMenu[] = {
        { VekAppWindow::AudioSettingsItem, "Audio Settings...", 0, ReasonNone, true },
        { VekAppWindow::MidiSettingsItem, "Midi Settings...", midiInputGroupModuleId, ShowMidiSettings, true },
        { 0, nullptr, 0, ReasonNone, false },
        { VekAppWindow::RestoreDefaultsItem, "Restore Defaults", 0, ReasonNone, true },
    };
    const MenuEntry helpMenu[] = {
        { VekAppWindow::HelpItem, "Help...", helpModuleId, ShowHelp, true },
        { 0, nullptr, 0, ReasonNone, false },
        { VekAppWindow::ProductHomeItem, "Product home", helpModuleId, OpenProductHome, false },
        { VekAppWindow::ManualItem, "Online manual", helpModuleId, OpenManual, false },
        { VekAppWindow::UpdatesItem, "Latest updates", helpModuleId, OpenUpdates, false },
        { 0, nullptr, 0, ReasonNone, false },
        { VekAppWindow::AboutItem, "About...", helpModuleId, ShowAbout, true },
    };

    // Builds the menu in table order. With no isEnabled every item is enabled; otherwise each item
    // asks it with its own id.
    template <size_t n>
    juce::PopupMenu menuOf (const MenuEntry (&entries)[n], const std::function<bool (int)>& isEnabled = {})
    {
        juce::PopupMenu menu;
        for (const auto& e : entries)
        {
            if (e.id == 0)
                menu.addSeparator();
            else
                menu.addItem (e.id, e.translated ? TRANS (e.text) : juce::String (e.text), ! isEnabled || isEnabled (e.id));
        }
        return menu;
    }

    const MenuEntry* findEntry (int id)
    {
        const MenuEntry* found = nullptr;
        const auto search = [&] (const auto& entries)
        {
            for (const auto& e : entries)
                if (e.id != 0 && e.id == id)
                    found = &e;
        };
        search (fileMenu);
        search (settingsMenu);
        search (helpMenu);
        return found;
    }
}

// Offers the frame a single channel layout, no inputs and two outputs.
VekAppWindow::VekAppWindow (const juce::String& title, juce::Colour background, juce::PropertySet* settings,
                            std::function<void()> quit)
    : juce::StandaloneFilterWindow (title, background, settings, false, {}, nullptr,
                                    juce::Array<PluginInOuts> { PluginInOuts { 0, 2 } }, false),
      quitApplication (std::move (quit))
{
    setUsingNativeTitleBar (true);
    setMenuBar (this, 20);
}

VekAppWindow::~VekAppWindow()
{
    // The audio settings edit the device manager this window owns.
    delete audioSettingsDialog.getComponent();
    // The OpenGL context and the menu bar model both refer to this window, so they are released
    // before it goes.
    openGLContext.detach();
    setMenuBar (nullptr);
}

// Returns nullptr when the frame holds no processor or a processor of another type.
VekFilter* VekAppWindow::getFilter() const { return dynamic_cast<VekFilter*> (getAudioProcessor()); }

juce::StringArray VekAppWindow::getMenuBarNames() { return { "File", "Settings", "Help" }; }

juce::PopupMenu VekAppWindow::getMenuForIndex (int menuIndex, const juce::String&)
{
    switch (menuIndex)
    {
        case 0: return menuOf (fileMenu, [this] (int id)
                {
                    // Like the strip's button: there is something to save once a chord was played.
                    auto* strip = progressionStrip();
                    // Every item but Save as MIDI is enabled; that one needs an open editor whose
                    // strip has at least one box.
                    return id != SaveMidiItem || (strip != nullptr && ! strip->getBoxes().empty());
                });
        case 1: return menuOf (settingsMenu);
        case 2: return menuOf (helpMenu);
        default: return {};
    }
}

void VekAppWindow::menuItemSelected (int itemId, int)
{
    // Items the window handles itself are checked before the table lookup. Save as MIDI does
    // nothing when no editor is open.
    if (itemId == ExitItem)
        return quitWithState();
    if (itemId == AudioSettingsItem)
        return showAudioSettingsDialog();
    if (itemId == RestoreDefaultsItem)
        return showResetDialog();
    if (itemId == SaveMidiItem)
    {
        if (auto* strip = progressionStrip())
            strip->showSaveDialog();
        return;
    }
    // Table entries with a module id become commands; anything else, an unknown id included, only
    // refreshes the menus.
    if (const auto* entry = findEntry (itemId); entry != nullptr && entry->moduleId != 0)
        return sendCommand (entry->moduleId, entry->reason);
    menuItemsChanged();
}

// The receivers (the editor's panels, the help module) carry the command out; the window only
// sends it, like the editor's own menus.
void VekAppWindow::sendCommand (int moduleId, VekReason reason) const
{
    // Nothing is sent without a VekFilter or its container, and a module without a command signal
    // is passed over.
    auto* filter = getFilter();
    if (filter == nullptr || filter->getContainer() == nullptr)
        return;
    if (auto* module = filter->getContainer()->getModule (moduleId))
        if (auto* signal = module->getCommandSignal())
            signal->signal (VekMessage::buildContext (FromCommand, reason));
}

VekProgressionStrip* VekAppWindow::progressionStrip() const
{
    auto* processor = getAudioProcessor();
    // Only a VekHarmoviaEditor has a strip, so any other editor, or none, yields nullptr.
    auto* editor = processor != nullptr ? dynamic_cast<VekHarmoviaEditor*> (processor->getActiveEditor()) : nullptr;
    return editor != nullptr ? editor->getProgressionStrip() : nullptr;
}

void VekAppWindow::storeState() { pluginHolder->savePluginState(); }

// Every way out keeps the musician's bank: the close button and "Exit" both store it.
void VekAppWindow::quitWithState()
{
    storeState();
    if (quitApplication)
        quitApplication();
}

void VekAppWindow::closeButtonPressed() { quitWithState(); }

void VekAppWindow::showResetDialog()
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle ("Warning")
                       .withMessage ("This will clear all presets and reset midi settings. Are you sure? ")
                       .withButton ("   Yes   ")
                       .withButton ("   No   ")
                       .withAssociatedComponent (this);
    // The dialog is asynchronous, so the callback checks that the window still exists before
    // resetting.
    juce::Component::SafePointer<VekAppWindow> self (this);
    juce::AlertWindow::showAsync (options, [self] (int result)
    {
        // Result 1 is the first button, Yes; any other result does nothing.
        if (self != nullptr && result == 1)
            self->resetToDefaultState();
    });
}

void VekAppWindow::showAudioSettingsDialog()
{
    auto* processor = getAudioProcessor();
    if (processor == nullptr)
        return;
    // At most one audio settings dialog is open: a second request brings the open one to the
    // front.
    if (audioSettingsDialog != nullptr)
        return audioSettingsDialog->toFront (true);

    const int inputs = processor->getTotalNumInputChannels(), outputs = processor->getTotalNumOutputChannels();
    // Input and output channel ranges are fixed to the processor's own totals, so the selector
    // offers no other count.
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent> (getDeviceManager(), inputs, inputs, outputs, outputs,
                                                                          false, false, false, true);
    selector->setSize (500, 320);
    // The window keeps only a SafePointer to the dialog, which turns null once the dialog is
    // deleted and lets the next request open a new one.
    audioSettingsDialog = VekDialogWindow::showModalDialogAsync ("Audio Settings", selector.release(), true, processor->getActiveEditor(),
                                                                 juce::Colours::darkgrey, true, true, false);
}

void VekAppWindow::setUsingOpenGLRenderer (bool use)
{
    // It attaches only when not already attached, while turning it off detaches in either case.
    if (use && ! openGLContext.isAttached())
        openGLContext.attachTo (*this);
    else if (! use)
        openGLContext.detach();
}
