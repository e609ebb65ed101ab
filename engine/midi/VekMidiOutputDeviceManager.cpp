#include "VekMidiOutputDeviceManager.h"
#include "core/VekUtilities.h"

VekMidiOutputDeviceManager::VekMidiOutputDeviceManager (std::shared_ptr<VekMidiDeviceBackend> b) : backend (std::move (b)) {}

VekMidiOutputDeviceManager::~VekMidiOutputDeviceManager()
{
    const juce::ScopedLock sl (lock);
    openOutputs.clear();
    names.clear();
}

juce::XmlElement* VekMidiOutputDeviceManager::getXml() const
{
    auto* element = new juce::XmlElement ("midiOutputDeviceManager");
    const juce::ScopedLock sl (lock);
    for (const auto& name : names)
        element->createNewChildElement ("midiOutput")->setAttribute ("name", name);
    return element;
}

void VekMidiOutputDeviceManager::setFromXml (const juce::XmlElement* element)
{
    disableAllMidiOutputs();
    if (element == nullptr || ! element->hasTagName ("midiOutputDeviceManager"))
        return;
    for (auto* child : element->getChildWithTagNameIterator ("midiOutput"))
        setMidiOutputEnabled (child->getStringAttribute ("name"), true);
}

int VekMidiOutputDeviceManager::getEnabledMidiOutputIndex (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    return names.indexOf (name);
}

void VekMidiOutputDeviceManager::setMidiOutputEnabled (const juce::String& name, bool enable)
{
    if (isMidiOutputEnabled (name) == enable)
        return;

    if (enable)
    {
        if (backend != nullptr && backend->getOutputNames().contains (name))
            if (auto output = backend->openOutput (name))
            {
                const juce::ScopedLock sl (lock);
                openOutputs.push_back (output);
                names.add (name);
            }
    }
    else
    {
        // Closed after the lock is released: a port's teardown may take its time, and the
        // audio thread sends under this lock.
        std::shared_ptr<VekMidiOutputPort> closing;
        {
            const juce::ScopedLock sl (lock);
            const int index = names.indexOf (name);
            if (index >= 0)
            {
                closing = std::move (openOutputs[(size_t) index]);
                openOutputs.erase (openOutputs.begin() + index);
                names.remove (index);
            }
        }
        closing.reset();
    }
    sendChangeMessage();
}

void VekMidiOutputDeviceManager::sendMessageNow (int index, const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (lock);
    if (index >= 0 && index < (int) openOutputs.size())
        openOutputs[(size_t) index]->sendMessageNow (message);
}

void VekMidiOutputDeviceManager::sendBlockNow (const juce::String& name, const juce::MidiBuffer& buffer, int numSamples)
{
    const juce::ScopedLock sl (lock);
    const int index = names.indexOf (name);
    if (index < 0)
        return;
    // A raw pointer: the port outlives this call (a disable waits for the lock), and the audio
    // thread must never be the last owner of a port.
    auto* port = openOutputs[(size_t) index].get();
    for (const auto meta : buffer)
    {
        if (meta.samplePosition > numSamples)
            break;
        port->sendMessageNow (meta.getMessage());
    }
}

void VekMidiOutputDeviceManager::sendMessageNow (const juce::String& name, const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (lock);
    sendMessageNow (names.indexOf (name), message);
}

void VekMidiOutputDeviceManager::getEnabledMidiOutputNames (std::vector<std::wstring>& out) const
{
    out.clear();
    const juce::ScopedLock sl (lock);
    for (const auto& name : names)
        out.push_back (toWide (name));
}

void VekMidiOutputDeviceManager::disableAllMidiOutputs()
{
    std::vector<std::wstring> enabled;
    getEnabledMidiOutputNames (enabled);
    for (auto it = enabled.rbegin(); it != enabled.rend(); ++it)
        setMidiOutputEnabled (fromWide (*it), false);
}
