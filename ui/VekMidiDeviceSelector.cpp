/*
 * Draws and drives the MIDI device lists. Each row paints a tick box from the skin showing whether
 * its device is enabled. A click left of the name, or a double-click, flips that state through the
 * subclass's manager. The input and output lists differ only in which manager they query and set.
 * The selector component places both lists and listens to both managers, and on each change it
 * refreshes the rows and lays itself out again. It starts listening in its constructor and stops
 * in its destructor.
 */
#include "VekMidiDeviceSelector.h"
#include "base/VekUtilities.h"
#include "midi/VekMidiInputDeviceManager.h"
#include "midi/VekMidiOutputDeviceManager.h"

VekMidiDeviceListBox::VekMidiDeviceListBox (const juce::String& listName, const juce::StringArray& names, const juce::String& empty)
    : juce::ListBox (listName), deviceNames (names), emptyText (empty)
{
    // The list is its own model, so the row callbacks below arrive at this same object.
    setModel (this);
    setOutlineThickness (1);
    setRowHeight (21);
}

void VekMidiDeviceListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // A list box may ask for rows past its item count when it is taller than its rows; those rows
    // stay blank.
    if (! juce::isPositiveAndBelow (row, deviceNames.size()))
        return;
    auto& skin = getLookAndFeel();
    if (rowIsSelected)
        g.fillAll (findColour (juce::TextEditor::highlightColourId).withAlpha (0.4f));

    const int nameX = getTickBoxEnd();
    // The tick box is three quarters of the row height, by integer division. A 21-pixel row gives
    // 21 - 5 = 16, placed at y = (21 - 16) / 2 = 2 and x = 26 - 16 = 10, ending where the name
    // starts (row height + 5 = 26).
    const int box = height - height / 4;
    const bool enabled = isDeviceEnabled (deviceNames[row]);
    skin.drawTickBox (g, *this, (float) (nameX - box), (float) ((height - box) / 2), (float) box, (float) box,
                      enabled, true, true, false);

    g.setFont (skin.getPopupMenuFont());
    // Disabled devices keep their name but draw it at 60% of the text colour's alpha.
    g.setColour (findColour (juce::ListBox::textColourId).withMultipliedAlpha (enabled ? 1.0f : 0.6f));
    g.drawText (deviceNames[row], nameX, 0, width - nameX - 2, height, juce::Justification::centredLeft, true);
}

void VekMidiDeviceListBox::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    selectRow (row);
    // Only the strip left of the name toggles, so clicking a name to select it never changes a
    // device.
    if (e.x < getTickBoxEnd())
        toggle (row);
}

void VekMidiDeviceListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    toggle (row);
}

void VekMidiDeviceListBox::toggle (int row)
{
    if (! juce::isPositiveAndBelow (row, deviceNames.size()))
        return;
    const auto& name = deviceNames[row];
    // The current state is read from the manager rather than cached, so the flip follows changes
    // made elsewhere.
    setDeviceEnabled (name, ! isDeviceEnabled (name));
}

// Over the children: the list's opaque viewport would hide anything painted below it.
void VekMidiDeviceListBox::paintOverChildren (juce::Graphics& g)
{
    juce::ListBox::paintOverChildren (g);
    // The empty text shows only when there are no rows, centred in the top half of the box.
    if (getNumRows() > 0)
        return;
    g.setColour (juce::Colours::grey);
    g.setFont (getLookAndFeel().getPopupMenuFont());
    g.drawText (emptyText, 0, 0, getWidth(), getHeight() / 2, juce::Justification::centred, true);
}

MidiInputListBox::MidiInputListBox (const juce::String& listName, VekMidiInputDeviceManager& m)
    : VekMidiDeviceListBox (listName, m.getAvailableMidiInputNames(), "(no midi inputs available)"), manager (m)
{
}

bool MidiInputListBox::isDeviceEnabled (const juce::String& name) const { return manager.isMidiInputEnabled (name); }
void MidiInputListBox::setDeviceEnabled (const juce::String& name, bool enabled) { manager.setMidiInputEnabled (name, enabled); }

MidiOutputListBox::MidiOutputListBox (const juce::String& listName, VekMidiOutputDeviceManager& m)
    : VekMidiDeviceListBox (listName, m.getAvailableMidiOutputNames(), "(no midi outputs available)"), manager (m)
{
}

bool MidiOutputListBox::isDeviceEnabled (const juce::String& name) const { return manager.isMidiOutputEnabled (name); }
void MidiOutputListBox::setDeviceEnabled (const juce::String& name, bool enabled) { manager.setMidiOutputEnabled (name, enabled); }

VekMidiDeviceSelectorComponent::VekMidiDeviceSelectorComponent (VekMidiInputDeviceManager& inputs, VekMidiOutputDeviceManager& outputs)
    : inputManager (inputs), outputManager (outputs), inputList ("midi", inputs), outputList ("midiout", outputs)
{
    addAndMakeVisible (inputList);
    addAndMakeVisible (outputList);
    inputLabel.attachToComponent (&inputList, false);
    outputLabel.attachToComponent (&outputList, false);
    inputManager.addChangeListener (this);
    outputManager.addChangeListener (this);
    // Called once by hand so the ticks and layout are current before any change arrives.
    changeListenerCallback (nullptr);
}

VekMidiDeviceSelectorComponent::~VekMidiDeviceSelectorComponent()
{
    // The managers live on with the processor; a change after this would reach a dead listener.
    inputManager.removeChangeListener (this);
    outputManager.removeChangeListener (this);
}

void VekMidiDeviceSelectorComponent::resized()
{
    inputList.setBounds (30, 50, 250, 273);
    // The output list starts 12 pixels right of the input list's right edge: 250 + 42 = 30 + 250 +
    // 12.
    outputList.setBounds (inputList.getWidth() + 42, 50, 250, 273);
}

void VekMidiDeviceSelectorComponent::paint (juce::Graphics& g)
{
    auto background = findColour (juce::ComboBox::backgroundColourId);
    boilerFill (g, background, getWidth(), getHeight(), false, true);
    // The same colour recipe VekPanel uses for its ground, as a rounded area inset 10 pixels.
    g.setColour (findColour (juce::ComboBox::outlineColourId).brighter (0.5f).withAlpha (0.5f));
    g.fillRoundedRectangle (getLocalBounds().reduced (10).toFloat(), 6.0f);
}

void VekMidiDeviceSelectorComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The names were fixed when each list was made, so this only re-reads each device's enabled
    // state for the ticks.
    for (auto* list : std::initializer_list<VekMidiDeviceListBox*> { &inputList, &outputList })
    {
        list->updateContent();
        list->repaint();
    }
    resized();
}
