/*
 * Sets up the standalone application: the constructor configures the settings file and initialise
 * opens the main window. On a system quit the window's state is stored first, then a quit request
 * closes open dialogs and quits.
 */
#include "HarmoviaApplication.h"
#include "VekQuitRequest.h"

HarmoviaApplication::HarmoviaApplication()
{
    // The processor asks which format it runs in when it is made: here it is not hosted.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    properties.setStorageParameters (storageOptions());
}

juce::PropertiesFile::Options HarmoviaApplication::storageOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "harmovia";
    options.filenameSuffix = ".settings";
    options.folderName = "~/.config";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

void HarmoviaApplication::initialise (const juce::String&)
{
    mainWindow.reset (createWindow());
    mainWindow->setVisible (true);
}

VekAppWindow* HarmoviaApplication::createWindow()
{
    const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    // The window's quit callback ends the application directly, without the dialog-closing retries
    // of systemRequestedQuit.
    return new VekAppWindow (getApplicationName(), background, properties.getUserSettings(), [] { quit(); });
}

void HarmoviaApplication::shutdown()
{
    mainWindow = nullptr;
    properties.saveIfNeeded();
}

void HarmoviaApplication::systemRequestedQuit()
{
    // The state is stored before any dialog is closed, so it is kept even while quitting waits for
    // the dialogs.
    if (mainWindow != nullptr)
        mainWindow->storeState();

    VekQuitRequest request;
    request.closeDialogs = [] { return juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); };
    // While dialogs are still being cancelled, it tries again every 100 ms.
    request.later = [] (std::function<void()> again) { juce::Timer::callAfterDelay (100, std::move (again)); };
    request.quit = [] { quit(); };
    request.run();
}
