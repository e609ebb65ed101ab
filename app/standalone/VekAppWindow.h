#pragma once
// The standalone application's main window: JUCE's standalone frame (audio device, processor,
// editor) with a menu bar. The menus send the same commands as the editor's header menus; the
// editor and the help module carry them out. "Save as MIDI..." is the progression strip's button.
//
// Message thread.

#include "VekStandaloneFrame.h"
#include "base/VekMessage.h"
#include <juce_opengl/juce_opengl.h>
#include <functional>

class VekFilter;
class VekProgressionStrip;

class VekAppWindow : public juce::StandaloneFilterWindow, public juce::MenuBarModel
{
public:
    /** settings are not owned; quitApplication ends the application (the close button and "Exit"
        call it after storing the state). */
    VekAppWindow (const juce::String& title, juce::Colour background, juce::PropertySet* settings,
                  std::function<void()> quitApplication);
    ~VekAppWindow() override;

    enum MenuItem
    {
        LoadBankItem = 110, LoadProgramItem = 111, SaveBankItem = 120, SaveProgramItem = 121, RenameItem = 125, ExitItem = 130, SaveMidiItem = 140,
        AudioSettingsItem = 210, MidiSettingsItem = 220, RestoreDefaultsItem = 230,
        HelpItem = 310, ProductHomeItem = 320, ManualItem = 330, UpdatesItem = 340, AboutItem = 360
    };

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int menuIndex, const juce::String& menuName) override;
    void menuItemSelected (int itemId, int menuIndex) override;

    void closeButtonPressed() override;
    /** Stores the processor's state as "filterState" in the settings. */
    void storeState();
    /** Asks before going back to the factory bank and default settings. */
    void showResetDialog();
    void showAudioSettingsDialog();
    void setUsingOpenGLRenderer (bool use);

    VekFilter* getFilter() const;

private:
    void sendCommand (int moduleId, VekReason reason) const;
    /** The open editor's progression strip, if any. */
    VekProgressionStrip* progressionStrip() const;
    void quitWithState();

    std::function<void()> quitApplication;
    juce::OpenGLContext openGLContext;
    juce::Component::SafePointer<juce::Component> audioSettingsDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekAppWindow)
};
