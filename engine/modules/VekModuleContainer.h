#pragma once
// What all modules of one processor share: the module map, the host parameter map, the id
// allocators, the general domains and the general signal (whose Panic silences everything).

#include "params/VekParameterSet.h"
#include "params/VekGeneralDomainSet.h"
#include "base/VekHost.h"
#include <map>

class VekModule;
class VekProgramModule;

struct VekIdAllocator
{
    int firstId, step, nextId;
    int allocate() { const int id = nextId; nextId += step; return id; }
};

class VekModuleMap
{
public:
    virtual ~VekModuleMap() = default;
    virtual VekModule* findModule (int id) const;
    virtual int getModuleCount() const { return (int) modules.size(); }
    /** The first registration of an id wins. */
    virtual void registerModule (VekModule* module, int id) { modules.emplace (id, module); }

private:
    std::map<int, VekModule*> modules;
};

class VekModuleContainer
{
public:
    VekModuleContainer();
    virtual ~VekModuleContainer();

    virtual VekParameterMap* getParameterMap() { return &parameterMap; }
    virtual VekModuleMap* getModuleMap() { return &moduleMap; }
    virtual VekModule* getRootModule() const { return rootModule; }
    virtual VekModule* getModule (int id) const { return moduleMap.findModule (id); }
    virtual void setRootModule (VekModule* module) { rootModule = module; }
    virtual VekIdAllocator& getHostParamIdAllocator() { return hostParamIdAllocator; }
    virtual VekIdAllocator& getHiddenParamIdAllocator() { return hiddenParamIdAllocator; }
    /** What hosts the engine (the plug-in's processor), or null in tools and engine tests. */
    virtual void setHost (VekHost* h) { host = h; }
    virtual VekHost* getHost() const { return host; }
    virtual VekGeneralDomainSet* getGeneralDomainSet() { return &generalDomainSet; }
    virtual VekProgramModule* getProgramModule() const;
    virtual VekParameterSet* getGeneralParameterSet() { return generalParameterSet.get(); }
    virtual VekParameter* getGeneralSignal() { return generalParameterSet->getParameters().front(); }

    /** The host's audio callback lock, or a lock of the container when no host is attached. */
    juce::CriticalSection& getCallbackLock();
    /** Panics every module of the tree under the callback lock: the next block settles them all. */
    void panicEveryModule();

private:
    VekParameterMap parameterMap;
    VekModuleMap moduleMap;
    VekModule* rootModule = nullptr;
    VekIdAllocator hostParamIdAllocator { 0, 1, 0 };
    VekIdAllocator hiddenParamIdAllocator { -1, -1, -1 };
    VekHost* host = nullptr;
    VekGeneralDomainSet generalDomainSet;
    std::unique_ptr<VekParameterSet> generalParameterSet;
    juce::CriticalSection detachedCallbackLock;

    JUCE_DECLARE_NON_COPYABLE (VekModuleContainer)
};
