/*
 * Keeps three parallel lists under one lock, where each place holds an open port, its id and its
 * name. Enabling a name opens a port through the backend and creates the sender on the first
 * success. Disabling a name removes that place from all three lists and closes the port after the
 * lock is released. sendBlock turns a name into a port id under the lock and queues the block's
 * events with absolute times. The sender later turns that id back into a port through findPort.
 * Only the names are saved; restoring disables every output and then enables each saved name
 * again.
 */
#include "VekMidiOutputDeviceManager.h"
#include "base/VekUtilities.h"

VekMidiOutputDeviceManager::VekMidiOutputDeviceManager (std::shared_ptr<VekMidiDeviceBackend> b) : backend (std::move (b)) {}

VekMidiOutputDeviceManager::~VekMidiOutputDeviceManager()
{
    sender.reset(); // its thread may hold a port
    const juce::ScopedLock sl (lock);
    openOutputs.clear();
    portIds.clear();
    names.clear();
}

juce::XmlElement* VekMidiOutputDeviceManager::getXml() const
{
    // The caller takes ownership of the returned element.
    auto* element = new juce::XmlElement ("midiOutputDeviceManager");
    const juce::ScopedLock sl (lock);
    for (const auto& name : names)
        element->createNewChildElement ("midiOutput")->setAttribute ("name", name);
    return element;
}

void VekMidiOutputDeviceManager::setFromXml (const juce::XmlElement* element)
{
    // Disabling runs first, so a null or foreign element leaves no output enabled rather than
    // keeping the previous ones.
    disableAllMidiOutputs();
    if (element == nullptr || ! element->hasTagName ("midiOutputDeviceManager"))
        return;
    // A saved name whose device is not present now opens nothing, so it is left out of the next
    // getXml.
    for (auto* child : element->getChildWithTagNameIterator ("midiOutput"))
        setMidiOutputEnabled (child->getStringAttribute ("name"), true);
}

int VekMidiOutputDeviceManager::getEnabledMidiOutputIndex (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    // The index is the same place in names, openOutputs and portIds, or -1 when the name is not
    // enabled.
    return names.indexOf (name);
}

void VekMidiOutputDeviceManager::setMidiOutputEnabled (const juce::String& name, bool enable)
{
    // Enabling an enabled name or disabling an unknown one returns here, with no second port and
    // no change message.
    if (isMidiOutputEnabled (name) == enable)
        return;

    if (enable)
    {
        // When there is no backend, the name is absent or opening fails, nothing is added, but the
        // change message below still goes out.
        if (backend != nullptr && backend->getOutputNames().contains (name))
            if (auto output = backend->openOutput (name))
            {
                if (sender == nullptr)
                    sender = std::make_unique<VekMidiOutputSender> ([this] (int id) { return findPort (id); });
                const juce::ScopedLock sl (lock);
                openOutputs.push_back (output);
                // Ids start at 1 and only grow. Example: enable A (id 1) and B (id 2), disable A,
                // then enable C (id 3). Events still queued for id 1 find no port instead of
                // reaching B, which now sits at A's old place.
                portIds.push_back (nextPortId++);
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
                // Moving the port out keeps it alive after the lock is released.
                closing = std::move (openOutputs[(size_t) index]);
                openOutputs.erase (openOutputs.begin() + index);
                portIds.erase (portIds.begin() + index);
                names.remove (index);
            }
        }
        closing.reset();
    }
    sendChangeMessage();
}

// Message thread: written on the calling thread, outside the lock (a write may block).
void VekMidiOutputDeviceManager::sendMessageNow (int index, const juce::MidiMessage& message)
{
    std::shared_ptr<VekMidiOutputPort> port;
    {
        const juce::ScopedLock sl (lock);
        // The port is copied under the lock so it outlives a disable on another thread during the
        // write. An index of -1 or one out of range sends nothing.
        if (index >= 0 && index < (int) openOutputs.size())
            port = openOutputs[(size_t) index];
    }
    if (port != nullptr)
        port->sendMessageNow (message);
}

void VekMidiOutputDeviceManager::sendBlock (const juce::String& name, const juce::MidiBuffer& buffer, int numSamples, double sampleRate)
{
    int portId = 0;
    {
        const juce::ScopedLock sl (lock);
        const int index = names.indexOf (name);
        if (index < 0 || sender == nullptr)
            return;
        // Only the id is kept: a port disabled after this point gets none of the block's events.
        portId = portIds[(size_t) index];
    }
    const double now = juce::Time::getMillisecondCounterHiRes();
    // Example at 48000 Hz: an event at sample 480 is due 10 ms after now. A rate of 0 or below
    // makes every event due now.
    const double msPerSample = sampleRate > 0.0 ? 1000.0 / sampleRate : 0.0;
    for (const auto meta : buffer)
    {
        // Events at exactly numSamples are still queued; the buffer is in time order, so the loop
        // can stop at the first later one.
        if (meta.samplePosition > numSamples)
            break;
        sender->queue (portId, meta.getMessage(), now + meta.samplePosition * msPerSample);
    }
}

bool VekMidiOutputDeviceManager::waitUntilSent (int timeoutMilliseconds)
{
    // Without a sender nothing was ever queued, so the answer is true.
    return sender == nullptr || sender->waitUntilSent (timeoutMilliseconds);
}

std::shared_ptr<VekMidiOutputPort> VekMidiOutputDeviceManager::findPort (int portId) const
{
    const juce::ScopedLock sl (lock);
    for (size_t i = 0; i < portIds.size(); ++i)
        if (portIds[i] == portId)
            return openOutputs[i];
    return nullptr;
}

void VekMidiOutputDeviceManager::sendMessageNow (const juce::String& name, const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (lock);
    // An unknown name gives -1, which sends nothing.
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
    // The names are copied first because each disable changes the list; each removal sends its own
    // change message.
    getEnabledMidiOutputNames (enabled);
    for (auto it = enabled.rbegin(); it != enabled.rend(); ++it)
        setMidiOutputEnabled (fromWide (*it), false);
}
