#pragma once
// The header across the top of the editor: the program selector, the transport's stop and start
// buttons, tempo, time signature and song position, and the file and help menus. The menus only
// send commands; the header acts on the program module's (file dialogs, rename), the help module
// on its own, so the standalone's menus can send the same commands.
//
// Threads: message thread only. Every dialog is shown asynchronously (see VekDialogs.h).

#include "VekPanel.h"
#include "VekWidgets.h"

class VekModule;
class VekParamCombo;
class VekProgramModule;
class VekTransportModule;
class VekValue;

class VekHeaderPanel : public VekPanel, public juce::Button::Listener, public juce::Label::Listener
{
public:
    explicit VekHeaderPanel (VekEditor* editor);
    ~VekHeaderPanel() override;

    int getPreferredWidth() override { return 800; }
    int getPreferredHeight() override;

    void buttonClicked (juce::Button*) override;
    virtual void refreshSongPosition();
    virtual void refreshTransport();
    virtual void refreshIndicators();
    void labelTextChanged (juce::Label*) override;
    virtual void showRenameProgramDialog();
    virtual void showSaveProgramDialog();
    virtual void showLoadProgramDialog();
    virtual void showSaveProgramBankDialog();
    virtual void showLoadProgramBankDialog();
    /** The last file loaded or saved with this extension (".fxp" or ".fxb"), or a default File. */
    virtual juce::File getLastUsedFileName (const juce::String& extension);
    virtual void setLastUsedFileName (const juce::String& path);
    /** Where a file dialog for this extension starts: in the folder last used (else the home
        folder); a load at the last file itself, a save at a file named after what it will hold. */
    virtual juce::File getDialogStartFile (const juce::String& extension, bool saving);
    VekTransportModule* getTransportModule() const;
    VekProgramModule* getProgramModule() const;
    VekModule* getHelpModule() const;

    void messageSinkCallback (void* source, int context, int timeStamp) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The file and help menus, as they are shown (the tests read them). */
    juce::PopupMenu getFileMenu() const;
    juce::PopupMenu getHelpMenu() const;
    /** Runs a menu item as a click on it would. */
    void runMenuItem (int itemId);

    VekParamCombo* getProgramCombo() const { return programCombo; }
    juce::Button& getStartButton() { return *startButton; }
    juce::Button& getStopButton() { return *stopButton; }
    juce::Label& getBpmLabel() { return *bpmLabel; }
    juce::Label& getTimeSignatureLabel() { return *timeSignatureLabel; }
    juce::Label& getSongPositionLabel() { return *songPositionLabel; }

private:
    /** Runs a save or load with the chooser's file; reports a failure in a message box. */
    void chooseFileThen (const juce::String& dialogTitle, const juce::String& extension, bool saving,
                         std::function<bool (const juce::File&)> action, const juce::String& errorText);
    /** The name a save suggests: a bank keeps the name of its last file, a program (or a bank
        never saved nor loaded) takes the current program's name. */
    juce::String suggestedFileName (const juce::String& extension);
    void sendCommand (VekModule* module, VekReason reason);
    /** Where the panel's message boxes sit: over the editor. */
    juce::Component* editorOrSelf();

    VekParamCombo* programCombo = nullptr;
    std::shared_ptr<juce::Drawable> stopImage, startImage, infoImage, diskImage;
    VekDrawableButton* stopButton;
    VekDrawableButton* startButton;
    VekDrawableButton* fileButton;
    VekDrawableButton* helpButton;
    VekLabel* bpmLabel;
    VekLabel* timeSignatureLabel;
    VekLabel* songPositionLabel;
    VekLabel* indicatorLabel;
    VekValue* transportState = nullptr;
    juce::Component::SafePointer<juce::AlertWindow> renameDialog;
    juce::WeakReference<VekHeaderPanel>::Master masterReference;
    friend class juce::WeakReference<VekHeaderPanel>;
};
