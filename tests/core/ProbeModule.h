#pragma once
// A stand-in processing module for the engine tests: it sits at the space module's id, so the
// root wires and runs it, and it has program parameters the way real modules do.

#include "instrument/VekHarmoviaModule.h"
#include "params/VekGeneralDomainSet.h"

class ProbeModule : public VekModule
{
public:
    static constexpr int probeId = VekHarmoviaModule::SpaceModuleId;
    static constexpr int numProgramParameters = 3;

    explicit ProbeModule (VekModuleContainer* c) : VekModule (c, probeId) {}

    void initialize() override
    {
        VekModule::initialize();
        container->getModuleMap()->registerModule (this, id);
        addPin (new VekMidiKeyboardPin (true, false));
        addPin (new VekMidiPin (true, false));
        addPin (new VekMidiPin (false, true));
        auto* percent = getGeneralDomainSet()->getDomain (VekGeneralDomainSet::Percentage);
        for (int i = 0; i < numProgramParameters; ++i)
            addProgramParameter (i, true, percent);
        globalSet->addParameter (new VekRealParameter (globalSet, 0, allocateHostId (false),
                                                       getGeneralDomainSet()->getDomain (VekGeneralDomainSet::OnOffSwitch), false));
        initializeParameterMaps();
        setCurrentProgramIndex (0);
        addToParameterMap (container->getParameterMap());
        addMessageSinkDeep (this, false);
    }

    void onProgramChanged() override { ++programChanges; }

    void processInternal (int numSamples) override
    {
        ++blocks;
        lastBlockSize = numSamples;
        auto* input = static_cast<VekMidiPin*> (pins[1])->getCable();
        auto* output = static_cast<VekMidiPin*> (pins[2])->getCable();
        if (input != nullptr && output != nullptr && input->getBuffer() != nullptr)
            for (const auto meta : *input->getBuffer())
                output->getBuffer()->addEvent (meta.getMessage(), meta.samplePosition);
    }

    void fixAnyPanic() override
    {
        panicSeen = panicSeen || getIsPanic();
        VekModule::fixAnyPanic();
    }

    VekParameter* programParameter (int program, int parameterId) const
    {
        return programSets[(size_t) program]->getParameterById (parameterId);
    }

    int programChanges = 0;
    int blocks = 0;
    int lastBlockSize = 0;
    bool panicSeen = false;
};

/** The root with the probe in the space module's place. */
class ProbedRoot : public VekHarmoviaModule
{
public:
    using VekHarmoviaModule::VekHarmoviaModule;
    ProbeModule* probe = nullptr;

protected:
    VekModule* createSpaceModule() override
    {
        probe = new ProbeModule (container);
        return probe;
    }
};

/** A container and a probed root, initialised like the processor does (without a processor). */
struct Engine
{
    Engine()
    {
        container.setRootModule (root);
        root->initialize();
    }
    ~Engine()
    {
        delete root;
    }

    VekModuleContainer container;
    ProbedRoot* root = new ProbedRoot (&container);
};
