/*
 * Builds the MIDI panel from the first input and first output module of the container's MIDI group
 * modules: a spacer, three input choices, a spacer, then two output choices, each as a labelled
 * combo. The panel registers as a message sink on one device domain of each group and deep on each
 * group module. It opens the device selector dialog when a message comes from a command with the
 * ShowMidiSettings reason. When the dialog closes, or the panel is destroyed while it is open,
 * both group modules reload their device domains. Either group module may be missing, and each
 * step then skips it.
 */
#include "VekMidiPanel.h"
#include "VekCachedDrawables.h"
#include "VekDialogWindow.h"
#include "VekEditor.h"
#include "VekMidiDeviceSelector.h"
#include "modules/VekModuleContainer.h"
#include "midi/VekMidiInputModule.h"
#include "midi/VekMidiOutputModule.h"
#include "VekResourcesMidi.h"

namespace
{
    // The label and combo widths every parameter row of this panel uses.
    constexpr int labelWidth = 45, comboWidth = 140;
}

VekMidiPanel::VekMidiPanel (VekEditor* e, int width)
    : VekParamPanel (e, L"Midi", getDrawableResource (VekResourcesMidi::midi_zip, VekResourcesMidi::midi_zipSize, "midi.svg"), width, 107)
{
    auto* inputs = getMidiInputGroupModule();
    auto* outputs = getMidiOutputGroupModule();

    addPanel (new VekSpacer (250, 10, true));
    if (inputs != nullptr)
    {
        auto* input = inputs->getMidiInputModule (0);
        for (auto* parameter : { input->getMidiFromDeviceParameter(), input->getMidiFromChannelParameter(), input->getMidiFromFileParameter() })
            addParameter (parameter, labelWidth, comboWidth);
    }
    addPanel (new VekSpacer (250, 10, true));
    if (outputs != nullptr)
    {
        auto* output = outputs->getMidiOutputModule (0);
        for (auto* parameter : { output->getMidiToDeviceParameter(), output->getMidiToChannelParameter() })
            addParameter (parameter, labelWidth, comboWidth);
    }

    // "Configure..." comes from a device domain, the standalone's menu through a module's command signal.
    if (inputs != nullptr)
    {
        inputs->getMidiInputDomainSet()->getMidiFromDeviceDomain()->addMessageSink (this);
        inputs->addMessageSinkDeep (this, false);
    }
    if (outputs != nullptr)
    {
        // On the output side the device domain that sends "Configure..." is domain 0 of the set.
        outputs->getMidiOutputDomainSet()->getDomain (0)->addMessageSink (this);
        outputs->addMessageSinkDeep (this, false);
    }
}

VekMidiPanel::~VekMidiPanel()
{
    // The dialog edits the managers of modules that outlive this panel; it goes with the panel,
    // and what was enabled in it shows in the device lists as when it closes.
    if (auto* dialog = settingsDialog.getComponent())
    {
        delete dialog;
        // The dialog's close callback will find this panel gone and skip its reload, so the reload
        // happens here instead.
        reloadMidiDeviceDomains();
    }
    // Unregistering mirrors the constructor, since the modules outlive this panel and would
    // otherwise call back into it.
    if (auto* inputs = getMidiInputGroupModule())
    {
        inputs->removeMessageSinkDeep (this, false);
        inputs->getMidiInputDomainSet()->getMidiFromDeviceDomain()->removeMessageSink (this);
    }
    if (auto* outputs = getMidiOutputGroupModule())
    {
        outputs->removeMessageSinkDeep (this, false);
        outputs->getMidiOutputDomainSet()->getDomain (0)->removeMessageSink (this);
    }
}

VekMidiInputGroupModule* VekMidiPanel::getMidiInputGroupModule() const
{
    auto* container = getContainer();
    // Null when there is no editor or container, or when the module under that id is not an input
    // group module.
    return container != nullptr ? dynamic_cast<VekMidiInputGroupModule*> (container->getModule (VekMidiInputGroupModule::moduleId)) : nullptr;
}

VekMidiOutputGroupModule* VekMidiPanel::getMidiOutputGroupModule() const
{
    auto* container = getContainer();
    return container != nullptr ? dynamic_cast<VekMidiOutputGroupModule*> (container->getModule (VekMidiOutputGroupModule::moduleId)) : nullptr;
}

void VekMidiPanel::messageSinkCallback (void*, int context, int)
{
    // Any other message reaching the sinks is ignored; the source and reason are both unpacked
    // from context.
    if (VekMessage::getFrom (context) == FromCommand && VekMessage::getReason (context) == ShowMidiSettings)
        showMidiSettingsDialog();
}

void VekMidiPanel::showMidiSettingsDialog()
{
    // At most one dialog is open: the safe pointer turns null once the dialog is deleted, and
    // until then a second request only raises it.
    if (auto* open = settingsDialog.getComponent())
    {
        open->toFront (true);
        return;
    }
    auto* inputs = getMidiInputGroupModule();
    auto* outputs = getMidiOutputGroupModule();
    // The selector needs both managers, so with either group missing nothing opens.
    if (inputs == nullptr || outputs == nullptr)
        return;

    auto* selector = new VekMidiDeviceSelectorComponent (*inputs->getDeviceManager(), *outputs->getMidiDeviceManager());
    selector->setSize (570, 350);
    // The dialog can close after this panel has gone, so the callback holds a safe pointer rather
    // than this.
    juce::Component::SafePointer<VekMidiPanel> self (this);
    // The returned window is kept so that later requests and the destructor can find the open
    // dialog.
    settingsDialog = VekDialogWindow::showModalDialogAsync ("Midi Settings", selector, true, getEditor(), juce::Colours::darkgrey,
                                                            true, false, false, [self] (int)
                                                            {
                                                                if (self != nullptr) // else it reloaded them when it went
                                                                    self->reloadMidiDeviceDomains();
                                                            });
}

void VekMidiPanel::reloadMidiDeviceDomains()
{
    if (auto* inputs = getMidiInputGroupModule())
        inputs->reloadMidiDeviceDomains();
    if (auto* outputs = getMidiOutputGroupModule())
        outputs->reloadMidiDeviceDomains();
}
