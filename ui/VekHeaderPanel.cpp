/*
 * Runs the editor's header. Two command tables drive both the file and help menus and runMenuItem.
 * A chosen item sends its reason on the program or help module's command signal. The program
 * module's command signal comes back through messageSinkCallback, which opens the file or rename
 * dialogs. The same callback refreshes the transport buttons and the tempo, metre and position
 * fields from the transport module's signal and parameters. Edits typed into those fields are
 * written back to the transport parameters. Every asynchronous callback holds a weak reference,
 * which the destructor clears first so late callbacks find no panel.
 */
#include "VekHeaderPanel.h"
#include "VekCachedDrawables.h"
#include "VekDialogs.h"
#include "VekEditor.h"
#include "plugin/VekFilter.h"
#include "VekParamCombo.h"
#include "instrument/VekHarmoviaModule.h"
#include "modules/VekModuleContainer.h"
#include "base/VekUtilities.h"
#include "midi/VekTransportModule.h"
#include "modules/VekProgramModule.h"
#include "VekResourcesTransport.h"

namespace
{
    // The id getHelpModule asks the container for; help menu commands are signalled to this
    // module.
    constexpr int helpModuleId = 9000;

    // One menu entry: the item id the menu returns, its label, and the reason sendCommand signals
    // when the item is run.
    struct MenuCommand
    {
        int id;
        const char* text;
        VekReason reason;
    };

    // Zero ids stand for separators.
    const MenuCommand fileCommands[] = {
        { 110, "Load Preset Bank...", LoadBank }, { 111, "Load Preset...", LoadProgram }, { 0, nullptr, ReasonNone },
        { 120, "Save Preset Bank As...", SaveBank }, { 121, "Save Preset As...", SaveProgram }, { 0, nullptr, ReasonNone },
        { 130, "Rename Preset...", RenameProgram },
    };
    // Item ids must not repeat across both tables, because runMenuItem searches both tables with
    // the same id.
    const MenuCommand helpCommands[] = {
        { 210, "Help...", ShowHelp }, { 0, nullptr, ReasonNone },
        { 220, "Product home", OpenProductHome }, { 230, "Online manual", OpenManual }, { 240, "Latest updates", OpenUpdates },
        { 0, nullptr, ReasonNone }, { 260, "About...", ShowAbout },
    };

    // Zero-id entries become separators. With translate set, each label goes through TRANS; the
    // file menu passes true and the help menu false.
    juce::PopupMenu menuOf (const MenuCommand* commands, size_t count, bool translate)
    {
        juce::PopupMenu menu;
        for (size_t i = 0; i < count; ++i)
        {
            if (commands[i].id == 0)
                menu.addSeparator();
            else
                menu.addItem (commands[i].id, translate ? TRANS (commands[i].text) : juce::String (commands[i].text));
        }
        return menu;
    }

    VekModule* moduleOf (const VekPanel& panel, int id)
    {
        auto* container = panel.getContainer();
        return container != nullptr ? container->getModule (id) : nullptr;
    }

    // The parameter's current value is read under the parameter's own lock.
    VekValue* valueOf (VekParameter* parameter)
    {
        const juce::ScopedLock sl (parameter->getLock());
        return parameter->getValue();
    }
}

// Without a program module no combo is created, and programCombo stays null. getPreferredHeight
// and resized handle that case.
VekHeaderPanel::VekHeaderPanel (VekEditor* e) : VekPanel (e, L"Header", {}, 200, 43)
{
    if (auto* program = getProgramModule())
    {
        programCombo = new VekParamCombo (e, 0, 0);
        programCombo->setParameter (program->getProgramParameter());
        addAndMakeVisible (programCombo);
    }

    const auto picture = [] (const char* name) -> std::shared_ptr<juce::Drawable>
    {
        return getDrawableResource (VekResourcesTransport::transport_zip, VekResourcesTransport::transport_zipSize, name);
    };
    stopImage = picture ("stop.svg");
    startImage = picture ("start.svg");
    infoImage = picture ("info.svg");
    diskImage = picture ("disk.svg");

    const auto button = [this] (const char* name, const std::shared_ptr<juce::Drawable>& image, const char* toolTip)
    {
        auto* b = new VekDrawableButton (name, juce::DrawableButton::ImageOnButtonBackground);
        if (image != nullptr)
            b->setImages (image.get());
        b->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        // The buttons fire on mouse down, so file and help open their menus as the button is
        // pressed.
        b->setTriggeredOnMouseDown (true);
        b->setTooltip (toolTip);
        b->addListener (this);
        addAndMakeVisible (b);
        return b;
    };
    stopButton = button ("stopButton", stopImage, "Stop transport");
    startButton = button ("startButton", startImage, "Arm transport, or if armed, start transport");
    fileButton = button ("fileButton", diskImage, "");
    helpButton = button ("helpButton", infoImage, "");

    auto& skin = getLookAndFeel();
    const auto label = [&] (const char* name, const char* text, const char* toolTip, bool listened)
    {
        auto* l = new VekLabel (name, text);
        l->setColour (juce::Label::backgroundColourId, skin.findColour (juce::ComboBox::backgroundColourId));
        l->setColour (juce::Label::outlineColourId, skin.findColour (juce::ComboBox::outlineColourId));
        l->setColour (juce::Label::textColourId, skin.findColour (juce::ComboBox::textColourId));
        l->setColour (juce::Label::textWhenEditingColourId, skin.findColour (juce::ComboBox::textColourId));
        l->setJustificationType (juce::Justification::centred);
        l->setTooltip (toolTip);
        // Only the three display fields are listened to; the destructor removes the listener from
        // exactly those three.
        if (listened)
            l->addListener (this);
        addAndMakeVisible (l);
        return l;
    };
    bpmLabel = label ("bpmLabel", "?", "Beats per minute. Editable in standalone version.", true);
    timeSignatureLabel = label ("timeSignatureLabel", "?/?", "Time signature. Editable in standalone version.", true);
    songPositionLabel = label ("songPositionLabel", "?.  ?", "Song position in bars.beats", true);
    indicatorLabel = label ("indicatorLabel", "", "", false);

    // The panel subscribes to the transport and program modules with addMessageSinkDeep. The
    // destructor removes the same subscriptions with the same flag.
    if (auto* transport = getTransportModule())
        transport->addMessageSinkDeep (this, false);
    if (auto* program = getProgramModule())
        program->addMessageSinkDeep (this, false);
    // The initial refresh replaces the "?" placeholders whenever a transport module exists.
    refreshSongPosition();
    refreshTransport();
}

VekHeaderPanel::~VekHeaderPanel()
{
    // Clearing the master first makes every pending menu, chooser or rename callback see a null
    // `self` and return.
    masterReference.clear();
    // The question lives on the desktop; it must not outlive the editor (nor the library).
    delete renameDialog.getComponent();
    for (auto* l : { bpmLabel, timeSignatureLabel, songPositionLabel })
        l->removeListener (this);
    if (auto* transport = getTransportModule())
        transport->removeMessageSinkDeep (this, false);
    if (auto* program = getProgramModule())
        program->removeMessageSinkDeep (this, false);
}

VekTransportModule* VekHeaderPanel::getTransportModule() const
{
    return dynamic_cast<VekTransportModule*> (moduleOf (*this, VekHarmoviaModule::TransportModuleId));
}

VekProgramModule* VekHeaderPanel::getProgramModule() const
{
    return dynamic_cast<VekProgramModule*> (moduleOf (*this, VekHarmoviaModule::ProgramModuleId));
}

VekModule* VekHeaderPanel::getHelpModule() const { return moduleOf (*this, helpModuleId); }

int VekHeaderPanel::getPreferredHeight()
{
    // The header is the combo's height plus 10, or just 10 when there is no program combo.
    return (programCombo != nullptr ? programCombo->getPreferredHeight() : 0) + 10;
}

void VekHeaderPanel::resized()
{
    // Without a combo, the buttons and fields use a 19 px row height.
    const int h = programCombo != nullptr ? programCombo->getPreferredHeight() : 19;
    // The combo starts at x −20, so it overhangs the panel's left edge. The row then runs from x
    // 240: stop at 240, start at 266, BPM 292–337, metre 338–383, position 384–439. The indicator
    // is a 3 px dot inset inside the position field.
    juce::Rectangle<int> combo (-20, 5, 250, h);
    if (programCombo != nullptr)
        programCombo->setBounds (combo);
    stopButton->setBounds (combo.getRight() + 10, combo.getY(), 26, h);
    startButton->setBounds (stopButton->getRight(), combo.getY(), 26, h);
    bpmLabel->setBounds (startButton->getRight(), combo.getY() + 1, 45, h - 2);
    timeSignatureLabel->setBounds (bpmLabel->getRight() + 1, bpmLabel->getY(), 45, h - 2);
    songPositionLabel->setBounds (timeSignatureLabel->getRight() + 1, bpmLabel->getY(), 55, h - 2);
    indicatorLabel->setBounds (songPositionLabel->getRight() - 5, songPositionLabel->getY() + 5, 3, 3);
    helpButton->setBounds (getWidth() - 40, 5, 30, h);
    // The file button sits 29 px left of the help button but is 30 px wide, so the two overlap by
    // one pixel.
    fileButton->setBounds (helpButton->getX() - 29, 5, 30, h);
}

void VekHeaderPanel::paint (juce::Graphics& g)
{
    VekPanel::paint (g);
    // The three display fields sit on one plate, square on the left, round on the right.
    const auto plate = bpmLabel->getBounds().toFloat();
    juce::Path path;
    // The 5 px square strip covers the rounded rectangle's left corners, which keeps that side
    // square. The rounded part runs 5 px past the position field's right edge.
    path.addRectangle (plate.getX(), plate.getY() - 1.0f, 5.0f, plate.getHeight() + 2.0f);
    path.addRoundedRectangle (plate.getX(), plate.getY() - 1.0f, (float) songPositionLabel->getRight() - plate.getX() + 5.0f,
                              plate.getHeight() + 2.0f, 6.0f);
    g.setColour (findColour (juce::ComboBox::backgroundColourId));
    g.fillPath (path);
}

// ---- transport -----------------------------------------------------------------------------

void VekHeaderPanel::refreshTransport()
{
    // Without a transport module the buttons are left as they are. transportState is matched by
    // identity against the state domain's armed and playing values.
    auto* transport = getTransportModule();
    if (transport == nullptr)
        return;
    transportState = valueOf (transport->getTransportSignal());
    auto* states = static_cast<VekTransportStateDomain*> (transport->getTransportDomainSet()->getDomain (VekTransportDomainSet::TransportState));
    // While armed, the start button flashes, and its toggle state is left untouched until another
    // state arrives.
    if (transportState == states->getArmed())
    {
        startButton->setIsFlashing (true, 500);
        return;
    }
    startButton->setIsFlashing (false);
    startButton->setToggleState (transportState == states->getPlaying(), juce::dontSendNotification);
}

void VekHeaderPanel::refreshSongPosition()
{
    // Without a transport module the fields keep their current text.
    auto* transport = getTransportModule();
    if (transport == nullptr)
        return;
    VekTransportModule::PositionInfo info;
    // These defaults are set first, so the fields show 120 and 4/4 wherever getCurrentSongPosition
    // leaves them untouched.
    info.bpm = 120.0;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    int bar = 0, beat = 0;
    bool followsHost = false;
    transport->getCurrentSongPosition (info, bar, beat, followsHost);

    // "%.02f" turns 120 into "120.00". Text is only replaced when it differs, which skips
    // redundant updates.
    const auto tempo = juce::String::formatted ("%.02f", info.bpm);
    if (bpmLabel->getText() != tempo)
        bpmLabel->setText (tempo, juce::dontSendNotification);
    const auto metre = juce::String::formatted ("%d/%d", info.timeSigNumerator, info.timeSigDenominator);
    if (timeSignatureLabel->getText() != metre)
        timeSignatureLabel->setText (metre, juce::dontSendNotification);
    // Bar and beat are shown 1-based in 4-wide fields: bar 0, beat 2 shows "   1.   3". While
    // stopped, the zeros keep that same width.
    songPositionLabel->setText (transport->getIsTransportPlaying() ? juce::String::formatted ("%4d.%4d", bar + 1, beat + 1)
                                                                   : juce::String ("   0.   0"),
                                juce::dontSendNotification);
    // Tempo and metre become editable on a single click only when the song position does not
    // follow the host.
    for (auto* l : { bpmLabel, timeSignatureLabel })
        l->setEditable (! followsHost, false);
}

void VekHeaderPanel::refreshIndicators()
{
    // A red indicator is reset to the plate colour on each message that reaches the end of
    // messageSinkCallback.
    if (indicatorLabel->findColour (juce::Label::backgroundColourId) == juce::Colours::red)
        indicatorLabel->setColour (juce::Label::backgroundColourId, findColour (juce::ComboBox::backgroundColourId));
}

void VekHeaderPanel::labelTextChanged (juce::Label* label)
{
    auto* transport = getTransportModule();
    if (transport == nullptr)
        return;
    // The context is tagged FromEditor with no reason.
    const int context = VekMessage::buildContext (FromEditor, ReasonNone);
    if (label == bpmLabel)
    {
        // Text that is not a number parses as 0.
        transport->getBpmParameter()->setValue (bpmLabel->getText().getFloatValue(), context, false, true);
    }
    else if (label == timeSignatureLabel)
    {
        // "3/8" sets both; a number alone is the beats of the bar in the beat unit it has.
        const auto text = timeSignatureLabel->getText();
        // upToFirstOccurrenceOf returns the whole text when there is no '/'. So "7" sets the
        // numerator to 7 and keeps the denominator, while "3/8" sets 3 and 8.
        transport->getTimeSigNumeratorParameter()->setValue ((float) text.upToFirstOccurrenceOf ("/", false, false).getIntValue(), context, false, true);
        if (text.contains ("/"))
            transport->getTimeSigDenominatorParameter()->setValue ((float) text.fromLastOccurrenceOf ("/", false, false).getIntValue(), context, false, true);
    }
}

// ---- menus and commands --------------------------------------------------------------------

juce::PopupMenu VekHeaderPanel::getFileMenu() const { return menuOf (fileCommands, std::size (fileCommands), true); }
// Unlike the file menu's labels, the help menu's labels are shown untranslated.
juce::PopupMenu VekHeaderPanel::getHelpMenu() const { return menuOf (helpCommands, std::size (helpCommands), false); }

void VekHeaderPanel::sendCommand (VekModule* module, VekReason reason)
{
    // A missing module makes the command a no-op. A program module's command comes back to
    // messageSinkCallback tagged FromCommand.
    if (module != nullptr)
        module->getCommandSignal()->signal (VekMessage::buildContext (FromCommand, reason));
}

void VekHeaderPanel::runMenuItem (int itemId)
{
    // File items go to the program module and help items to the help module; separator entries
    // never match.
    for (const auto& c : fileCommands)
        if (c.id != 0 && c.id == itemId)
            sendCommand (getProgramModule(), c.reason);
    for (const auto& c : helpCommands)
        if (c.id != 0 && c.id == itemId)
            sendCommand (getHelpModule(), c.reason);
}

void VekHeaderPanel::buttonClicked (juce::Button* button)
{
    auto* transport = getTransportModule();
    if (button == stopButton && transport != nullptr)
        transport->stopTransport (false);
    else if (button == startButton && transport != nullptr)
        transport->restartTransport();
    else if (button == fileButton || button == helpButton)
    {
        // Asynchronous: a nested menu loop would freeze the host's interface.
        juce::WeakReference<VekHeaderPanel> self (this);
        // The menu is built when the button is pressed. Its callback gets 0 when the menu is
        // dismissed, and that runs nothing.
        auto menu = button == fileButton ? getFileMenu() : getHelpMenu();
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button),
                            [self] (int id) { if (self != nullptr && id > 0) self->runMenuItem (id); });
    }
}

void VekHeaderPanel::messageSinkCallback (void* source, int context, int)
{
    auto* transport = getTransportModule();
    auto* program = getProgramModule();
    // Only the reason part of the context is read here; the origin is checked only in the command
    // branch.
    const int reason = VekMessage::getReason (context);
    // Transport reasons not listed here return early, leaving the indicator alone.
    if (transport != nullptr && source == transport->getTransportSignal()->asSource())
    {
        if (reason == BarChanged || reason == BeatChanged)
            refreshSongPosition();
        else if (reason == ValueChanged)
            refreshTransport();
        else if (reason == TransportTick)
        {
            refreshTransport();
            refreshSongPosition();
        }
        else
            return;
    }
    else if (transport != nullptr && (source == transport->getBpmParameter()->asSource()
                                      || source == transport->getTimeSigNumeratorParameter()->asSource()
                                      || source == transport->getTimeSigDenominatorParameter()->asSource()))
    {
        refreshSongPosition();
    }
    else
    {
        // Only FromCommand messages on the program module's command signal open dialogs. That
        // branch returns before refreshIndicators.
        if (program == nullptr || VekMessage::getFrom (context) != FromCommand || source != program->getCommandSignal()->asSource())
            return;
        switch (reason)
        {
            case SaveProgram:   showSaveProgramDialog(); break;
            case LoadProgram:   showLoadProgramDialog(); break;
            case SaveBank:      showSaveProgramBankDialog(); break;
            case LoadBank:      showLoadProgramBankDialog(); break;
            case RenameProgram: showRenameProgramDialog(); break;
            default:            break;
        }
        return;
    }
    refreshIndicators();
}

// ---- files ---------------------------------------------------------------------------------

juce::File VekHeaderPanel::getLastUsedFileName (const juce::String& extension)
{
    // The key is this prefix plus the extension without its dot, so ".fxb" and ".fxp" each keep
    // their own entry. A stored value that is not an absolute path yields a default File.
    const auto key = "lastUsedFileNameLinux" + extension.removeCharacters (".");
    auto* program = getProgramModule();
    const auto stored = program != nullptr ? program->getGlobalProperties()->getValue (key) : juce::String();
    return stored.isNotEmpty() && juce::File::isAbsolutePath (stored) ? juce::File (stored) : juce::File();
}

void VekHeaderPanel::setLastUsedFileName (const juce::String& path)
{
    // The key is rebuilt from the path's own extension, so saving "x.fxp" updates the entry that
    // getLastUsedFileName(".fxp") reads.
    if (auto* program = getProgramModule())
        program->getGlobalProperties()->setValue ("lastUsedFileNameLinux" + juce::File (path).getFileExtension().removeCharacters ("."), path);
}

// The remembered file travels with the bank, so its folder may be another machine's.
juce::File VekHeaderPanel::getDialogStartFile (const juce::String& extension, bool saving)
{
    // When the last file's folder is not a directory on this machine, the dialog starts in the
    // home folder.
    const auto lastUsed = getLastUsedFileName (extension);
    const auto folder = lastUsed.getParentDirectory().isDirectory() ? lastUsed.getParentDirectory()
                                                                   : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    if (! saving)
        return lastUsed.existsAsFile() ? lastUsed : folder;
    // A save starts at folder/name+extension; a program named "Pad" gives ".../Pad.fxp".
    return folder.getChildFile (suggestedFileName (extension) + extension);
}

juce::String VekHeaderPanel::suggestedFileName (const juce::String& extension)
{
    const auto lastUsed = getLastUsedFileName (extension);
    auto* program = getProgramModule();
    // A bank reuses its last file's name; a program uses the current program's name. Without a
    // program module, or when every candidate is empty, the name becomes "untitled".
    auto name = extension == ".fxb" && lastUsed != juce::File()
                    ? lastUsed.getFileNameWithoutExtension()
                    : program != nullptr ? program->getProgramName (program->getCurrentProgramIndex()) : juce::String();
    // A '/' in a program's name would send the dialog into a folder.
    name = juce::File::createLegalFileName (name.trim());
    return name.isNotEmpty() ? name : juce::String ("untitled");
}

void VekHeaderPanel::chooseFileThen (const juce::String& dialogTitle, const juce::String& extension, bool saving,
                                     std::function<bool (const juce::File&)> action, const juce::String& errorText)
{
    // Both the panel and the callback may outlive the dialog, so the callback checks the weak
    // reference before touching the panel.
    juce::WeakReference<VekHeaderPanel> self (this);
    vekChooseFileAsync (TRANS (dialogTitle), getDialogStartFile (extension, saving), "*" + extension, saving,
                        [self, action, errorText] (const juce::File& file)
                        {
                            if (self == nullptr || file == juce::File())
                                return; // closed meanwhile, or cancelled
                            // The path is remembered only when the action succeeds; a failure
                            // shows the error box over the editor instead.
                            if (action (file))
                                self->setLastUsedFileName (file.getFullPathName());
                            else
                                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, TRANS ("Error"),
                                                                        TRANS (errorText), {}, self->editorOrSelf());
                        });
}

void VekHeaderPanel::showSaveProgramDialog()
{
    // Without an editor or filter, no dialog is opened.
    if (auto* filter = getEditor() != nullptr ? getEditor()->getFilter() : nullptr)
        chooseFileThen ("Save Preset (*.fxp)", ".fxp", true, [filter] (const juce::File& f) { return filter->saveProgram (f); },
                        "Could not write to the specified file.");
}

void VekHeaderPanel::showLoadProgramDialog()
{
    if (auto* filter = getEditor() != nullptr ? getEditor()->getFilter() : nullptr)
        chooseFileThen ("Load Preset (*.fxp)", ".fxp", false, [filter] (const juce::File& f) { return filter->loadProgram (f); },
                        "Could not read from the specified file.");
}

void VekHeaderPanel::showSaveProgramBankDialog()
{
    if (auto* filter = getEditor() != nullptr ? getEditor()->getFilter() : nullptr)
        chooseFileThen ("Save Preset Bank (*.fxb)", ".fxb", true, [filter] (const juce::File& f) { return filter->saveProgramBank (f); },
                        "Could not write to the specified file.");
}

void VekHeaderPanel::showLoadProgramBankDialog()
{
    if (auto* filter = getEditor() != nullptr ? getEditor()->getFilter() : nullptr)
        chooseFileThen ("Load Preset Bank (*.fxb)", ".fxb", false, [filter] (const juce::File& f) { return filter->loadProgramBank (f); },
                        "Could not read from the specified file.");
}

// A panel not yet under an editor places its boxes over itself.
juce::Component* VekHeaderPanel::editorOrSelf()
{
    return getEditor() != nullptr ? static_cast<juce::Component*> (getEditor()) : this;
}

void VekHeaderPanel::showRenameProgramDialog()
{
    auto* program = getProgramModule();
    if (program == nullptr)
        return;
    // The index is taken when the dialog opens, so the new name goes to that program even if the
    // current program changes before OK.
    const int index = program->getCurrentProgramIndex();
    VekTextQuestion look;
    look.icon = juce::MessageBoxIconType::QuestionIcon;
    look.fieldName = "programName";
    look.okText = "      OK      ";
    look.cancelText = "   Cancel   ";
    juce::WeakReference<VekHeaderPanel> self (this);
    // The dialog is kept in renameDialog so the destructor can delete it if the panel goes first.
    renameDialog = vekAskForTextAsync ("Rename preset", "New preset name:", program->getProgramName (index), editorOrSelf(),
                                       [self, index] (bool ok, juce::String name)
                                       {
                                           if (! ok || self == nullptr)
                                               return; // cancelled, or the editor closed meanwhile
                                           // The module is looked up again at OK time, so a
                                           // program module that has gone away skips the rename.
                                           if (auto* programs = self->getProgramModule())
                                               programs->changeProgramName (index, name, FromEditor);
                                       }, look);
}
