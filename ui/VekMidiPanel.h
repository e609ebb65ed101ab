#pragma once
// The MIDI panel of the editor's right-hand column: where the instrument's MIDI comes from
// (device, channel, built-in track) and where its chords go (device, channel). It also opens the
// MIDI device settings, on the "Configure..." entry of a device list or the standalone's menu.
//
// Threads: message thread only. The settings dialog is shown asynchronously (see VekDialogWindow.h).

#include "VekParamPanel.h"

class VekMidiInputGroupModule;
class VekMidiOutputGroupModule;

class VekMidiPanel : public VekParamPanel
{
public:
    VekMidiPanel (VekEditor* editor, int preferredWidth);
    ~VekMidiPanel() override;

    VekMidiInputGroupModule* getMidiInputGroupModule() const;
    VekMidiOutputGroupModule* getMidiOutputGroupModule() const;

    void messageSinkCallback (void* source, int context, int timeStamp) override;
    /** Opens the device settings (or brings the open ones to the front); when they close, the
        device lists offer the devices then enabled. */
    virtual void showMidiSettingsDialog();
    /** The open settings dialog, or null. */
    juce::DialogWindow* getMidiSettingsDialog() const { return settingsDialog.getComponent(); }

private:
    void reloadMidiDeviceDomains();

    juce::Component::SafePointer<juce::DialogWindow> settingsDialog;
};
