#include "VekMidiInputModule.h"
#include "VekMidiHelper.h"
#include "VekTransportModule.h"
#include <cmath>
#include <stdexcept>

VekMidiInputGroupModule::VekMidiInputGroupModule (VekModuleContainer* c) : VekModule (c, moduleId) {}

VekMidiInputGroupModule::~VekMidiInputGroupModule()
{
    // The input module's collector is registered with our device manager, and its parameters
    // use our domains: the child goes first.
    deleteChildModules();
}

void VekMidiInputGroupModule::initialize()
{
    VekModule::initialize();
    container->getModuleMap()->registerModule (this, id);
    domainSet = adoptDomainSet (std::make_unique<VekMidiInputDomainSet>());
    deviceManager = std::make_unique<VekMidiInputDeviceManager>();
    auto* input = new VekMidiInputModule (container);
    input->initialize();
    addChildModule (input);
    setCurrentProgramIndex (0);
    addMessageSinkDeep (this, false);
}

VekMidiInputModule* VekMidiInputGroupModule::getMidiInputModule (int index) const
{
    if (index < 0 || index >= (int) childModules.size())
        throw std::out_of_range ("no MIDI input module at this index");
    return dynamic_cast<VekMidiInputModule*> (childModules[(size_t) index]);
}

void VekMidiInputGroupModule::reloadMidiDeviceDomains()
{
    std::vector<std::wstring> names;
    deviceManager->getEnabledMidiInputNames (names);
    domainSet->getMidiFromDeviceDomain()->updateValues (names);
}

juce::XmlElement* VekMidiInputGroupModule::getExtendedXml (bool programOnly, int)
{
    return programOnly ? nullptr : deviceManager->getXml();
}

void VekMidiInputGroupModule::setFromExtendedXml (const juce::XmlElement* element, bool programOnly, int, bool)
{
    if (programOnly || element == nullptr)
        return;
    deviceManager->setFromXml (element->getFirstChildElement());
    reloadMidiDeviceDomains();
}

VekMidiInputModule::VekMidiInputModule (VekModuleContainer* c) : VekModule (c, moduleId) {}

VekMidiInputModule::~VekMidiInputModule()
{
    if (auto* group = getMidiInputGroupModule())
        if (group->getDeviceManager() != nullptr)
            group->getDeviceManager()->removeMidiInputCallback (collector.get());
}

void VekMidiInputModule::initialize()
{
    VekModule::initialize();
    addPin (new VekMidiPin (true, false));
    addPin (new VekMidiKeyboardPin (false, true));
    addPin (new VekMidiPin (false, true));
    container->getModuleMap()->registerModule (this, id);

    auto* domains = getMidiInputGroupModule()->getMidiInputDomainSet();
    for (int p = 0; p < 3; ++p)
        globalSet->addParameter (new VekRealParameter (globalSet, p, allocateHostId (false), domains->getDomain ((size_t) p), false));
    initializeParameterMaps();
    setCurrentProgramIndex (0);
    addToParameterMap (container->getParameterMap());

    collector = std::make_unique<juce::MidiMessageCollector>();
    collector->reset (44100.0);
    getMidiInputGroupModule()->getDeviceManager()->addMidiInputCallback (collector.get());
    midiSongPosition = 0;
    addMessageSinkDeep (this, false);
}

VekTransportModule* VekMidiInputModule::getTransportModule() const
{
    return dynamic_cast<VekTransportModule*> (container->getModule (VekTransportModule::moduleId));
}

VekMidiInputGroupModule* VekMidiInputModule::getMidiInputGroupModule() const
{
    return dynamic_cast<VekMidiInputGroupModule*> (container->getModule (VekMidiInputGroupModule::moduleId));
}

void VekMidiInputModule::prepareToPlay (double sampleRate, int blockSize)
{
    midiClock = 0;
    collector->reset (sampleRate);
    deviceScratch.ensureSize (4096);
    hostScratch.ensureSize (4096);
    juce::ignoreUnused (blockSize);
    forgetInput();
    demoSampleCount = 0.0;
    songWindowValid = false;
    clearOutputs();
    VekModule::prepareToPlay (sampleRate, blockSize);
}

void VekMidiInputModule::forgetInput()
{
    lastVelocity = 0.0f;
    lastNoteNumber = 0;
    lastChannel = 0;
    anyNotesOn = false;
}

void VekMidiInputModule::afterConnectingPins()
{
    if (auto* cable = getKeyboardOutputPin()->getCable(); cable != nullptr && cable->getBuffer() != nullptr)
        cable->getBuffer()->addListener (this);
    setPinsConnected (true);
}

void VekMidiInputModule::beforeDisconnectingPins()
{
    if (getPinsConnected())
        if (auto* cable = getKeyboardOutputPin()->getCable(); cable != nullptr && cable->getBuffer() != nullptr)
            cable->getBuffer()->removeListener (this);
    setPinsConnected (false);
}

void VekMidiInputModule::handleNoteOn (juce::MidiKeyboardState* state, int channel, int note, float velocity)
{
    if (velocity > 0.0f)
    {
        lastNoteNumber = note;
        lastChannel = channel;
        lastVelocity = velocity;
    }
    else
    {
        handleNoteOff (state, channel, note, velocity);
    }
}

void VekMidiInputModule::processInternal (int numSamples)
{
    auto* hostCable = getHostInputPin()->getCable();
    auto* outputCable = getMidiOutputPin()->getCable();
    auto* keyboardCable = getKeyboardOutputPin()->getCable();
    if (hostCable == nullptr || hostCable->getBuffer() == nullptr || outputCable == nullptr || keyboardCable == nullptr)
        return; // not wired: the root connects all three before the first block

    auto& buffer = *hostCable->getBuffer();
    collectMidiInput (buffer, numSamples);
    // Hosts and devices can deliver truncated or garbled messages; nothing past this point sees them.
    VekMidiHelper::removeMalformedEvents (buffer, hostScratch);
    detectMidiSongPosition (buffer, numSamples);

    auto& out = *outputCable->getBuffer();
    out.clear();
    out.addEvents (buffer, 0, numSamples, 0);

    // The keyboard is played by the module that triggers on it, instant by instant.
    keyboardPlayedUntil = 0;
    keyboardBlockLength = numSamples;

    VekModule::processInternal (numSamples);
}

// Audio thread. The keyboard state, the last note and whether any note is held follow this
// block's input up to (not including) sample `end`: a trigger reads them at its own sample.
void VekMidiInputModule::playKeyboardUntil (int end)
{
    auto* outputCable = getMidiOutputPin()->getCable();
    auto* keyboardCable = getKeyboardOutputPin()->getCable();
    end = juce::jmin (end, keyboardBlockLength);
    if (outputCable == nullptr || keyboardCable == nullptr || end <= keyboardPlayedUntil)
        return;

    auto& keyboard = *keyboardCable->getBuffer();
    const auto& events = *outputCable->getBuffer();
    bool played = keyboardPlayedUntil == 0; // counted once a block at least, as a panic may have cleared it
    for (auto it = events.findNextSamplePosition (keyboardPlayedUntil); it != events.cend() && (*it).samplePosition < end; ++it)
    {
        keyboard.processNextMidiEvent ((*it).getMessage());
        played = true;
    }
    keyboardPlayedUntil = end;
    if (! played)
        return; // nothing new since the last count
    anyNotesOn = false;
    for (int note = 1; note < 128 && ! anyNotesOn; ++note)
        anyNotesOn = keyboard.isNoteOnForChannels (0xFFFF, note);
}

void VekMidiInputModule::collectMidiInput (juce::MidiBuffer& buffer, int numSamples)
{
    int channel = 0, source = 0;
    {
        auto* p = getMidiFromChannelParameter();
        const juce::ScopedLock sl (p->getLock());
        channel = p->getValueIndex();
    }
    {
        auto* p = getMidiFromDeviceParameter();
        const juce::ScopedLock sl (p->getLock());
        source = p->getValueIndex();
        // The name is copied only when the device changes: a block must not allocate.
        auto* value = p->getValue();
        if (source >= VekMidiFromDeviceDomain::getFirstMidiFromDevice() && value != nullptr && ! value->hasDisplayValue (sourceDeviceName))
        {
            sourceDeviceName = value->getDisplayValue();
            sourceDevicePortName = juce::String (sourceDeviceName.c_str());
        }
    }

    if (source != VekMidiFromDeviceDomain::getMidiFromTrack())
        songWindowValid = false;
    if (source == VekMidiFromDeviceDomain::getMidiFromNotConnected() || source < 0)
    {
        buffer.clear();
    }
    else if (source == VekMidiFromDeviceDomain::getMidiFromTrack())
    {
        buffer.clear();
        auto* transport = getTransportModule();
        if (transport != nullptr && transport->getIsTransportPlaying())
        {
            const auto& position = transport->getPosition();
            const double samplesPerQuarter = position.bpm > 0.0 ? transport->getSampleRate() / (position.bpm / 60.0) : 0.0;
            const int quartersPerBar = position.timeSigDenominator != 0 ? (int) (4.0 / position.timeSigDenominator * position.timeSigNumerator) : 0;
            const double start = songWindowStart (position.ppqPosition, samplesPerQuarter > 0.0 ? numSamples / samplesPerQuarter : 0.0);
            sequencer.getBuffer (getMidiFromFileParameter()->getValueIndex(), 0, start, numSamples,
                                 samplesPerQuarter, quartersPerBar, buffer);
            replenishDemoCollector (numSamples);
        }
        else
        {
            songWindowValid = false;
        }
    }
    else if (source == VekMidiFromDeviceDomain::getMidiFromHost())
    {
        if (channel != 0)
        {
            hostScratch.clear();
            hostScratch.addEvents (buffer, 0, -1, 0);
            buffer.clear();
            VekMidiHelper::applyChannelFilter (hostScratch, buffer, channel, numSamples);
        }
    }
    else
    {
        collectFromDevice (buffer, numSamples, channel, sourceDevicePortName);
        return;
    }
    dropDeviceMessages (numSamples);
}

// The device last selected stays active after the source moves away from it: what it still
// sends is dropped block by block, or it would pile up in the collector (whose time count
// overflows after about 12 hours) and burst out stale when the device is selected again.
void VekMidiInputModule::dropDeviceMessages (int numSamples)
{
    if (numSamples <= 0)
        return;
    deviceScratch.clear();
    collector->removeNextBlockOfMessages (deviceScratch, numSamples);
    deviceScratch.clear();
}

// A window of this block's length from the transport's position. Hosts may report a position a
// rounding away from where the last window ended, and block sizes change: while the song plays on,
// a window starts where the last one ended, so no event is lost or doubled (a note-off lost keeps a
// pulse held); a jump of the transport (a restart, a host loop or relocation) further than a block
// away starts it at the transport's position again.
double VekMidiInputModule::songWindowStart (double transportQuarters, double blockQuarters)
{
    const double next = lastSongWindowStart + lastSongWindowLength;
    const double reach = juce::jmax (lastSongWindowLength, blockQuarters) + 1.0e-9;
    const double start = songWindowValid && std::abs (next - transportQuarters) <= reach ? next : transportQuarters;
    lastSongWindowStart = start;
    lastSongWindowLength = blockQuarters;
    songWindowValid = true;
    return start;
}

void VekMidiInputModule::collectFromDevice (juce::MidiBuffer& buffer, int numSamples, int channel, const juce::String& deviceName)
{
    auto* manager = getMidiInputGroupModule()->getDeviceManager();
    if (! manager->isActiveMidiInput (deviceName))
        manager->setActiveMidiInput (deviceName);

    buffer.clear();
    if (numSamples <= 0)
        return;
    if (channel == 0)
    {
        collector->removeNextBlockOfMessages (buffer, numSamples);
        return;
    }
    deviceScratch.clear();
    collector->removeNextBlockOfMessages (deviceScratch, numSamples);
    VekMidiHelper::applyChannelFilter (deviceScratch, buffer, channel, numSamples);
}

void VekMidiInputModule::detectMidiSongPosition (juce::MidiBuffer& buffer, int numSamples)
{
    auto* transport = getTransportModule();
    for (const auto meta : buffer)
    {
        if (meta.samplePosition > numSamples)
            break;
        if (meta.numBytes <= 0 || meta.data[0] < 0xF0 || transport == nullptr || transport->getIsTransportStopped())
            continue;

        switch (meta.data[0])
        {
            case 0xF2:
                if (meta.numBytes >= 3)
                    setMidiSongPosition ((meta.data[1] & 0x7F) | ((meta.data[2] & 0x7F) << 7), meta.samplePosition);
                break;
            case 0xFA:
                setMidiSongPosition (-1, meta.samplePosition);
                transport->startTransport();
                break;
            case 0xFB: transport->startTransport(); break;
            case 0xFC: transport->stopTransport (false); break;
            case 0xF8: handleMidiClock (meta.samplePosition); break;
            default: break;
        }
    }
}

// The clock is set where the message arrived: the own clock then counts from the block's start
// to it, so the next block starts where the sender's timeline is, whatever the block size.
void VekMidiInputModule::setMidiSongPosition (int position, int sampleInBlock)
{
    if (position < 0)
        position = midiSongPosition;
    else
        midiSongPosition = position;

    auto* transport = getTransportModule();
    if (transport == nullptr)
        return;
    const double tempo = transport->getPosition().bpm;
    if (! (tempo > 0.0) || transport->getSampleRate() <= 0.0)
        return; // no tempo, no place to go to
    const double samplesPerQuarter = transport->getSampleRate() / (tempo / 60.0);
    const double samplePosition = std::floor (position * 0.25 * samplesPerQuarter);
    transport->setRunningSampleCount (samplePosition - sampleInBlock);
    setMidiClock ((long) std::floor (samplePosition / (samplesPerQuarter / 24.0)));
}

void VekMidiInputModule::handleMidiClock (int sampleInBlock)
{
    ++midiClock;
    if (midiClock % 6 != 0)
        return;
    auto* transport = getTransportModule();
    if (transport == nullptr)
        return;
    juce::AudioPlayHead::CurrentPositionInfo info;
    int bar = 0, beat = 0;
    bool hostSync = false;
    transport->getCurrentSongPosition (info, bar, beat, hostSync);
    if (hostSync || ! (info.bpm > 0.0))
        return;
    transport->setRunningSampleCount (std::floor (transport->getSampleRate() / (info.bpm / 60.0) / 24.0 * (double) midiClock) - sampleInBlock);
}

void VekMidiInputModule::handleMessage (void* source, int context, int timeStamp)
{
    for (auto* p : globalSet->getParameters())
    {
        if (source != p->asSource())
            continue;
        {
            const juce::ScopedLock callbackLock (getCallbackLock());
            const juce::ScopedLock parameterLock (p->getLock());
            clearOutputs();
            forgetInput();
        }
        if (auto* transport = getTransportModule())
            transport->restartTransportIfPlaying();
        return;
    }
    VekModule::handleMessage (source, context, timeStamp);
}

void VekMidiInputModule::fixAnyPanic()
{
    if (! getIsPanic())
        return;
    clearOutputs();
    setIsPanic (false);
}
