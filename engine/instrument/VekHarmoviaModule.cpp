#include "VekHarmoviaModule.h"
#include "base/VekSharedRegistry.h"
#include "base/VekConversion.h"
#include "capture/VekCaptureModule.h"
#include "modules/VekHelpModule.h"
#include "base/VekUtilities.h"
#include "modules/VekProgramModule.h"
#include "midi/VekTransportModule.h"
#include "midi/VekMidiInputModule.h"
#include "midi/VekMidiOutputModule.h"
#include "synth/VekSynthModule.h"
#include "space/VekSpaceModule.h"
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
    return dynamic_cast<VekProgramModule*> (container->getModule (ProgramModuleId));
}

void VekHarmoviaModule::createChildModules()
{
    addChildModule (new VekProgramModule (container));
    addChildModule (new VekTransportModule (container));
    addChildModule (new VekMidiInputGroupModule (container));
    addChildModule (new VekMidiOutputGroupModule (container));
    addChildModule (new VekSynthModule (container));
    addChildModule (createSpaceModule());
    addChildModule (new VekHelpModule (container));
    addChildModule (new VekCaptureModule (container));
}

VekCaptureModule* VekHarmoviaModule::getCaptureModule() const
{
    return dynamic_cast<VekCaptureModule*> (container->getModule (CaptureModuleId));
}

VekModule* VekHarmoviaModule::createSpaceModule()
{
    return new VekSpaceModule (container);
}

VekMidiInputModule* VekHarmoviaModule::getMidiInputModule() const
{
    auto* group = dynamic_cast<VekMidiInputGroupModule*> (getMidiInputGroupModule());
    return group != nullptr && ! group->getChildModules().empty() ? group->getMidiInputModule (0) : nullptr;
}

void VekHarmoviaModule::setupMidiFiles()
{
    auto* group = dynamic_cast<VekMidiInputGroupModule*> (getMidiInputGroupModule());
    if (group == nullptr)
        return;

    // Each song names itself (track name) and describes itself (text event) at its start: the
    // track list is read from the songs, so a new song is one new source file.
    auto* input = getMidiInputModule();
    if (input == nullptr)
        return;
    // Read once for the process: every instance plays the same songs.
    static VekSharedRegistry<int, const VekMidiSequencer::SongList> builtInSongs;
    input->getMidiSequencer().addSharedMidiFiles (builtInSongs.share (0, []
    {
        juce::MemoryInputStream archive (VekResourcesHarmovia::midifiles_zip, (size_t) VekResourcesHarmovia::midifiles_zipSize, false);
        auto* songs = new VekMidiSequencer::SongList();
        VekMidiSequencer::readZippedMidiFiles (archive, *songs);
        return songs;
    }));

    std::vector<std::wstring> titles, descriptions;
    for (const auto* file : input->getMidiSequencer().getMidiFiles())
    {
        juce::String title, description;
        if (file->getNumTracks() > 0)
            for (const auto* event : *file->getTrack (0))
            {
                const auto& m = event->message;
                if (m.isTrackNameEvent() && title.isEmpty())
                    title = m.getTextFromTextMetaEvent();
                else if (m.isTextMetaEvent() && m.getMetaEventType() == 1 && description.isEmpty())
                    description = m.getTextFromTextMetaEvent();
            }
        titles.push_back (title.toWideCharPointer());
        descriptions.push_back (description.toWideCharPointer());
    }
    group->getMidiInputDomainSet()->getMidiFromFileDomain()->updateValues (titles, descriptions);
}

void VekHarmoviaModule::initialize()
{
    container->getModuleMap()->registerModule (this, id);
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
    return VekConversion::getVersionInfo (info.version).major > 1 ? accepted : nullptr;
}

// The factory bank is read and checked once while any instance holds it; every instance applies
// the same document and only reads it.
void VekHarmoviaModule::loadFactoryPresets()
{
    static VekSharedRegistry<int, const juce::XmlElement> factoryBank;
    factoryBankDocument = factoryBank.share (0, [this]() -> const juce::XmlElement*
    {
        juce::MemoryInputStream archiveStream (VekResourcesHarmovia::factorypresets_zip,
                                               (size_t) VekResourcesHarmovia::factorypresets_zipSize, false);
        juce::ZipFile archive (archiveStream);
        std::unique_ptr<juce::InputStream> entry (archive.getNumEntries() > 0 ? archive.createStreamForEntry (0) : nullptr);
        if (entry == nullptr)
            return nullptr;
        juce::MemoryBlock bytes, chunk;
        entry->readIntoMemoryBlock (bytes);
        int fxId = 0, fxVersion = 0;
        if (! VekConversion::getChunkFromFxb (bytes.getData(), bytes.getSize(), chunk, fxId, fxVersion))
            return nullptr;
        std::shared_ptr<juce::XmlElement> parsed = VekConversion::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        auto accepted = parsed != nullptr ? convertXmlFrom (parsed, "fxb") : nullptr;
        return accepted != nullptr ? new juce::XmlElement (std::move (*accepted)) : nullptr;
    });
    if (factoryBankDocument != nullptr)
        applyAcceptedBank (*factoryBankDocument);
}

VekTransportModule* VekHarmoviaModule::getTransport() const
{
    return dynamic_cast<VekTransportModule*> (getTransportModule());
}

void VekHarmoviaModule::afterBlock (int numSamples)
{
    if (auto* transport = getTransport())
        transport->advanceRunningSampleCount (numSamples);
}

// Positions are kept as doubles (exact to 2^53 samples, years at any rate): every block runs,
// however long the clock has been counting. The transport goes first: the songs are read from
// where this block starts on the timeline.
void VekHarmoviaModule::processInternal (int numSamples)
{
    for (int childId : { TransportModuleId, MidiInputModuleId, SpaceModuleId, MidiOutputModuleId, SynthModuleId, CaptureModuleId })
        if (auto* module = container->getModule (childId))
            module->process (numSamples);
    afterBlock (numSamples);
}

void VekHarmoviaModule::processBlockInternal (const juce::AudioBuffer<float>&, juce::AudioBuffer<float>& output, bool, juce::MidiBuffer& midi)
{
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
    const std::pair<int, std::vector<VekCableBase*>> wiring[] = {
        { MidiInputModuleId, { &hostMidiCable, &keyboardCable, &midiCableA } },
        { SpaceModuleId, { &keyboardCable, &midiCableA, &midiCableB } },
        { MidiOutputModuleId, { &midiCableB, &hostMidiCable, &midiCableC } },
        { SynthModuleId, { &audioCable, &midiCableC } },
    };

    // Room for a busy block's events before the first block, so that no block grows them.
    if (connect)
        for (auto* cable : { &midiCableA, &midiCableB, &midiCableC })
            cable->getBuffer()->ensureSize (4096);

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
    if (getIsPrepared())
        return;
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
