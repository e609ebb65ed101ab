#pragma once
// The standalone application: one main window on JUCE's standalone frame, its settings in
// "~/.config/harmovia.settings".

#include "VekAppWindow.h"

class HarmoviaApplication : public juce::JUCEApplication
{
public:
    HarmoviaApplication();

    const juce::String getApplicationName() override { return "harmovia"; }
    const juce::String getApplicationVersion() override { return "2.9.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    /** Where the settings are kept: the application name, ".settings", "~/.config". */
    static juce::PropertiesFile::Options storageOptions();

private:
    VekAppWindow* createWindow();

    juce::ApplicationProperties properties;
    std::unique_ptr<VekAppWindow> mainWindow;
};
