// Loads the built VST2 module the way a host does, through JUCE's own VST2 hosting.
#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

namespace
{
    struct HostedPlugin
    {
        HostedPlugin()
        {
            juce::OwnedArray<juce::PluginDescription> found;
            format.findAllTypesForFile (found, HARMOVIA_VST2_MODULE);
            if (found.isEmpty())
                return;
            description = *found[0];
            juce::String error;
            instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
            loadError = error;
        }

        juce::VSTPluginFormat format;
        juce::PluginDescription description;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::String loadError;
    };

    void runMessages (int milliseconds = 1)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

TEST (HostedPlugin, IdentifiesItselfAsHarmovia)
{
    HostedPlugin host;
    ASSERT_NE (host.instance, nullptr) << host.loadError;
    EXPECT_EQ (host.description.name, "harmovia");
    EXPECT_EQ (host.description.descriptiveName, "harmovia");
    EXPECT_EQ (host.description.manufacturerName, "quillot");
    EXPECT_EQ (host.description.uniqueId, 0x514C3032);
    EXPECT_EQ (host.description.version, "2.9.0.0") << "JUCE's host prints the version code 0x20900 in four parts";
    EXPECT_TRUE (host.description.isInstrument);
    EXPECT_EQ (host.instance->getName(), "harmovia");
    EXPECT_TRUE (host.instance->acceptsMidi());
    EXPECT_TRUE (host.instance->producesMidi());
    EXPECT_TRUE (host.instance->hasEditor());

    EXPECT_EQ (host.instance->getBusCount (false), 1);
    EXPECT_EQ (host.instance->getTotalNumOutputChannels(), 2) << "one stereo output bus";
    EXPECT_EQ (host.instance->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
}

TEST (HostedPlugin, OffersTheProgramsAndTheHostParameters)
{
    HostedPlugin host;
    ASSERT_NE (host.instance, nullptr) << host.loadError;
    auto& plugin = *host.instance;
    EXPECT_EQ (plugin.getNumPrograms(), 128);
    EXPECT_EQ (plugin.getProgramName (0), "EDU-C Major Scale");
    EXPECT_EQ (plugin.getProgramName (41), "IDM-Darker 4 Open");
    EXPECT_EQ (plugin.getProgramName (127), "Untitled 127");

    // Each module adds its host parameters; the names and texts come from the parameter map.
    for (auto* p : plugin.getParameters())
    {
        EXPECT_FALSE (p->getName (64).isEmpty());
        EXPECT_FALSE (p->getCurrentValueAsText().isEmpty());
    }

    plugin.setCurrentProgram (6);
    EXPECT_EQ (plugin.getCurrentProgram(), 6);
    plugin.setCurrentProgram (1);
    EXPECT_EQ (plugin.getCurrentProgram(), 1);
    runMessages();
}

TEST (HostedPlugin, StateRoundTripRestoresTheWholeBank)
{
    HostedPlugin host;
    ASSERT_NE (host.instance, nullptr) << host.loadError;
    auto& plugin = *host.instance;
    plugin.setCurrentProgram (12);
    plugin.changeProgramName (12, "Renamed twelve"); // VST2 renames the current program only
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    ASSERT_GT (state.getSize(), 1000u);

    HostedPlugin other;
    ASSERT_NE (other.instance, nullptr) << other.loadError;
    other.instance->setStateInformation (state.getData(), (int) state.getSize());
    runMessages();
    EXPECT_EQ (other.instance->getProgramName (12), "Renamed twelve");
    EXPECT_EQ (other.instance->getProgramName (0), "EDU-C Major Scale");
    EXPECT_EQ (other.instance->getCurrentProgram(), 12);

    juce::MemoryBlock again;
    other.instance->getStateInformation (again);
    EXPECT_EQ (again.toString(), state.toString());

    // A broken chunk from the host changes nothing.
    const char garbage[] = "CcnK garbage that is no bank at all";
    other.instance->setStateInformation (garbage, sizeof (garbage));
    juce::MemoryBlock afterGarbage;
    other.instance->getStateInformation (afterGarbage);
    EXPECT_EQ (afterGarbage.toString(), state.toString());
}

TEST (HostedPlugin, ProcessesBlocksWithMidi)
{
    HostedPlugin host;
    ASSERT_NE (host.instance, nullptr) << host.loadError;
    auto& plugin = *host.instance;
    plugin.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    for (int block = 0; block < 50; ++block)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 12, 0.8f), block % 512);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60 + (block + 11) % 12), 511);
        audio.clear();
        plugin.processBlock (audio, midi);
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (ch, i)));
    }
    plugin.releaseResources();
    runMessages();
}

namespace
{
    struct PlayingHost : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setTimeInSamples (0); // VST2 hosts must report it (JUCE's hosting asserts so)
            info.setBpm (120.0);
            info.setTimeSignature (TimeSignature { 3, 4 });
            info.setIsPlaying (true);
            return info;
        }
    };
}

// The factory bank plays the built-in "Gymnopedie" as MIDI input: once the host's transport runs,
// the song's notes pass the tone space (program 0 lets MIDI through) and sound in the built-in synth.
TEST (HostedPlugin, ABuiltInSongPlaysWhileTheHostTransportRuns)
{
    HostedPlugin host;
    ASSERT_NE (host.instance, nullptr) << host.loadError;
    auto& plugin = *host.instance;
    PlayingHost playHead;
    plugin.setPlayHead (&playHead);
    plugin.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> audio (2, 512);
    int soundingBlocks = 0;
    float peak = 0.0f;
    for (int block = 0; block < 400; ++block)
    {
        juce::MidiBuffer midi;
        audio.clear();
        plugin.processBlock (audio, midi);
        EXPECT_TRUE (midi.isEmpty()) << "the notes go to the built-in synth, not to the host";
        const float blockPeak = juce::jmax (audio.getMagnitude (0, 0, 512), audio.getMagnitude (1, 0, 512));
        soundingBlocks += blockPeak > 0.001f ? 1 : 0;
        peak = juce::jmax (peak, blockPeak);
        runMessages(); // the transport starts when its command is delivered
    }
    // 400 blocks at 120 bpm are about four bars of 3/4: the song sounds through most of them.
    EXPECT_GT (soundingBlocks, 200);
    EXPECT_LE (peak, 1.0f);
    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
}

namespace
{
    /** Rewrites one global value of a module in the plug-in's saved state, as restoring a session would. */
    void setStateValue (juce::AudioPluginInstance& plugin, int moduleId, int parameterId, const juce::String& value)
    {
        // JUCE's VST2 host wraps the plug-in's chunk into a bank file ("CcnK" ... "FBCh", the chunk at 160).
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        ASSERT_GT (state.getSize(), 160u);
        ASSERT_EQ (juce::String (static_cast<const char*> (state.getData()), 4), "CcnK");
        auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 160, (int) state.getSize() - 160));
        ASSERT_NE (xml, nullptr);
        juce::XmlElement* found = nullptr;
        std::function<void (juce::XmlElement&)> search = [&] (juce::XmlElement& e)
        {
            if (e.hasTagName ("mod") && e.getIntAttribute ("i") == moduleId)
                found = &e;
            for (auto* child : e.getChildIterator())
                search (*child);
        };
        search (*xml);
        ASSERT_NE (found, nullptr);
        auto* ps = found->getChildByName ("glob")->getChildByName ("ps");
        for (auto* pv : ps->getChildWithTagNameIterator ("pv"))
            if (pv->getIntAttribute ("i") == parameterId)
                pv->setAttribute ("v", value);
        const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        const auto chunkSize = (int) text.getNumBytesAsUTF8() + 1;
        juce::MemoryBlock rewritten (state.getData(), 160);
        rewritten.append (text.toRawUTF8(), (size_t) chunkSize);
        auto* bytes = static_cast<char*> (rewritten.getData());
        const juce::uint32 total = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) (chunkSize + 152));
        const juce::uint32 size = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) chunkSize);
        std::memcpy (bytes + 4, &total, 4);
        std::memcpy (bytes + 156, &size, 4);
        plugin.setStateInformation (rewritten.getData(), (int) rewritten.getSize());
    }

    juce::MidiBuffer playNote (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blocks, float& peak, int note = 60)
    {
        juce::MidiBuffer out;
        peak = 0.0f;
        for (int block = 0; block < blocks; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0) // the first block after prepareToPlay, as in a bounce that starts with a note
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
            audio.clear();
            plugin.processBlock (audio, midi);
            out.addEvents (midi, 0, -1, block * 512);
            peak = juce::jmax (peak, audio.getMagnitude (0, 0, 512));
            runMessages();
        }
        return out;
    }
}

// The instrument at work in a host: the eleven host parameters, and a host note becoming a chord.
TEST (HostedPlugin, AHostNoteBecomesAChord)
{
    HostedPlugin host;
    ASSERT_NE (host.instance, nullptr) << host.loadError;
    auto& plugin = *host.instance;
    const auto& parameters = plugin.getParameters();
    ASSERT_EQ (parameters.size(), 11);
    const char* names[] = { "Gain", "Space", "Labels", "Key", "Scale", "Chord", "Voicing", "Assist", "Trigger", "On Click", "Ch Filter" };
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (parameters[i]->getName (64), names[i]);

    setStateValue (plugin, 300100, 0, "VST host");
    plugin.setCurrentProgram (1);
    runMessages (20);
    EXPECT_EQ (plugin.getProgramName (1), "EDU-C Major Chord");
    EXPECT_EQ (parameters[5]->getCurrentValueAsText(), "M");
    parameters[8]->setValueNotifyingHost (3.0f / 5.0f); // "Midi triggers note"
    runMessages (20);
    EXPECT_EQ (parameters[8]->getCurrentValueAsText(), "Midi Nte");

    plugin.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    float peak = 0.0f;
    playNote (plugin, audio, 20, peak);
    EXPECT_GT (peak, 0.01f) << "the chord sounds in the built-in synth";
    EXPECT_LT (peak, 1.0f);
    plugin.releaseResources();

    setStateValue (plugin, 310100, 0, "VST host");
    runMessages (20);
    plugin.prepareToPlay (48000.0, 512);
    const auto out = playNote (plugin, audio, 4, peak);
    std::vector<int> notes;
    for (const auto meta : out)
        if (meta.getMessage().isNoteOn())
            notes.push_back (meta.getMessage().getNoteNumber());
    std::sort (notes.begin(), notes.end());
    EXPECT_EQ (notes, (std::vector<int> { 60, 64, 67 })) << "the chord leaves as MIDI to the host";
    plugin.releaseResources();

    parameters[8]->setValueNotifyingHost (0.0f); // "Mouse click triggers cell": host notes pass through
    runMessages (20);
    EXPECT_EQ (parameters[8]->getCurrentValueAsText(), "Mouse Cl");
    plugin.prepareToPlay (48000.0, 512);
    int passed = 0;
    for (const auto meta : playNote (plugin, audio, 2, peak, 62))
        passed += meta.getMessage().isNoteOn() && meta.getMessage().getNoteNumber() == 62 ? 1 : 0;
    EXPECT_EQ (passed, 1) << "the first block's note passes through";
    plugin.releaseResources();
}

namespace
{
    /** The host's window for a plug-in editor, the way a host shows one. */
    struct EditorWindow : juce::DocumentWindow
    {
        explicit EditorWindow (juce::AudioProcessorEditor* editor)
            : juce::DocumentWindow ("harmovia", juce::Colours::black, 0)
        {
            setUsingNativeTitleBar (true);
            setContentOwned (editor, true);
            setVisible (true);
        }
    };

    juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return state;
    }
}

// The host opens harmovia's own editor in a window, closes it and opens it again, for two
// instances at once; fifty openings leave the processor's state as it was (the sanitized pass
// checks that nothing leaks).
TEST (HostedPlugin, EditorsOpenInWindowsCloseAndOpenAgain)
{
    HostedPlugin first, second;
    ASSERT_NE (first.instance, nullptr) << first.loadError;
    ASSERT_NE (second.instance, nullptr) << second.loadError;
    const auto before = stateOf (*first.instance);

    for (int round = 0; round < 50; ++round)
    {
        auto* editor = first.instance->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        auto window = std::make_unique<EditorWindow> (editor);
        if (round < 2)
        {
            runMessages (100);
            EXPECT_EQ (editor->getWidth(), 1001) << "the plug-in's own editor at its logical size";
            EXPECT_EQ (editor->getHeight(), 555);
            auto* otherEditor = second.instance->createEditorIfNeeded();
            ASSERT_NE (otherEditor, nullptr);
            auto otherWindow = std::make_unique<EditorWindow> (otherEditor);
            runMessages (100);
            EXPECT_EQ (otherEditor->getWidth(), 1001) << "two editors open at once";
            otherWindow.reset();
            runMessages (20);
        }
        else
        {
            runMessages (5);
        }
        window.reset();
        runMessages (5);
    }
    runMessages (100);
    EXPECT_EQ (stateOf (*first.instance), before) << "opening and closing changes no state";
}
