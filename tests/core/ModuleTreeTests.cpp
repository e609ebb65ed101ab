/*
 * Drives the module tree through the Engine fixture, whose root module owns a ProbeModule that
 * records blocks, program changes and panics. The tests check module maps and id allocators on a
 * bare container, then the root's fixed identity and host parameter numbering, program switching,
 * pin wiring across prepare and release, one processBlock on host buffers, panic propagation
 * through the general signal, and the flag raised by outside parameter changes. Where audio runs,
 * the tests call prepareToPlay before processBlock and releaseResources last.
 */
#include "TestSupport.h"
#include "core/ProbeModule.h"
#include "modules/VekProgramModule.h"
#include <gtest/gtest.h>

TEST (ModuleTree, MapAndAllocators)
{
    VekModuleContainer container;
    VekModule a (&container, 5), b (&container, 5);
    auto* map = container.getModuleMap();
    // Registers a duplicate id on purpose; looking up an id never registered gives null rather
    // than failing.
    map->registerModule (&a, 5);
    map->registerModule (&b, 5);
    EXPECT_EQ (map->findModule (5), &a) << "the first registration wins";
    EXPECT_EQ (map->findModule (77), nullptr);
    EXPECT_EQ (container.getProgramModule(), nullptr);

    auto& host = container.getHostParamIdAllocator();
    auto& hidden = container.getHiddenParamIdAllocator();
    // Host ids count up from 0 and hidden ids count down from -1, so the two ranges cannot
    // overlap.
    EXPECT_EQ (host.allocate(), 0);
    EXPECT_EQ (host.allocate(), 1);
    EXPECT_EQ (hidden.allocate(), -1);
    EXPECT_EQ (hidden.allocate(), -2);
    EXPECT_EQ (container.getGeneralSignal()->getHostId(), 0);
    EXPECT_EQ (container.getParameterMap()->getHostParameterCount(), 0) << "the general signal stays hidden from the host";
}

TEST (ModuleTree, RootBuildsItsChildrenWithFixedIdsAndHostNumbering)
{
    Engine engine;
    auto& root = *engine.root;
    EXPECT_EQ (root.getName(), "harmovia");
    EXPECT_EQ (root.getVersion(), "2.9.20220726.1");
    EXPECT_EQ (root.getFxId(), 0x514C3032);
    // The root registers itself under module id 2 in the engine's container.
    EXPECT_EQ (engine.container.getModule (2), &root);
    ASSERT_NE (root.getProgramModule(), nullptr);
    EXPECT_EQ (engine.container.getProgramModule(), root.getProgramModule());
    // The program parameter takes a negative, hidden id and so is not among the host parameters
    // counted below.
    EXPECT_EQ (root.getProgramModule()->getProgramParameter()->getHostId(), -1);

    // The host sees the synth's gain first, then the program parameters at the space module's
    // place (here the probe's three), numbered in creation order.
    auto* map = engine.container.getParameterMap();
    // One gain parameter plus the probe's program parameters; with three program parameters the
    // host sees four.
    EXPECT_EQ (map->getHostParameterCount(), 1 + ProbeModule::numProgramParameters);
    EXPECT_EQ (map->getParameter (0)->getName(), L"Gain");
    for (int i = 0; i < ProbeModule::numProgramParameters; ++i)
    {
        ASSERT_NE (map->getParameter (1 + i), nullptr);
        // Host slot 1 + i holds program parameter id i, so host numbering follows creation order.
        EXPECT_EQ (map->getParameter (1 + i)->getId(), i);
    }
    EXPECT_EQ (root.getCurrentProgramIndex(), 0);
    EXPECT_EQ (engine.root->probe->getCurrentProgramIndex(), 0);
}

TEST (ModuleTree, SwitchingToTheCurrentProgramChangesNothing)
{
    Engine engine;
    auto* probe = engine.root->probe;
    const int before = probe->programChanges;
    // Re-selecting program 0 must not notify the probe at all.
    engine.root->setCurrentProgramIndex (0);
    EXPECT_EQ (probe->programChanges, before);
    engine.root->setCurrentProgramIndex (7);
    EXPECT_EQ (probe->programChanges, before + 1);
    EXPECT_EQ (probe->getCurrentProgramIndex(), 7);
    // Both indices are rejected, leaving program 7 selected.
    engine.root->setCurrentProgramIndex (128);
    engine.root->setCurrentProgramIndex (-1);
    EXPECT_EQ (probe->getCurrentProgramIndex(), 7);

    // The host index keeps its link; the link now answers for program 7.
    probe->programParameter (7, 1)->setValue (probe->programParameter (7, 1)->getDomain()->getValues()[33], 0, false, false);
    // Host slot 2 maps to program parameter id 1, so it reads index 33 set on program 7's copy.
    EXPECT_EQ (engine.container.getParameterMap()->getParameter (2)->getValueIndex(), 33);
}

TEST (ModuleTree, PreparingWiresThePinsOnceAndReleasingUnwiresThem)
{
    Engine engine;
    auto& root = *engine.root;
    auto* probe = root.probe;

    root.releaseResources(); // never prepared: nothing happens
    EXPECT_FALSE (probe->getPinsConnected());

    root.prepareToPlay (48000.0, 64);
    // A second prepare must not add cables: each pin ends with exactly one.
    root.prepareToPlay (48000.0, 64);
    EXPECT_TRUE (root.getIsPrepared());
    EXPECT_TRUE (probe->getIsPrepared());
    EXPECT_TRUE (probe->getPinsConnected());
    for (auto* pin : probe->getPins())
        EXPECT_EQ (pin->getCables().size(), 1u);
    // Pins 1 and 2 are wired to the root's MIDI cables A and B respectively.
    EXPECT_EQ (probe->getPins()[1]->getCables()[0], &root.getMidiCableA());
    EXPECT_EQ (probe->getPins()[2]->getCables()[0], &root.getMidiCableB());

    // Release empties every pin's cable list and clears the prepared flag of both modules.
    root.releaseResources();
    EXPECT_FALSE (probe->getPinsConnected());
    EXPECT_FALSE (probe->getIsPrepared());
    for (auto* pin : probe->getPins())
        EXPECT_TRUE (pin->getCables().empty());
}

TEST (ModuleTree, ABlockRunsTheChildrenOnTheHostsOwnBuffers)
{
    Engine engine;
    auto& root = *engine.root;
    root.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> audio (2, 64);
    audio.setSample (0, 10, 0.5f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 3);

    // Input and output are one buffer, so the checks below show the result is written in place
    // over the marker sample.
    root.processBlock (audio, audio, false, midi);
    EXPECT_EQ (root.probe->blocks, 1);
    EXPECT_EQ (root.probe->lastBlockSize, 64);
    EXPECT_EQ (audio.getSample (0, 10), 0.0f) << "the synth rendered the block into the host's buffer";
    EXPECT_EQ (audio.getSample (0, 0), 0.0001f) << "a silent block carries one tiny sample";
    EXPECT_TRUE (midi.isEmpty()) << "the MIDI input (a built-in song, transport not playing) replaced the host's MIDI";
    EXPECT_TRUE (root.getMidiCableB().getBuffer()->isEmpty());
    EXPECT_EQ (root.getHostMidiCable().getBuffer(), nullptr) << "host buffers are released after the block";
    // The audio cable is cleared too, so no pointer into the host's buffer outlives the call.
    EXPECT_EQ (root.getAudioCable().getBuffer(), nullptr);
}

TEST (ModuleTree, PanicOnTheGeneralSignalReachesEveryModuleUntilTheNextBlock)
{
    Engine engine;
    auto& root = *engine.root;
    root.prepareToPlay (48000.0, 32);
    // Panic is posted through the general signal, so module flags change only after the drain.
    engine.container.getGeneralSignal()->signal (VekMessage::buildContext (FromCommand, Panic));
    deliverMessages();
    EXPECT_TRUE (root.probe->getIsPanic());
    EXPECT_TRUE (root.getProgramModule()->getIsPanic());

    juce::AudioBuffer<float> audio (2, 32);
    juce::MidiBuffer midi;
    // The next block lets the probe observe the panic and then clears its flag.
    root.processBlock (audio, audio, false, midi);
    EXPECT_TRUE (root.probe->panicSeen);
    EXPECT_FALSE (root.probe->getIsPanic());
}

// The queue hands the panic to one module at a time and a block may run between two of them:
// the first delivery panics every module at once.
TEST (ModuleTree, OneDeliveryOfAPanicReachesEveryModuleInTheSameBlock)
{
    Engine engine;
    auto& root = *engine.root;
    // Calls the probe's callback directly, as one queued delivery would, and expects every module
    // flagged at once rather than one per delivery.
    root.probe->messageSinkCallback (engine.container.getGeneralSignal()->asSource(), VekMessage::buildContext (FromCommand, Panic), 0);
    EXPECT_TRUE (root.getIsPanic());
    EXPECT_TRUE (root.probe->getIsPanic());
    EXPECT_TRUE (root.getProgramModule()->getIsPanic());
}

TEST (ModuleTree, ParameterChangesAreFlaggedUntilTheNextBlock)
{
    Engine engine;
    auto* probe = engine.root->probe;
    engine.root->prepareToPlay (48000.0, 32);
    auto* p = probe->getCurrentProgramLinkParameterSet()->getParameters()[0];
    juce::AudioBuffer<float> audio (2, 32);
    juce::MidiBuffer midi;
    // Start-up announcements are drained and a block run first, so the flag starts out cleared.
    deliverMessages(); // start-up announcements
    engine.root->processBlock (audio, audio, false, midi);

    // A change whose origin is the space module itself must leave the flag unset.
    p->setValue (p->getDomain()->getValues()[3], VekMessage::buildContext (FromSpaceModule, ReasonNone), false, true);
    deliverMessages();
    EXPECT_FALSE (probe->getParameterChangedSinceLastProcess()) << "the space module's own changes do not count";

    p->setValue (p->getDomain()->getValues()[4], VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    deliverMessages();
    EXPECT_TRUE (probe->getParameterChangedSinceLastProcess());

    // The block consumes the flag, so it reads false afterwards.
    engine.root->processBlock (audio, audio, false, midi);
    EXPECT_FALSE (probe->getParameterChangedSinceLastProcess());
}
