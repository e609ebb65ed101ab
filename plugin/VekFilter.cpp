#include "VekFilter.h"
#include "ui/VekCachedDrawables.h"
#include "VekHostParameter.h"
#include "base/VekUtilities.h"
#include "modules/VekProgramModule.h"
#include <algorithm>
#include <cmath>

// An instrument's stereo output. VST2 and VST3 hosts also see an input bus, off unless the host
// switches it on (kept: saved projects know that layout); the LV2 plug-in has none, since JUCE's
// LV2 wrapper fails on an input bus that starts switched off.
juce::AudioProcessor::BusesProperties VekFilter::busesFor (WrapperType type)
{
    auto buses = BusesProperties();
    if (type != wrapperType_LV2)
        buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), false);
    return buses.withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

VekFilter::VekFilter() : juce::AudioProcessor (busesFor (juce::PluginHostType::getPluginLoadedAs()))
{
    // The engine's MIDI choices depend on the format the process was loaded as (JUCE keeps
    // that for the process, set by the wrapper before it makes a processor).
    const auto type = juce::PluginHostType::getPluginLoadedAs();
    const auto as = type == wrapperType_VST ? VekLoadedAs::Vst
                  : type == wrapperType_VST3 ? VekLoadedAs::Vst3
                  : type == wrapperType_LV2 ? VekLoadedAs::Lv2
                  : type == wrapperType_AudioUnit || type == wrapperType_AudioUnitv3 ? VekLoadedAs::AudioUnit
                  : type == wrapperType_Standalone ? VekLoadedAs::Standalone
                  : VekLoadedAs::Other;
    vekSetLoadedAs (as);
}

juce::CriticalSection& VekFilter::getAudioCallbackLock()
{
    return const_cast<juce::CriticalSection&> (getCallbackLock());
}

// JUCE's own plug-in host reports a play head that never moves: there the own clock runs. The
// standalone's player reports time only, which the transport tells apart by itself.
bool VekFilter::shouldFollowHostTransport() const
{
    return wrapperType == wrapperType_Standalone || ! juce::PluginHostType().isJUCEPluginHost();
}

// The latency flag makes JUCE's VST2 wrapper send an I/O change, the one notice after which some
// hosts read the program names and the current program again; the latency itself stays 0.
void VekFilter::programsChanged()
{
    if (! hostKnowsTheStart.load())
        return;
    // Only a change from what the host was last told: the start-up's late messages switch to
    // the program the host already has.
    {
        const auto now = programListNow();
        const std::lock_guard<std::mutex> sl (toldHostLock);
        if (now == programListTold)
            return;
        programListTold = now;
    }
    updateHostDisplay (juce::AudioProcessor::ChangeDetails().withLatencyChanged (true)
                                                            .withParameterInfoChanged (true)
                                                            .withProgramChanged (true));
}

VekFilter::~VekFilter()
{
    // A host may destroy the processor on a thread of its own while the message thread runs.
    VekMessageThreadHold::acquire();
    cachedDrawables.reset();
    if (container != nullptr)
    {
        if (auto* root = container->getRootModule())
        {
            removeMessageSink (this);
            root->removeMessageSinkDeep (this, false);
            root->removeMessageSinkDeep (&focusController, true);
            delete root;
            container->setRootModule (nullptr);
        }
        delete container;
        container = nullptr;
    }
}

void VekFilter::initialize()
{
    container = new VekModuleContainer();
    container->setHost (this);
    container->setRootModule (createRootModule());
    auto* root = container->getRootModule();
    if (root == nullptr)
        return;

    root->initialize();
    root->addMessageSinkDeep (this, false);
    root->addMessageSinkDeep (&focusController, true);
    addMessageSink (this); // program changes asked for on the audio thread
    root->loadFactoryPresets();
    exposeHostParameters();
    // The start-up's messages arrive later and carry what the host reads anyway: measured
    // against what it knows, they tell it nothing. No hold that opens after a while, which
    // dropped for good the news of a host's program change that came before it opened.
    rememberWhatTheHostKnows();
}

// The host reads the values, the programs and their names after loading the plug-in: from
// here on it is told only what differs from that.
void VekFilter::rememberWhatTheHostKnows()
{
    hostValuesToldCount = getHostParameterCount();
    hostValuesTold = std::make_unique<std::atomic<float>[]> ((size_t) hostValuesToldCount);
    for (int i = 0; i < hostValuesToldCount; ++i)
        hostValuesTold[(size_t) i] = getHostParameter (i);
    const auto now = programListNow();
    const std::lock_guard<std::mutex> sl (toldHostLock);
    programListTold = now;
    hostKnowsTheStart = true;
}

juce::String VekFilter::programListNow()
{
    juce::String list (getCurrentProgram());
    for (int i = 0; i < getNumPrograms(); ++i)
        list << '\n' << getProgramName (i);
    return list;
}

void VekFilter::exposeHostParameters()
{
    const auto identifiers = hostParameterIdentifiers();
    for (int i = getParameters().size(); i < getHostParameterCount(); ++i)
        addParameter (new VekHostParameter (*this, i, identifiers[(size_t) i]));
}

// "m<module id>p<parameter id>" for each host index, "reserved<index>" for a gap.
std::vector<juce::String> VekFilter::hostParameterIdentifiers() const
{
    std::vector<juce::String> identifiers;
    for (int i = 0; i < getHostParameterCount(); ++i)
        identifiers.push_back ("reserved" + juce::String (i));
    std::function<void (VekModule*)> visit = [&] (VekModule* module)
    {
        for (auto* set : { module->getGlobalParameterSet(), module->getProgramParameterSets()[0] })
            for (auto* p : set != nullptr ? set->getParameters() : std::vector<VekParameter*>())
                if (p->getHostId() >= 0 && p->getHostId() < getHostParameterCount() && hostParameter (p->getHostId()) != nullptr)
                    identifiers[(size_t) p->getHostId()] = "m" + juce::String (module->getId()) + "p" + juce::String (p->getId());
        for (auto* child : module->getChildModules())
            visit (child);
    };
    if (auto* root = container != nullptr ? container->getRootModule() : nullptr)
        visit (root);
    return identifiers;
}

bool VekFilter::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;
    const auto input = layouts.getMainInputChannelSet();
    return input.isDisabled() || input == juce::AudioChannelSet::stereo();
}

const juce::String VekFilter::getName() const
{
    auto* root = container != nullptr ? container->getRootModule() : nullptr;
    return root != nullptr ? root->getName() : juce::String ("harmovia");
}

// Preparing wires the modules' pins, which the message thread's handlers clear under the
// callback lock: a host prepares on a thread of its own while those may run (JUCE's LV2 host
// prepares a new instance whose first messages are still being delivered).
void VekFilter::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const juce::ScopedLock sl (getCallbackLock());
    if (auto* root = container->getRootModule())
        root->prepareToPlay (sampleRate, maximumBlockSize);
}

void VekFilter::releaseResources()
{
    const juce::ScopedLock sl (getCallbackLock());
    if (auto* root = container->getRootModule())
        root->releaseResources();
}

void VekFilter::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // A host may call in the moment a load suspends processing: the block stays silent.
    if (getIsSuspended())
    {
        buffer.clear();
        midi.clear();
        panicBeforeNextBlock = true;
        return;
    }
    if (panicBeforeNextBlock.exchange (false))
        if (auto* root = container->getRootModule())
            root->setIsPanicDeep();
    processBlock (buffer, buffer, false, midi);
}

void VekFilter::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    panicBeforeNextBlock = true;
    juce::AudioProcessor::processBlockBypassed (buffer, midi);
}

void VekFilter::processBlock (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, bool flag, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals; // decaying voices must not slow the block down
    if (auto* root = container->getRootModule())
        root->processBlock (input, output, flag, midi);
}

// Program and bank files are loaded with processing suspended, as the host's states are, and
// saved beside it; after a load the host's program list may show other names.
bool VekFilter::saveProgramBank (const juce::File& file)
{
    const std::lock_guard<std::recursive_mutex> one (stateMutex);
    return container->getRootModule()->saveBank (file);
}

bool VekFilter::loadProgramBank (const juce::File& file)
{
    bool ok = false;
    whileSuspended ([&] { ok = container->getRootModule()->loadBank (file); });
    if (ok)
        programsChanged();
    return ok;
}

bool VekFilter::saveProgram (const juce::File& file)
{
    const std::lock_guard<std::recursive_mutex> one (stateMutex);
    return container->getRootModule()->saveProgram (getCurrentProgram(), file);
}

bool VekFilter::loadProgram (const juce::File& file)
{
    bool ok = false;
    whileSuspended ([&] { ok = container->getRootModule()->loadProgram (getCurrentProgram(), file); });
    if (ok)
        programsChanged();
    return ok;
}

int VekFilter::getNumPrograms()
{
    auto* programs = container->getProgramModule();
    return programs != nullptr ? programs->getNumPrograms() : 1;
}

int VekFilter::getCurrentProgram()
{
    auto* programs = container->getProgramModule();
    return programs != nullptr ? programs->getCurrentProgramIndex() : 0;
}

// A VST3 host changes programs inside process, on the audio thread: the switch (which relinks
// the parameters, posts and allocates) is only recorded there and carried out on the message
// thread; the blocks until then play the old program whole.
void VekFilter::setCurrentProgram (int index)
{
    auto* programs = container->getProgramModule();
    if (programs == nullptr || index < 0 || index >= programs->getNumPrograms())
        return;
    if (VekAudioThreadScope::isAudioThread() && ! juce::MessageManager::existsAndIsCurrentThread())
    {
        if (requestedProgram.exchange (index) < 0)
            sendMessage (this, VekMessage::buildContext (FromHost, HostProgramChange));
        return;
    }
    programs->setCurrentProgramValue (index, VekMessage::buildContext (FromHost, HostProgramChange));
}

const juce::String VekFilter::getProgramName (int index)
{
    auto* programs = container->getProgramModule();
    return programs != nullptr ? programs->getProgramName (index) : juce::String();
}

void VekFilter::changeProgramName (int index, const juce::String& name)
{
    if (auto* programs = container->getProgramModule())
        programs->changeProgramName (index, name);
}

void VekFilter::beginSuspension()
{
    const std::lock_guard<std::recursive_mutex> one (stateMutex);
    if (suspensions++ > 0)
        return;
    suspendProcessing (true);
    if (auto* root = container->getRootModule())
        root->setIsSuspended (true);
}

void VekFilter::endSuspension()
{
    const std::lock_guard<std::recursive_mutex> one (stateMutex);
    if (suspensions.load() == 0 || --suspensions > 0)
        return;
    if (auto* root = container->getRootModule())
        root->setIsSuspended (false);
    panicBeforeNextBlock = true;
    suspendProcessing (false);
}

// What a load changes reaches the modules as messages (a new space's cells, the scale, the
// routing). They are delivered before processing resumes, so the next block plays the loaded
// state whole: a host may play at once, before any message loop turns (JUCE's LV2 host makes a
// new instance in prepareToPlay, restores it and plays). A host calling from a thread of its own
// holds the message thread between two messages meanwhile and delivers them itself; the hold is
// taken before the state lock, which the message thread may be waiting for.
template <typename Work>
void VekFilter::whileSuspended (Work&& work)
{
    VekMessageThreadHold messageThread;
    messageThread.acquire();
    const std::lock_guard<std::recursive_mutex> one (stateMutex);
    beginSuspension();
    work();
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
        vekDeliverQueuedMessages();
    endSuspension();
}

// Reading never suspends: hosts read whenever they like (autosave, undo, a save during
// playback) and a suspended instrument would drop that time's notes.
void VekFilter::getStateInformation (juce::MemoryBlock& block)
{
    const std::lock_guard<std::recursive_mutex> one (stateMutex);
    container->getRootModule()->getBankData (block);
}

void VekFilter::setStateInformation (const void* data, int sizeInBytes)
{
    whileSuspended ([&] { container->getRootModule()->setBankData (data, sizeInBytes); });
}

void VekFilter::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    whileSuspended ([&] { container->getRootModule()->setProgramData (getCurrentProgram(), data, sizeInBytes); });
}

void VekFilter::getCurrentProgramStateInformation (juce::MemoryBlock& block)
{
    const std::lock_guard<std::recursive_mutex> one (stateMutex);
    container->getRootModule()->getProgramData (getCurrentProgram(), block);
}

// Negative ids are the engine's hidden parameters: never a host's to reach.
VekParameter* VekFilter::hostParameter (int index) const
{
    return container != nullptr && index >= 0 ? container->getParameterMap()->getParameter (index) : nullptr;
}

int VekFilter::getHostParameterCount() const
{
    return container != nullptr ? container->getParameterMap()->getHostParameterCount() : 0;
}

// A list's value i of n is i/n on the host's scale for VST2 hosts (saved projects hold those
// numbers) and i/(n - 1) for VST3 and LV2 hosts, which step a list that way and label it from
// the steps (an LV2 host's generic controls showed the next lower value otherwise). Reading
// back, each value owns the part of the scale up to the next one either way. Callers hold the
// parameter's lock.
bool VekFilter::hostStepsEvenly() const { return wrapperType == wrapperType_VST3 || wrapperType == wrapperType_LV2; }

float VekFilter::hostValueOf (const VekParameter& p, VekValue* value) const
{
    auto* domain = p.getDomain();
    const auto& values = domain->getValues();
    if (! hostStepsEvenly() || value == nullptr || values.size() < 2 || ! (domain->getValueIsIndex() || domain->getValueIsDisplayValue()))
        return domain->getHostValue (value, false);
    // The position in this domain's list: a filtered domain (the chord list under a chord
    // filter) lists values whose own index counts in the full list.
    const auto position = std::find (values.begin(), values.end(), value);
    if (position == values.end())
        return domain->getHostValue (value, false);
    return (float) (position - values.begin()) / (float) (values.size() - 1);
}

VekValue* VekFilter::valueAtHost (const VekParameter& p, float hostValue) const
{
    auto* domain = p.getDomain();
    const auto& values = domain->getValues();
    if (! hostStepsEvenly() || values.size() < 2)
        return domain->getByHostValue (hostValue);
    const auto index = juce::jlimit (0, (int) values.size() - 1, (int) (hostValue * (float) (values.size() - 1) + 0.5f));
    return values[(size_t) index];
}

float VekFilter::getHostParameter (int index) const
{
    auto* p = hostParameter (index);
    if (p == nullptr)
        return 0.0f;
    const juce::ScopedLock sl (p->getLock());
    return hostValueOf (*p, p->getValue());
}

void VekFilter::setHostParameter (int index, float value)
{
    auto* p = hostParameter (index);
    // Hosts (and automation lanes) can send anything: keep to finite values on the 0..1 scale.
    if (p == nullptr || ! std::isfinite (value))
        return;
    value = juce::jlimit (0.0f, 1.0f, value);

    const int context = VekMessage::buildContext (FromHost, ReasonNone);
    const juce::ScopedLock sl (p->getLock());
    auto* domain = p->getDomain();
    if (domain->getValueIsIndex() || domain->getValueIsDisplayValue())
    {
        auto* v = valueAtHost (*p, value);
        if (v != nullptr && v != p->getValue())
            p->setValue (v, context, false, true);
    }
    else if (p->getFloatValue() != value)
    {
        p->setValue (value, context, false, true);
    }
    if (index >= 0 && index < hostValuesToldCount)
        hostValuesTold[(size_t) index] = getHostParameter (index); // the host knows what it set
}

juce::String VekFilter::getHostParameterName (int index) const
{
    auto* p = hostParameter (index);
    if (p == nullptr)
        return juce::String::formatted ("Rsrvd%0d", index);
    const juce::ScopedLock sl (p->getLock());
    return fromWide (p->getHostName());
}

juce::String VekFilter::getHostParameterText (int index) const
{
    auto* p = hostParameter (index);
    if (p == nullptr)
        return "Reserved";
    const juce::ScopedLock sl (p->getLock());
    auto* value = p->getValue();
    return value != nullptr ? fromWide (value->getDisplayValue()) : juce::String (p->getFloatValue());
}

juce::String VekFilter::getHostParameterTextFor (int index, float hostValue) const
{
    auto* p = hostParameter (index);
    if (p == nullptr)
        return "Reserved";
    const juce::ScopedLock sl (p->getLock());
    auto* domain = p->getDomain();
    auto* value = domain != nullptr && std::isfinite (hostValue) ? valueAtHost (*p, juce::jlimit (0.0f, 1.0f, hostValue)) : nullptr;
    return value != nullptr ? fromWide (value->getDisplayValue()) : juce::String (hostValue);
}

float VekFilter::getHostParameterDefault (int index) const
{
    auto* p = hostParameter (index);
    if (p == nullptr)
        return 0.0f;
    const juce::ScopedLock sl (p->getLock());
    return hostValueOf (*p, p->getDomain()->getDefault());
}

int VekFilter::getHostParameterSteps (int index) const
{
    auto* p = hostParameter (index);
    if (p == nullptr)
        return juce::AudioProcessor::getDefaultNumParameterSteps();
    const juce::ScopedLock sl (p->getLock());
    const auto count = (int) p->getDomain()->getValues().size();
    return count > 1 ? count : juce::AudioProcessor::getDefaultNumParameterSteps();
}

// The thread editors are made and painted on: the message thread, except in a VST3 host on
// Linux, which makes the editor on its own thread before it hands JUCE its run loop.
VekCachedDrawables& VekFilter::getCachedDrawables()
{
    if (cachedDrawables == nullptr)
        cachedDrawables = std::make_unique<VekCachedDrawables>();
    return *cachedDrawables;
}

void VekFilter::notifyHostOfParameter (int index, float value)
{
    if (! hostKnowsTheStart.load())
        return;
    if (index >= 0 && index < hostValuesToldCount && hostValuesTold[(size_t) index].exchange (value) == value)
        return; // the host has this value already
    if (auto* parameter = getParameters()[index])
        parameter->sendValueChangedMessageToListeners (value);
}

void VekFilter::messageSinkCallback (void* source, int context, int)
{
    if (source == this)
    {
        const int index = requestedProgram.exchange (-1);
        if (auto* programs = container->getProgramModule(); programs != nullptr && index >= 0)
            programs->setCurrentProgramValue (index, context);
        return;
    }
    auto* p = VekParameter::fromSource (source);
    const int hostId = p->getHostId();
    if (hostId < 0)
        return;

    switch (VekMessage::getReason (context))
    {
        case ValueChanged:
            if (VekMessage::getFrom (context) != FromHost)
                notifyHostOfParameter (hostId, getHostParameter (hostId));
            break;
        case GestureChanged:
            // Delivered after the fact: only a change from what the host was last told is
            // announced, so begin and end reach it in pairs even when a gesture began and ended
            // before the first message arrived.
            if (auto* parameter = getParameters()[hostId])
            {
                const bool active = p->getGestureActive();
                if (active == (gesturesOpenAtHost.count (hostId) > 0))
                    break;
                if (active)
                {
                    gesturesOpenAtHost.insert (hostId);
                    parameter->beginChangeGesture();
                }
                else
                {
                    gesturesOpenAtHost.erase (hostId);
                    parameter->endChangeGesture();
                }
            }
            break;
        default:
            break;
    }
}
