/*
 * Looks modules up by id in the shared map, picks the lock that guards the audio callback, and
 * panics the whole module tree under that lock.
 */
#include "VekModuleContainer.h"
#include "VekModule.h"
#include "VekProgramModule.h"

VekModule* VekModuleMap::findModule (int id) const
{
    auto it = modules.find (id);
    // An id that was never registered yields null.
    return it == modules.end() ? nullptr : it->second;
}

VekModuleContainer::VekModuleContainer()
    : generalParameterSet (std::make_unique<VekParameterSet> (&generalDomainSet))
{
    generalParameterSet->addParameter (new VekRealParameter (generalParameterSet.get(), 0, 0,
                                                             generalDomainSet.getDomain (VekGeneralDomainSet::Null), false));
    generalParameterSet->initializeIdToIndexMap();
}

VekModuleContainer::~VekModuleContainer() = default;

VekProgramModule* VekModuleContainer::getProgramModule() const
{
    // Null when no module 1000 is registered or that module is not a VekProgramModule.
    return dynamic_cast<VekProgramModule*> (getModule (1000));
}

juce::CriticalSection& VekModuleContainer::getCallbackLock()
{
    return host != nullptr ? host->getAudioCallbackLock() : detachedCallbackLock;
}

void VekModuleContainer::panicEveryModule()
{
    // Taken again by callers that already hold it, such as VekModule::handleMessage, which the
    // reentrant lock allows.
    const juce::ScopedLock sl (getCallbackLock());
    if (rootModule != nullptr)
        rootModule->setIsPanicDeep();
}
