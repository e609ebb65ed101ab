/*
 * Handles help commands sent on this module's own command signal by calling the attached
 * VekHelpView. Every other message, and every command while no view is attached, goes to the base
 * handler, which acts only on a Panic from the general signal.
 */
#include "VekHelpModule.h"
#include "VekModuleContainer.h"

VekHelpModule::VekHelpModule (VekModuleContainer* c) : VekModule (c, moduleId) {}

void VekHelpModule::initialize()
{
    VekModule::initialize();
    // Registered under 9000; if another module already took that id, the map keeps the earlier
    // one.
    container->getModuleMap()->registerModule (this, id);
    addMessageSinkDeep (this, false);
}

void VekHelpModule::showModally()
{
    // Does nothing unless modal display is on; expansion is switched off before the pages open in
    // the dialog.
    if (! showHelpAsModalDialog)
        return;
    if (helpPanel->getIsExpandable())
        helpPanel->setIsExpandable (false);
    helpPanel->showInDialog();
}

void VekHelpModule::handleMessage (void* source, int context, int timeStamp)
{
    const bool command = source == getCommandSignal()->asSource() && VekMessage::getFrom (context) == FromCommand;
    // Without pages to show there is nothing to do (the editor is closed).
    if (! command || helpPanel == nullptr)
    {
        VekModule::handleMessage (source, context, timeStamp);
        return;
    }
    switch (VekMessage::getReason (context))
    {
        case ShowAbout:
            helpPanel->showAboutDialog();
            showModally();
            break;
        case ShowHelp:
            helpPanel->showHelp();
            showModally();
            break;
        case OpenProductHome:
            helpPanel->showProductPage ({}, true);
            break;
        case OpenManual:
            helpPanel->showProductPage ("manual", true);
            break;
        case OpenUpdates:
        {
            // With no root module, the updates page gets an empty version.
            auto* root = container->getRootModule();
            helpPanel->showProductPage ("updates/?version=" + (root != nullptr ? root->getVersion() : juce::String()), true);
            break;
        }
        default:
            VekModule::handleMessage (source, context, timeStamp);
            break;
    }
}
