/*
 * Keeps a list of opened input ports, at most one of them active, and forwards the active port's
 * messages to the registered JUCE callbacks. Enabling opens a port through the backend and starts
 * it. Disabling takes the port out of the list under the device lock and stops it only after the
 * lock is released. The list is saved as XML by port name and restored by disabling everything,
 * then enabling each saved name the backend still lists.
 */
#include "VekMidiInputDeviceManager.h"
#include "base/VekUtilities.h"

VekMidiInputDeviceManager::VekMidiInputDeviceManager (std::shared_ptr<VekMidiDeviceBackend> b) : backend (std::move (b)) {}

VekMidiInputDeviceManager::~VekMidiInputDeviceManager()
{
    std::vector<std::shared_ptr<VekMidiInputPort>> closing;
    {
        const juce::ScopedLock sl (deviceLock);
        activeInput.reset();
        closing.swap (openInputs);
    }
    closePorts (closing);
}

// A port's device thread holds the port's own lock while it calls back into this manager, which
// takes the device lock; stopping or destroying a port takes the port's lock. So ports are taken
// out under the device lock and stopped and destroyed only after it is released.
void VekMidiInputDeviceManager::closePorts (std::vector<std::shared_ptr<VekMidiInputPort>>& ports)
{
    for (auto& port : ports)
        port->stop();
    // Clearing drops these owning handles; a port is destroyed here unless another owner, such as
    // a caller of getActiveMidiInput, still holds it.
    ports.clear();
}

juce::XmlElement* VekMidiInputDeviceManager::getXml() const
{
    auto* element = new juce::XmlElement ("midiInputDeviceManager");
    const juce::ScopedLock sl (deviceLock);
    for (const auto& input : openInputs)
        element->createNewChildElement ("midiInput")->setAttribute ("name", input->getName());
    return element;
}

void VekMidiInputDeviceManager::setFromXml (const juce::XmlElement* element)
{
    disableAllMidiInputs();
    if (element == nullptr || ! element->hasTagName ("midiInputDeviceManager"))
        return;
    for (auto* child : element->getChildWithTagNameIterator ("midiInput"))
        setMidiInputEnabled (child->getStringAttribute ("name"), true);
}

void VekMidiInputDeviceManager::setMidiInputEnabled (const juce::String& name, bool enable)
{
    // Already in the wanted state: nothing opens or closes and no change message is sent.
    if (isMidiInputEnabled (name) == enable)
        return;

    if (enable)
    {
        // Only names the backend lists now are opened; an unknown name or a failed open leaves the
        // list unchanged but still sends the change message below.
        if (backend != nullptr && backend->getInputNames().contains (name))
            if (auto input = backend->openInput (name, *this))
            {
                {
                    const juce::ScopedLock sl (deviceLock);
                    openInputs.push_back (input);
                }
                input->start();
            }
    }
    else
    {
        std::vector<std::shared_ptr<VekMidiInputPort>> closing;
        {
            const juce::ScopedLock sl (deviceLock);
            // Searches from the end, so with duplicate names the most recently enabled port is
            // closed; disableAllMidiInputs also walks its names backwards.
            for (auto it = openInputs.rbegin(); it != openInputs.rend(); ++it)
            {
                if ((*it)->getName() != name)
                    continue;
                if (*it == activeInput)
                    activeInput.reset();
                closing.push_back (std::move (*it));
                // std::next(it).base() is the forward iterator of the element it points at; the
                // break follows because erase invalidates the loop iterator.
                openInputs.erase (std::next (it).base());
                break;
            }
        }
        closePorts (closing);
    }
    sendChangeMessage();
}

bool VekMidiInputDeviceManager::isMidiInputEnabled (const juce::String& name) const
{
    const juce::ScopedLock sl (deviceLock);
    for (const auto& input : openInputs)
        if (input->getName() == name)
            return true;
    return false;
}

void VekMidiInputDeviceManager::addMidiInputCallback (juce::MidiInputCallback* callback)
{
    // Removing first keeps each callback registered once, however often it is added.
    removeMidiInputCallback (callback);
    const juce::ScopedLock sl (callbackLock);
    callbacks.push_back (callback);
}

void VekMidiInputDeviceManager::removeMidiInputCallback (juce::MidiInputCallback* callback)
{
    const juce::ScopedLock sl (callbackLock);
    callbacks.erase (std::remove (callbacks.begin(), callbacks.end(), callback), callbacks.end());
}

void VekMidiInputDeviceManager::handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message)
{
    // A JUCE input is matched to the active port only by device name; a null source matches
    // nothing.
    if (source == nullptr)
        return;
    // No owning copy of the port here: the last owner would destroy it on the device's own thread.
    VekMidiInputPort* active = nullptr;
    {
        const juce::ScopedLock sl (deviceLock);
        if (activeInput != nullptr && activeInput->getName() == source->getName())
            active = activeInput.get();
    }
    if (active != nullptr)
        handleMessageFromPort (active, message);
}

void VekMidiInputDeviceManager::handleMessageFromPort (VekMidiInputPort* port, const juce::MidiMessage& message)
{
    if (message.isActiveSense())
        return;
    {
        const juce::ScopedLock sl (deviceLock);
        // The check runs under the device lock, but the callbacks run under the callback lock
        // alone, so this thread never holds both locks at once.
        if (port == nullptr || port != activeInput.get())
            return; // enabled but inactive inputs stay silent
    }
    const juce::ScopedLock sl (callbackLock);
    for (auto* callback : callbacks)
        callback->handleIncomingMidiMessage (nullptr, message);
}

void VekMidiInputDeviceManager::getEnabledMidiInputNames (std::vector<std::wstring>& out) const
{
    out.clear();
    const juce::ScopedLock sl (deviceLock);
    for (const auto& input : openInputs)
        out.push_back (toWide (input->getName()));
}

void VekMidiInputDeviceManager::disableAllMidiInputs()
{
    std::vector<std::wstring> names;
    getEnabledMidiInputNames (names);
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        setMidiInputEnabled (fromWide (*it), false);
}

void VekMidiInputDeviceManager::setActiveMidiInput (const juce::String& name)
{
    const juce::ScopedLock sl (deviceLock);
    activeInput.reset();
    // There is no break, so with duplicate names the last matching port becomes active; an empty
    // name leaves no input active.
    for (const auto& input : openInputs)
        if (name.isNotEmpty() && input->getName() == name)
            activeInput = input;
}

bool VekMidiInputDeviceManager::isActiveMidiInput (const juce::String& name) const
{
    const juce::ScopedLock sl (deviceLock);
    return activeInput != nullptr && activeInput->getName() == name;
}

std::shared_ptr<VekMidiInputPort> VekMidiInputDeviceManager::getActiveMidiInput() const
{
    const juce::ScopedLock sl (deviceLock);
    return activeInput;
}
