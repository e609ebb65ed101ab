#pragma once
// The MIDI device settings: the input and output devices present, side by side, each with a tick
// box that enables or disables it in its device manager. The editor shows it in a dialog; the
// managers belong to the MIDI group modules and outlive it.
//
// Threads: message thread only (the managers announce their changes there).

#include "VekWidgets.h"

class VekMidiInputDeviceManager;
class VekMidiOutputDeviceManager;

/** A list of device names, each with a tick box saying whether the device is enabled. Clicking
    the tick box or double-clicking a row toggles the device; clicking the name only selects. The
    names are those present when the list was made. */
class VekMidiDeviceListBox : public juce::ListBox, public juce::ListBoxModel
{
public:
    VekMidiDeviceListBox (const juce::String& listName, const juce::StringArray& deviceNames, const juce::String& emptyText);

    int getNumRows() override { return deviceNames.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void paintOverChildren (juce::Graphics& g) override;

    /** The x (in a row) where the tick box ends and the name begins. */
    int getTickBoxEnd() const { return getRowHeight() + 5; }
    const juce::StringArray& getDeviceNames() const { return deviceNames; }

    virtual bool isDeviceEnabled (const juce::String& name) const = 0;
    virtual void setDeviceEnabled (const juce::String& name, bool enabled) = 0;

private:
    void toggle (int row);

    juce::StringArray deviceNames;
    juce::String emptyText;
};

class MidiInputListBox : public VekMidiDeviceListBox
{
public:
    MidiInputListBox (const juce::String& listName, VekMidiInputDeviceManager& manager);
    bool isDeviceEnabled (const juce::String& name) const override;
    void setDeviceEnabled (const juce::String& name, bool enabled) override;

private:
    VekMidiInputDeviceManager& manager;
};

class MidiOutputListBox : public VekMidiDeviceListBox
{
public:
    MidiOutputListBox (const juce::String& listName, VekMidiOutputDeviceManager& manager);
    bool isDeviceEnabled (const juce::String& name) const override;
    void setDeviceEnabled (const juce::String& name, bool enabled) override;

private:
    VekMidiOutputDeviceManager& manager;
};

/** Both lists under their captions. It listens to both managers while it exists, so a change
    made elsewhere (a state loaded meanwhile) shows at once. */
class VekMidiDeviceSelectorComponent : public juce::Component, public juce::ChangeListener
{
public:
    VekMidiDeviceSelectorComponent (VekMidiInputDeviceManager& inputManager, VekMidiOutputDeviceManager& outputManager);
    ~VekMidiDeviceSelectorComponent() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    MidiInputListBox& getInputList() { return inputList; }
    MidiOutputListBox& getOutputList() { return outputList; }

private:
    VekMidiInputDeviceManager& inputManager;
    VekMidiOutputDeviceManager& outputManager;
    MidiInputListBox inputList;
    MidiOutputListBox outputList;
    VekLabel inputLabel { "lm", "ACTIVE MIDI INPUTS  " };
    VekLabel outputLabel { "lmout", "ACTIVE MIDI OUTPUTS  " };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekMidiDeviceSelectorComponent)
};
