/*
 * Builds the domains that offer the MIDI output's destinations and channels. Also holds the group
 * module, which owns those domains and the output device manager, saves the device list and
 * creates the one output module. The group's initialize has to create the domain set before it
 * creates the output module, because the output module's initialize reads that set through the
 * module map. Each block, the output module appends the input cable's events to a pending queue
 * and takes out the share due in this block. It adds all-notes-off after a panic.
 * dispatchMidiOutput then moves the events to one channel and writes them to the host cable or the
 * synth cable, or queues them for a device. prepareToPlay must run before the first block: it
 * reserves the buffers and reads the destination's name.
 */
#include "VekMidiOutputModule.h"
#include "VekMidiHelper.h"
#include "VekTransportModule.h"
#include "base/VekUtilities.h"
#include "base/VekHost.h"
#include <stdexcept>

namespace
{
    // The plug-in formats whose hosts take MIDI from an instrument (Audio Units do not). They all
    // show the host as "VST host": states store the text, and a bank moves between formats.
    bool runsAsVst()
    {
        const auto as = vekGetLoadedAs();
        // In these formats index 2 is the host and devices start at 3; in the other formats there
        // is no host entry and devices start at 2.
        return as == VekLoadedAs::Vst || as == VekLoadedAs::Vst3 || as == VekLoadedAs::Lv2;
    }

    // The largest int; ranges that start at s use a length of farFuture minus s, so their end
    // never passes it.
    constexpr int farFuture = 2147483647;
}

VekMidiToDeviceDomain::VekMidiToDeviceDomain (VekDomainSet* set) : VekRealDomain (set)
{
    addCommand (new VekDomainCommand (ShowMidiSettings, L"Configure..."));
    updateValues ({});
}

int VekMidiToDeviceDomain::getMidiToHost() { return runsAsVst() ? 2 : -1; }
int VekMidiToDeviceDomain::getFirstMidiToDevice() { return runsAsVst() ? 3 : 2; }

void VekMidiToDeviceDomain::updateValues (const std::vector<std::wstring>& deviceNames)
{
    // The fixed entries come first, two or three of them, which is what getFirstMidiToDevice
    // counts on.
    std::vector<ValueTexts> fixed { { L"Not connected", L"Not connected", L"Not connected" },
                                    { L"Built-in synth", L"Built-in synth", L"Connected to internal synth" } };
    if (runsAsVst())
        fixed.push_back ({ L"VST host", L"VST host", L"Connected to host application hosting VST plug-in" });
    rebuildDeviceValues (fixed, deviceNames, 1);
}

VekMidiToChannelDomain::VekMidiToChannelDomain (VekDomainSet* set) : VekRealDomain (set)
{
    // Value index 0 stands for channel 1; dispatchMidiOutput adds 1 to the index.
    for (int channel = 1; channel <= 16; ++channel)
        addValue (new VekValue (this, 0, 0.0f, 0.0, std::to_wstring (channel), L"", L""));
    numberValues();
    setDefault (values.front());
}

VekMidiOutputDomainSet::VekMidiOutputDomainSet()
{
    domains.push_back (new VekMidiToDeviceDomain (this));
    domains.push_back (new VekMidiToChannelDomain (this));
}

VekMidiOutputGroupModule::VekMidiOutputGroupModule (VekModuleContainer* c) : VekModule (c, moduleId) {}

VekMidiOutputGroupModule::~VekMidiOutputGroupModule()
{
    deleteChildModules(); // the output module uses our domains and device manager
}

void VekMidiOutputGroupModule::initialize()
{
    VekModule::initialize();
    container->getModuleMap()->registerModule (this, id);
    // The domain set and device manager exist before the output module is initialized, and the
    // group is registered above, so the output module can find both.
    domainSet = adoptDomainSet (std::make_unique<VekMidiOutputDomainSet>());
    deviceManager = std::make_unique<VekMidiOutputDeviceManager>();
    auto* output = new VekMidiOutputModule (container);
    output->initialize();
    addChildModule (output);
    setCurrentProgramIndex (0);
    addMessageSinkDeep (this, false);
}

VekMidiOutputModule* VekMidiOutputGroupModule::getMidiOutputModule (int index) const
{
    if (index < 0 || index >= (int) childModules.size())
        throw std::out_of_range ("no MIDI output module at this index");
    // The result is null when the child is not an output module.
    return dynamic_cast<VekMidiOutputModule*> (childModules[(size_t) index]);
}

void VekMidiOutputGroupModule::reloadMidiDeviceDomains()
{
    std::vector<std::wstring> names;
    deviceManager->getEnabledMidiOutputNames (names);
    // The device domain offers only the enabled outputs, so device value indices move whenever
    // that list changes.
    static_cast<VekMidiToDeviceDomain*> (domainSet->getDomain (0))->updateValues (names);
}

juce::XmlElement* VekMidiOutputGroupModule::getExtendedXml (bool programOnly, int)
{
    // The device list belongs to the whole state and is not stored per program.
    return programOnly ? nullptr : deviceManager->getXml();
}

void VekMidiOutputGroupModule::setFromExtendedXml (const juce::XmlElement* element, bool programOnly, int, bool)
{
    if (programOnly || element == nullptr)
        return;
    deviceManager->setFromXml (element->getFirstChildElement());
    reloadMidiDeviceDomains();
}

VekMidiOutputModule::VekMidiOutputModule (VekModuleContainer* c) : VekModule (c, moduleId) {}

void VekMidiOutputModule::initialize()
{
    VekModule::initialize();
    // Pin order matters: processInternal reads 0 as the input, 1 as the host output and 2 as the
    // synth output.
    addPin (new VekMidiPin (true, false));
    addPin (new VekMidiPin (false, true));
    addPin (new VekMidiPin (false, true));
    container->getModuleMap()->registerModule (this, id);
    auto* domains = getMidiOutputGroupModule()->getMidiOutputDomainSet();
    for (int p = 0; p < 2; ++p)
        globalSet->addParameter (new VekRealParameter (globalSet, p, allocateHostId (false), domains->getDomain ((size_t) p), false));
    initializeParameterMaps();
    setCurrentProgramIndex (0);
    addToParameterMap (container->getParameterMap());
    // A value of -1 means no destination has been seen yet, so the first block adopts the current
    // one without a mute.
    lastDeviceIndex = lastChannelIndex = -1;
    lastDeviceName.clear();
    addMessageSinkDeep (this, false);
}

VekTransportModule* VekMidiOutputModule::getTransportModule() const
{
    return dynamic_cast<VekTransportModule*> (container->getModule (VekTransportModule::moduleId));
}

VekMidiOutputGroupModule* VekMidiOutputModule::getMidiOutputGroupModule() const
{
    return dynamic_cast<VekMidiOutputGroupModule*> (container->getModule (VekMidiOutputGroupModule::moduleId));
}

void VekMidiOutputModule::prepareToPlay (double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    // After a reset, the first block takes over the current destination without silencing an old
    // one.
    lastDeviceIndex = lastChannelIndex = -1;
    // The destination's name is read here, so that the first block finds it the same and does
    // not copy it on the audio thread.
    {
        auto* p = getMidiToDeviceParameter();
        const juce::ScopedLock sl (p->getLock());
        auto* value = p->getValue();
        lastDeviceName = value != nullptr ? value->getDisplayValue() : std::wstring();
    }
    lastDevicePortName = fromWide (lastDeviceName);
    clearOutputs();
    pendingEvents.clear();
    // Each buffer reserves 8192 bytes before the audio thread uses it.
    for (auto* buffer : { &pendingEvents, &current, &routed, &scratch })
        buffer->ensureSize (8192);
    VekModule::prepareToPlay (newSampleRate, blockSize);
}

void VekMidiOutputModule::handleMessage (void* source, int context, int timeStamp)
{
    for (auto* p : { getMidiToDeviceParameter(), getMidiToChannelParameter() })
    {
        if (source != p->asSource())
            continue;
        {
            // The callback lock is taken before the parameter lock.
            const juce::ScopedLock callbackLock (getCallbackLock());
            const juce::ScopedLock parameterLock (p->getLock());
            clearOutputs();
        }
        if (auto* transport = getTransportModule())
            transport->restartTransportIfPlaying();
        return;
    }
    VekModule::handleMessage (source, context, timeStamp);
}

void VekMidiOutputModule::processInternal (int numSamples)
{
    auto* in = static_cast<VekMidiPin*> (pins.at (0))->getCable();
    auto* host = static_cast<VekMidiPin*> (pins.at (1))->getCable();
    auto* synth = static_cast<VekMidiPin*> (pins.at (2))->getCable();
    // Without all three cables and buffers the block is skipped and the pending queue is left as
    // it is.
    if (in == nullptr || host == nullptr || synth == nullptr || in->getBuffer() == nullptr || host->getBuffer() == nullptr || synth->getBuffer() == nullptr)
        return;

    // The pending positions were already shifted to this block's start, so the new events merge
    // with them at their own positions.
    pendingEvents.addEvents (*in->getBuffer(), 0, farFuture - numSamples, 0);
    if (numSamples <= 0)
    {
        current.clear();
        // A block without samples (a host flushing parameters) can carry no event: what is due
        // now, a pending silence or a change of destination waits for the next real block.
        host->getBuffer()->clear();
        synth->getBuffer()->clear();
        return;
    }
    // Example with 512 samples: a pending event at 600 stays pending at 88, while events from 0 to
    // 511 go out now.
    splitFuture (current, pendingEvents, numSamples);
    if (muteAtNextBlock)
    {
        muteBefore (current);
        muteAtNextBlock = false;
    }
    dispatchMidiOutput (current, *host->getBuffer(), *synth->getBuffer(), numSamples);
}

void VekMidiOutputModule::splitFuture (juce::MidiBuffer& now, juce::MidiBuffer& pending, int numSamples)
{
    now.clear();
    // An event exactly at numSamples is not due yet; it becomes pending at position 0.
    now.addEvents (pending, 0, numSamples, 0);
    scratch.clear();
    scratch.addEvents (pending, numSamples, farFuture - numSamples, -numSamples);
    pending.swapWith (scratch);
}

void VekMidiOutputModule::fixAnyPanic()
{
    if (! getIsPanic())
        return;
    // Queued events are dropped at once, but the mute goes out with the next block that has
    // samples.
    pendingEvents.clear();
    muteAtNextBlock = true;
    setIsPanic (false);
}

void VekMidiOutputModule::muteBefore (juce::MidiBuffer& now)
{
    scratch.clear();
    VekMidiHelper::muteAllChannels (scratch, false, 0);
    // A length of -1 takes all of the block's events.
    scratch.addEvents (now, 0, -1, 0); // at equal positions, later additions follow
    now.swapWith (scratch);
}

void VekMidiOutputModule::dispatchMidiOutput (juce::MidiBuffer& now, juce::MidiBuffer& hostOutput, juce::MidiBuffer& synthOutput, int numSamples)
{
    hostOutput.clear();
    synthOutput.clear();

    int deviceIndex = 0, channelIndex = 0;
    bool sameName = true;
    std::wstring changedName; // read only when the destination's name changed: rare
    {
        auto* p = getMidiToDeviceParameter();
        const juce::ScopedLock sl (p->getLock());
        deviceIndex = p->getValueIndex();
        auto* value = p->getValue();
        // The name is only compared under the lock and is copied only when it differs.
        sameName = value != nullptr ? value->hasDisplayValue (lastDeviceName) : lastDeviceName.empty();
        if (! sameName && value != nullptr)
            changedName = value->getDisplayValue();
    }
    {
        auto* p = getMidiToChannelParameter();
        const juce::ScopedLock sl (p->getLock());
        channelIndex = p->getValueIndex();
    }

    const auto takeName = [this] (std::wstring& name)
    {
        lastDeviceName = std::move (name);
        lastDevicePortName = fromWide (lastDeviceName);
    };

    juce::String portName = lastDevicePortName;
    // Silencing happens only once a destination with a name has been recorded; otherwise the
    // current one is adopted as it is.
    if (lastDeviceIndex >= 0 && lastChannelIndex >= 0 && ! lastDeviceName.empty())
    {
        if (deviceIndex != lastDeviceIndex || channelIndex != lastChannelIndex || ! sameName)
        {
            // This block silences the previous destination on the previous channel.
            now.clear();
            VekMidiHelper::muteAllChannels (now, false, 0);
            // The swaps send this block to the old device and channel, and leave the new ones in
            // the fields. Example: switching from channel index 0 to 2 sends all-notes-off on
            // channel 1 to the old port. portName still holds the old name, and the next block
            // matches and sends to the new destination. The block's own events are replaced.
            std::swap (deviceIndex, lastDeviceIndex);
            std::swap (channelIndex, lastChannelIndex);
            if (! sameName)
                takeName (changedName);
        }
    }
    else
    {
        lastDeviceIndex = deviceIndex;
        lastChannelIndex = channelIndex;
        if (! sameName)
            takeName (changedName);
        // The port name is read again because takeName may have just changed it.
        portName = lastDevicePortName;
    }

    // The index is clamped and made 1-based, so index 3 gives channel 4. sentChannel is set even
    // for an empty block.
    sentChannel = juce::jlimit (0, 15, channelIndex) + 1;
    if (now.isEmpty())
        return;
    routed.clear();
    VekMidiHelper::moveToChannel (now, routed, juce::jlimit (0, 15, channelIndex) + 1, numSamples);

    // Index 0 (not connected) matches no branch, and a host index of -1 never matches, so those
    // blocks are dropped.
    if (deviceIndex == VekMidiToDeviceDomain::getMidiToHost())
        hostOutput.swapWith (routed);
    else if (deviceIndex == VekMidiToDeviceDomain::getMidiToBuiltinSynth())
        synthOutput.swapWith (routed);
    else if (deviceIndex >= VekMidiToDeviceDomain::getFirstMidiToDevice())
        sendMidiToDevice (portName, routed, numSamples);
}

void VekMidiOutputModule::sendMidiToDevice (const juce::String& deviceName, const juce::MidiBuffer& buffer, int numSamples)
{
    // Only queues the block for the sender; the device is not written from the audio thread.
    getMidiOutputGroupModule()->getMidiDeviceManager()->sendBlock (deviceName, buffer, numSamples, sampleRate);
}
