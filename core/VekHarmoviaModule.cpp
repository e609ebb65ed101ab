/*
 * Builds and initializes the instrument's child modules, loads the factory bank from an embedded
 * zip, and runs each block by calling the child modules in signal order. Member cables carry MIDI
 * and audio between those children. wirePins attaches the cables to each child's pins when
 * preparing and detaches them on release. During each host block, the host's MIDI buffer and
 * output buffer are bound to the host-facing cables only while process runs. A state document is
 * accepted only when the base class accepts it and its version's major number is above 1.
 */
#include "VekHarmoviaModule.h"
#include "VekConversion.h"
#include "VekUtilities.h"
#include "../params/VekProgramModule.h"
#include "HarmoviaResources.h"

VekHarmoviaModule::VekHarmoviaModule (VekModuleContainer* c) : VekModule (c, moduleId)
{
    setVersion (2, 9, getRevision());
}

VekHarmoviaModule::~VekHarmoviaModule()
{
    // Children go before the cables they may still point at.
    deleteChildModules();
}

VekProgramModule* VekHarmoviaModule::getProgramModule() const
{
    // Null when the container has no module under that id, or has one of another type.
    return dynamic_cast<VekProgramModule*> (container->getModule (ProgramModuleId));
}

void VekHarmoviaModule::createChildModules()
{
    addChildModule (new VekProgramModule (container));
}

void VekHarmoviaModule::initialize()
{
    container->getModuleMap()->registerModule (this, id);
    // Children are created and initialized before the MIDI files and the first program are set up,
    // and the initialized flag is set only after all of it.
    createChildModules();
    for (auto* child : childModules)
        child->initialize();
    setupMidiFiles();
    setCurrentProgramIndex (0);
    setIsInitialized (true);
}

std::shared_ptr<juce::XmlElement> VekHarmoviaModule::convertXmlFrom (std::shared_ptr<juce::XmlElement> document, const juce::String& kind)
{
    auto accepted = VekModule::convertXmlFrom (document, kind);
    if (accepted == nullptr)
        return nullptr;
    const auto info = VekConversion::getPluginInfo (accepted.get());
    // A version of "2.9.3" gives major 2 and is accepted; "1.4" or an empty version (major 0) is
    // refused.
    return VekConversion::getVersionInfo (info.version).major > 1 ? accepted : nullptr;
}

void VekHarmoviaModule::loadFactoryPresets()
{
    // The stream reads the embedded bytes in place without copying them.
    juce::MemoryInputStream archiveStream (VekResourcesHarmovia::factorypresets_zip,
                                           (size_t) VekResourcesHarmovia::factorypresets_zipSize, false);
    juce::ZipFile archive (archiveStream);
    // Only the archive's first entry is read; an empty archive leaves the presets untouched.
    std::unique_ptr<juce::InputStream> entry (archive.getNumEntries() > 0 ? archive.createStreamForEntry (0) : nullptr);
    if (entry == nullptr)
        return;

    juce::MemoryBlock bytes, chunk;
    entry->readIntoMemoryBlock (bytes);
    int fxId = 0, fxVersion = 0;
    // Data without the bank wrapper's magic yields false, and then nothing is loaded.
    if (VekConversion::getChunkFromFxb (bytes.getData(), bytes.getSize(), chunk, fxId, fxVersion))
        setBankData (chunk.getData(), (int) chunk.getSize());
}

bool VekHarmoviaModule::isSongPositionOutOfRange (int) const { return false; }
void VekHarmoviaModule::afterBlock (int) {}

void VekHarmoviaModule::processInternal (int numSamples)
{
    if (isSongPositionOutOfRange (numSamples))
        return;
    // This order follows the signal path, so each module reads cables that earlier modules filled
    // in this same block; ids with no module are skipped.
    for (int childId : { MidiInputModuleId, TransportModuleId, SpaceModuleId, MidiOutputModuleId, SynthModuleId })
        if (auto* module = container->getModule (childId))
            module->process (numSamples);
    afterBlock (numSamples);
}

void VekHarmoviaModule::processBlockInternal (const juce::AudioBuffer<float>&, juce::AudioBuffer<float>& output, bool, juce::MidiBuffer& midi)
{
    // The cables point at the host's buffers only while process runs and are cleared afterwards,
    // so no pointer outlives the callback; the input buffer is not used.
    hostMidiCable.setBuffer (&midi, false);
    audioCable.setBuffer (&output, false);
    process (output.getNumSamples());
    hostMidiCable.setBuffer (nullptr, false);
    audioCable.setBuffer (nullptr, false);
}

// Each processing module lists its pins in a fixed order; this table says which cable each
// pin takes. Signal path: host MIDI -> MIDI input -> (keyboard, A) -> space -> B -> MIDI
// output -> host MIDI and C -> synth -> audio out.
void VekHarmoviaModule::wirePins (bool connect)
{
    // Pin i of each module takes cables[i], and any pins or cables beyond the shorter list are
    // ignored; the transport has no entry and gets no cables.
    const std::pair<int, std::vector<VekCableBase*>> wiring[] = {
        { MidiInputModuleId, { &hostMidiCable, &keyboardCable, &midiCableA } },
        { SpaceModuleId, { &keyboardCable, &midiCableA, &midiCableB } },
        { MidiOutputModuleId, { &midiCableB, &hostMidiCable, &midiCableC } },
        { SynthModuleId, { &midiCableC, &audioCable } },
    };

    for (const auto& [childId, cables] : wiring)
    {
        auto* module = container->getModule (childId);
        if (module == nullptr)
            continue;
        if (! connect)
            module->beforeDisconnectingPins();
        const auto& modulePins = module->getPins();
        for (size_t i = 0; i < cables.size() && i < modulePins.size(); ++i)
        {
            if (connect)
                modulePins[i]->connect (cables[i]);
            else
                modulePins[i]->disconnect (cables[i]);
        }
        if (connect)
            module->afterConnectingPins();
    }
}

void VekHarmoviaModule::prepareToPlay (double sampleRate, int blockSize)
{
    // The guard keeps a second prepare without a release from wiring the pins twice.
    if (getIsPrepared())
        return;
    // Pins are wired before the base preparation and unwired only after the base release, so the
    // cables stay connected for the whole prepared span.
    wirePins (true);
    VekModule::prepareToPlay (sampleRate, blockSize);
}

void VekHarmoviaModule::releaseResources()
{
    if (! getIsPrepared())
        return;
    VekModule::releaseResources();
    wirePins (false);
}
