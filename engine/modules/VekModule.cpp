/*
 * Builds and tears down a module's parameter sets, pins and child tree, and runs the calls that
 * walk that tree: program and child selection, refreshes, sink registration, prepare and release,
 * and per-block processing. The constructor creates one global set, 128 program sets and a signal
 * set whose first parameter is the command signal. initialize registers the module as a sink on
 * the container's general parameters, which is how the general Panic reaches handleMessage. Each
 * block first settles any panic, then runs processInternal, then resets the changed flag.
 */
#include "VekModule.h"
#include "base/VekUtilities.h"

VekModule::VekModule (VekModuleContainer* c, int i, const std::wstring& t)
    : container (c), id (i), tag (t), globalProperties (std::make_unique<VekPropertySet>())
{
    createParameterSets();
}

VekModule::~VekModule()
{
    // Only an initialized module registered itself with the general set, so only it has a
    // registration to remove.
    if (isInitialized)
        container->getGeneralParameterSet()->removeMessageSinkDeep (this);
    deleteParameterSets();
    deleteChildModules();
    deletePins();
}

void VekModule::createParameterSets()
{
    auto* domainSet = container->getGeneralDomainSet();
    // Every set is built on the container's general domain set, so the container must exist when
    // the constructor runs.
    globalSet = new VekParameterSet (domainSet);
    for (auto& set : programSets)
        set = new VekParameterSet (domainSet);
    signalSet = new VekParameterSet (domainSet);
    // This parameter, id 0 with host id -1, is what getCommandSignal returns.
    signalSet->addParameter (new VekRealParameter (signalSet, 0, -1, domainSet->getDomain (VekGeneralDomainSet::Null), false));
    signalSet->initializeIdToIndexMap();
}

void VekModule::deleteParameterSets()
{
    // Link sets first: they listen to the parameters they point at.
    delete currentProgramLinkSet;
    currentProgramLinkSet = nullptr;
    delete currentChildGlobalLinkSet;
    currentChildGlobalLinkSet = nullptr;
    delete currentChildProgramLinkSet;
    currentChildProgramLinkSet = nullptr;
    delete globalSet;
    globalSet = nullptr;
    for (auto& set : programSets)
    {
        delete set;
        set = nullptr;
    }
    delete signalSet;
    signalSet = nullptr;
}

void VekModule::deleteChildModules()
{
    while (! childModules.empty())
    {
        // Taking from the back deletes children in the reverse order of their addition.
        delete childModules.back();
        childModules.pop_back();
    }
}

void VekModule::deletePins()
{
    for (auto* pin : pins)
        delete pin;
    pins.clear();
}

void VekModule::initialize()
{
    container->getGeneralParameterSet()->addMessageSinkDeep (this);
    setIsInitialized (true);
}

int VekModule::allocateHostId (bool visibleToHost)
{
    // Visible ids count 0, 1, 2 and so on; hidden ids count -1, -2, -3, following the container's
    // allocators.
    return visibleToHost ? container->getHostParamIdAllocator().allocate()
                         : container->getHiddenParamIdAllocator().allocate();
}

void VekModule::addProgramParameter (int parameterId, bool visibleToHost, VekDomain* domain,
                                     const std::wstring& name, const std::wstring& longName, const std::wstring& toolTip)
{
    // One host id is shared by all 128 copies of the parameter.
    const int hostId = allocateHostId (visibleToHost);
    for (auto* set : programSets)
        set->addParameter (new VekRealParameter (set, parameterId, hostId, domain, false, name, longName, toolTip));
}

void VekModule::initializeParameterMaps()
{
    globalSet->initializeIdToIndexMap();
    for (auto* set : programSets)
        set->initializeIdToIndexMap();
    signalSet->initializeIdToIndexMap();
}

void VekModule::retarget (VekLinkParameterSet*& link, VekParameterSet* target)
{
    // An existing link set is repointed and refreshed; a new one is only constructed on the
    // target.
    if (link != nullptr)
    {
        link->updateLinks (target);
        link->refreshParameters();
    }
    else
    {
        link = new VekLinkParameterSet (target);
    }
}

void VekModule::setCurrentProgramIndex (int index)
{
    // Reselecting the current program, or any index outside 0..127, changes nothing. The first
    // valid call, made while the index is still -1, creates the link set.
    if (index == currentProgramIndex || index < 0 || index >= numPrograms)
        return;

    currentProgramIndex = index;
    auto* target = programSets[(size_t) index];
    if (currentProgramLinkSet != nullptr)
        currentProgramLinkSet->updateLinks (target);
    else
        currentProgramLinkSet = new VekLinkParameterSet (target);
    currentProgramLinkSet->refreshParameters();

    // Children switch to the same index before onProgramChanged runs, so an override sees the
    // whole tree switched.
    for (auto* child : childModules)
        child->setCurrentProgramIndex (index);
    onProgramChanged();
}

void VekModule::setCurrentChildModule (int index)
{
    // A child without a program link set leaves the previous child's program link in place.
    if (index == currentChildIndex || index < 0 || index >= (int) childModules.size())
        return;
    currentChildIndex = index;
    auto* child = childModules[(size_t) index];
    retarget (currentChildGlobalLinkSet, child->getGlobalParameterSet());
    if (auto* childLinks = child->getCurrentProgramLinkParameterSet())
        retarget (currentChildProgramLinkSet, childLinks);
}

VekModule* VekModule::getCurrentChildModule() const
{
    // at throws std::out_of_range while no child is selected, because -1 becomes a huge size_t.
    return childModules.at ((size_t) currentChildIndex);
}

void VekModule::refreshParameters()
{
    // Program parameters are refreshed through the current link set only, not through all 128
    // program sets.
    globalSet->refreshParameters();
    if (currentProgramLinkSet != nullptr)
        currentProgramLinkSet->refreshParameters();
    for (auto* child : childModules)
        child->refreshParameters();
}

void VekModule::refreshLinks()
{
    // The base module has no links or domains of its own; it only passes these calls on to its
    // children.
    for (auto* child : childModules)
        child->refreshLinks();
}

void VekModule::refreshDomains()
{
    for (auto* child : childModules)
        child->refreshDomains();
}

void VekModule::addMessageSinkDeep (VekMessageSink* sink, bool parametersOnly)
{
    // parametersOnly leaves out the signal sets, the command signal included.
    globalSet->addMessageSinkDeep (sink);
    if (currentProgramLinkSet != nullptr)
        currentProgramLinkSet->addMessageSinkDeep (sink);
    if (! parametersOnly)
        signalSet->addMessageSinkDeep (sink);
    for (auto* child : childModules)
        child->addMessageSinkDeep (sink, parametersOnly);
}

void VekModule::removeMessageSinkDeep (VekMessageSink* sink, bool parametersOnly)
{
    // Removal runs in the reverse order of addMessageSinkDeep: children last-first, then signals,
    // program link, globals.
    for (auto it = childModules.rbegin(); it != childModules.rend(); ++it)
        (*it)->removeMessageSinkDeep (sink, parametersOnly);
    if (! parametersOnly)
        signalSet->removeMessageSinkDeep (sink);
    if (currentProgramLinkSet != nullptr)
        currentProgramLinkSet->removeMessageSinkDeep (sink);
    globalSet->removeMessageSinkDeep (sink);
}

void VekModule::addToParameterMap (VekParameterMap* map)
{
    // Only the global set and the current program link enter the map; the 128 program sets and the
    // signals never do.
    map->addParameterSet (globalSet);
    map->addParameterSet (currentProgramLinkSet);
    for (auto* child : childModules)
        child->addToParameterMap (map);
}

void VekModule::setIsSuspended (bool suspended)
{
    for (auto* child : childModules)
        child->setIsSuspended (suspended);
}

void VekModule::prepareToPlay (double sampleRate, int blockSize)
{
    // A second prepare before releaseResources does nothing, even with a new sample rate or block
    // size.
    if (getIsPrepared())
        return;
    for (auto* child : childModules)
        child->prepareToPlay (sampleRate, blockSize);
    setIsPrepared (true);
}

void VekModule::releaseResources()
{
    if (! getIsPrepared())
        return;
    for (auto* child : childModules)
        child->releaseResources();
    setIsPrepared (false);
}

// A panic silences what sounded before this block: it is settled first, so that the events
// of the block itself (a host's first note among them) still play.
void VekModule::process (int numSamples)
{
    fixAnyPanic();
    processInternal (numSamples);
    setParameterChangedSinceLastProcess (false);
}

void VekModule::processBlock (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, bool flag, juce::MidiBuffer& midi)
{
    const VekAudioThreadScope audioThread;
    processBlockInternal (input, output, flag, midi);
}

void VekModule::processBlockInternal (const juce::AudioBuffer<float>&, juce::AudioBuffer<float>& output, bool, juce::MidiBuffer& midi)
{
    // The input and the flag are unused; the output is silenced and the MIDI emptied before
    // processing.
    if (! output.hasBeenCleared())
        output.clear();
    midi.clear();
    process (output.getNumSamples());
}

void VekModule::clearInputs()
{
    for (auto* pin : pins)
        if (pin->getIsInput())
            pin->clear();
}

void VekModule::clearOutputs()
{
    for (auto* pin : pins)
        if (pin->getIsOutput())
            pin->clear();
}

void VekModule::getVersion (int& major, int& minor, juce::String& revision) const
{
    major = versionMajor;
    minor = versionMinor;
    revision = versionRevision;
}

void VekModule::setVersion (int major, int minor, const juce::String& revision)
{
    versionMajor = major;
    versionMinor = minor;
    versionRevision = revision;
    version = buildVersionNumber (major, minor, revision);
}

VekParameter* VekModule::getCommandSignal() const
{
    // Index 0 is the parameter that createParameterSets added to the signal set.
    return signalSet->getParameters().at (0);
}

void VekModule::messageSinkCallback (void* source, int context, int timeStamp)
{
    // Changes from FromSpaceModule don't mark the module changed; every message, marked or not,
    // still reaches handleMessage.
    if (VekMessage::getReason (context) == ValueChanged && VekMessage::getFrom (context) != FromSpaceModule)
        setParameterChangedSinceLastProcess (true);
    handleMessage (source, context, timeStamp);
}

void VekModule::handleMessage (void* source, int context, int)
{
    if (VekMessage::getReason (context) != Panic)
        return;
    auto* signal = container->getGeneralSignal();
    if (source != signal->asSource())
        return;
    // Every module hears the panic, one delivery at a time, and a block may run between two
    // deliveries: the first delivery panics every module at once.
    const juce::ScopedLock callbackLock (getCallbackLock());
    // Checked again under the lock: a later delivery finds the tree already panicked and returns.
    if (getIsPanic())
        return;
    // With a root, the whole tree from the root panics, not just this subtree.
    // juce::CriticalSection is reentrant, so panicEveryModule can take the lock again.
    if (container->getRootModule() != nullptr)
        container->panicEveryModule();
    else
        setIsPanicDeep();
}

void VekModule::setIsPanicDeep()
{
    setIsPanic (true);
    for (auto* child : childModules)
        child->setIsPanicDeep();
}

void VekModule::fixAnyPanic()
{
    // Clears only this module's flag; its children are not touched here.
    if (getIsPanic())
        setIsPanic (false);
}
