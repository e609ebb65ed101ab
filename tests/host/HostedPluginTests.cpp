// The built plug-in loaded the way hosts load it, in each of its formats (VST2, VST3, LV2),
// through JUCE's own hosting: one table of tests over the three.
#include "HostedFormats.h"
#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
    class HostedPluginTest : public ::testing::TestWithParam<HostedFormat> {};

    /** A host parameter by its name (formats may add parameters of their own, e.g. VST3's bypass). */
    juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* p : plugin.getParameters())
            if (p->getName (64) == name)
                return p;
        ADD_FAILURE() << "no parameter " << name;
        return nullptr;
    }

    const char* const hostParameterNames[] = { "Gain", "Space", "Labels", "Key", "Scale", "Chord", "Voicing", "Assist", "Trigger", "On Click", "Ch Filter", "Lead" };

    int programNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (int i = 0; i < plugin.getNumPrograms(); ++i)
            if (plugin.getProgramName (i) == name)
                return i;
        return -1;
    }

    /** What the bank document says: the current program and each program's name. */
    struct Bank
    {
        int currentProgram = -1;
        juce::StringArray names;
    };

    Bank bankIn (const juce::MemoryBlock& chunk)
    {
        Bank bank;
        auto xml = juce::parseXML (chunk.toString());
        if (xml == nullptr)
            return bank;
        std::function<void (juce::XmlElement&)> visit = [&] (juce::XmlElement& e)
        {
            if (e.hasTagName ("mod") && e.getIntAttribute ("i") == 1000)
            {
                if (auto* names = e.getChildByName ("ext") != nullptr ? e.getChildByName ("ext")->getChildByName ("dom") : nullptr)
                    for (auto* value : names->getChildWithTagNameIterator ("val"))
                        bank.names.add (value->getStringAttribute ("n"));
                if (auto* glob = e.getChildByName ("glob"))
                    if (auto* ps = glob->getChildByName ("ps"))
                        if (auto* pv = ps->getChildByName ("pv"))
                            bank.currentProgram = pv->getIntAttribute ("v", -1);
            }
            for (auto* child : e.getChildIterator())
                visit (*child);
        };
        visit (*xml);
        return bank;
    }

    /** The captured chords in a bank document: each chord's start, name and notes with their
        velocities (a chord still held when saved gets its end on loading). */
    juce::String captureIn (const juce::MemoryBlock& chunk)
    {
        auto xml = juce::parseXML (chunk.toString());
        std::function<juce::XmlElement* (juce::XmlElement&)> find = [&] (juce::XmlElement& e) -> juce::XmlElement*
        {
            if (e.hasTagName ("capture"))
                return &e;
            for (auto* child : e.getChildIterator())
                if (auto* found = find (*child))
                    return found;
            return nullptr;
        };
        juce::String chords;
        if (auto* capture = xml != nullptr ? find (*xml) : nullptr)
            for (auto* c : capture->getChildWithTagNameIterator ("c"))
            {
                chords << c->getStringAttribute ("s") << " n=\"" << c->getStringAttribute ("n") << "\"";
                for (auto* n : c->getChildWithTagNameIterator ("n"))
                    chords << " " << n->getStringAttribute ("k") << "/" << n->getStringAttribute ("v");
                chords << "\n";
            }
        return chords;
    }

    int currentProgramInTheBank (HostedPlugin& host) { return bankIn (chunkOf (host.format, stateOf (*host.instance))).currentProgram; }
}

TEST_P (HostedPluginTest, IdentifiesItselfAsHarmovia)
{
    HostedPlugin host (GetParam());
    ASSERT_NE (host.instance, nullptr) << host.loadError;
    EXPECT_EQ (host.description.name, "harmovia");
    EXPECT_EQ (host.description.descriptiveName, "harmovia");
    EXPECT_EQ (host.description.manufacturerName, "quillot");
    if (GetParam() == HostedFormat::Vst2)
    {
        EXPECT_EQ (host.description.uniqueId, 0x514C3032);
        EXPECT_EQ (host.description.version, "2.9.0.0") << "JUCE's host prints the version code 0x20900 in four parts";
    }
    EXPECT_TRUE (host.description.isInstrument);
    EXPECT_EQ (host.instance->getLatencySamples(), 0);
    EXPECT_EQ (host.instance->getName(), "harmovia");
    EXPECT_TRUE (host.instance->acceptsMidi());
    EXPECT_TRUE (host.instance->producesMidi());
    EXPECT_TRUE (host.instance->hasEditor());

    EXPECT_EQ (host.instance->getBusCount (false), 1);
    EXPECT_EQ (host.instance->getTotalNumOutputChannels(), 2) << "one stereo output bus";
    EXPECT_EQ (host.instance->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
}

TEST_P (HostedPluginTest, OffersTheProgramsAndTheHostParameters)
{
    HostedPlugin host (GetParam());
    ASSERT_NE (host.instance, nullptr) << host.loadError;
    auto& plugin = *host.instance;
    ASSERT_EQ (plugin.getNumPrograms(), 128);
    // VST2 and VST3 hosts list the programs in the bank's order; an LV2 host lists the presets in
    // an order of its own, each preset choosing its program.
    const int chordProgram = programNamed (plugin, "EDU-C Major Chord");
    ASSERT_GE (chordProgram, 0);
    EXPECT_GE (programNamed (plugin, "IDM-Darker 4 Open"), 0);
    EXPECT_GE (programNamed (plugin, "Untitled 127"), 0);
    if (GetParam() != HostedFormat::Lv2)
    {
        EXPECT_EQ (plugin.getProgramName (0), "EDU-C Major Scale");
        EXPECT_EQ (plugin.getProgramName (41), "IDM-Darker 4 Open");
        EXPECT_EQ (plugin.getProgramName (127), "Untitled 127");
    }
    plugin.setCurrentProgram (chordProgram);
    EXPECT_TRUE (runMessagesUntil ([&] { return currentProgramInTheBank (host) == 1; })) << "the host's choice reaches the instrument";

    // The host parameters keep the VST2 order and names, with identifiers that never change
    // (hosts store them in projects). VST3 hosts see JUCE's bypass, program and MIDI controller
    // parameters after them; an LV2 host lists them in an order of its own after its bypass.
    const auto& all = plugin.getParameters();
    std::vector<juce::AudioProcessorParameter*> parameters;
    for (auto* name : hostParameterNames)
        parameters.push_back (parameterNamed (plugin, name));
    if (GetParam() == HostedFormat::Vst2)
        EXPECT_EQ (all.size(), 12);
    if (GetParam() != HostedFormat::Lv2)
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ (all[i], parameters[(size_t) i]) << hostParameterNames[i];
    for (auto* p : parameters)
        EXPECT_TRUE (p != nullptr && p->getCurrentValueAsText().isNotEmpty());
    // VST3 numbers the parameters with a hash of the identifier: these numbers are in projects.
    // Voice leading, added later, comes after the first eleven with an identifier of its own.
    const char* const vst3Ids[] = { "1750178149", "798297124", "798297125", "798297126", "798297127", "798297128",
                                    "798297129", "798297130", "798297131", "798297132", "798297133", "1124890795" };
    const char* const identifiers[] = { "m8000p0", "m10000p0", "m10000p1", "m10000p2", "m10000p3", "m10000p4",
                                        "m10000p5", "m10000p6", "m10000p7", "m10000p8", "m10000p9", "m10000p10" };
    for (int i = 0; i < 12; ++i)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[(size_t) i]);
        ASSERT_NE (hosted, nullptr);
        const auto id = hosted->getParameterID();
        switch (GetParam())
        {
            case HostedFormat::Vst2: EXPECT_EQ (id, juce::String (i)); break;
            case HostedFormat::Vst3: EXPECT_EQ (id, vst3Ids[i]) << identifiers[i]; break;
            case HostedFormat::Lv2: EXPECT_EQ (id, juce::String ("des:") + HARMOVIA_LV2_URI + ":" + identifiers[i]); break;
        }
    }
}

namespace
{
    /** Whether the plug-in holds the bank made below: program 12 renamed and current. */
    bool hasTheEditedBank (HostedPlugin& host)
    {
        const auto bank = bankIn (chunkOf (host.format, stateOf (*host.instance)));
        return bank.names.size() == 128 && bank.names[12] == "Renamed twelve" && bank.currentProgram == 12
               && (host.format == HostedFormat::Lv2 || host.instance->getCurrentProgram() == 12);
    }

    /** A session's bank: program 12 renamed and current, made in the plug-in's saved state (as a
        host restoring a project sets it). */
    void renameProgramTwelveInTheState (HostedPlugin& host)
    {
        auto& plugin = *host.instance;
        const auto state = stateOf (plugin);
        auto xml = juce::parseXML (chunkOf (host.format, state).toString());
        ASSERT_NE (xml, nullptr);
        std::function<void (juce::XmlElement&)> visit = [&] (juce::XmlElement& e)
        {
            if (e.hasTagName ("mod") && e.getIntAttribute ("i") == 1000)
            {
                for (auto* value : e.getChildByName ("ext")->getChildByName ("dom")->getChildWithTagNameIterator ("val"))
                    if (value->getIntAttribute ("i") == 12)
                        value->setAttribute ("n", "Renamed twelve");
                e.getChildByName ("glob")->getChildByName ("ps")->getChildByName ("pv")->setAttribute ("v", 12);
            }
            for (auto* child : e.getChildIterator())
                visit (*child);
        };
        visit (*xml);
        const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        juce::MemoryBlock chunk (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
        const auto edited = withChunk (host.format, state, chunk);
        plugin.setStateInformation (edited.getData(), (int) edited.getSize());
        runMessagesUntil ([&] { return hasTheEditedBank (host); });
        const auto bank = bankIn (chunkOf (host.format, stateOf (plugin)));
        ASSERT_EQ (bank.names[12], "Renamed twelve");
        ASSERT_EQ (bank.currentProgram, 12);
    }

    /** The bank after the edit above, as every format must keep it. */
    void expectTheEditedBank (HostedPlugin& host)
    {
        const auto bank = bankIn (chunkOf (host.format, stateOf (*host.instance)));
        ASSERT_EQ (bank.names.size(), 128);
        EXPECT_EQ (bank.names[12], "Renamed twelve");
        EXPECT_EQ (bank.names[0], "EDU-C Major Scale");
        EXPECT_EQ (bank.currentProgram, 12);
        if (host.format != HostedFormat::Lv2)
            EXPECT_EQ (host.instance->getCurrentProgram(), 12);
        if (host.format == HostedFormat::Vst2) // JUCE's VST3 host reads the program names once
            EXPECT_EQ (host.instance->getProgramName (12), "Renamed twelve");
    }
}

// A musician reopens a project, or moves it to another format: the bank saved by one format loads
// whole in each of the three (the same format reads back what its host saved, another gets the
// chunk in its own wrapping). A broken chunk in the host's wrapping, and broken wrapping, change
// nothing: each format's host hands a state to the plug-in directly, which takes or refuses it
// before setStateInformation returns.
TEST_P (HostedPluginTest, ABankLoadsWholeInEveryFormat)
{
    HostedPlugin source (GetParam());
    ASSERT_NE (source.instance, nullptr) << source.loadError;
    renameProgramTwelveInTheState (source);
    const auto sourceState = stateOf (*source.instance);
    ASSERT_GT (sourceState.getSize(), 1000u);
    const auto chunk = chunkOf (source.format, sourceState);
    ASSERT_GT (chunk.getSize(), 1000u);

    for (auto format : { HostedFormat::Vst2, HostedFormat::Vst3, HostedFormat::Lv2 })
    {
        SCOPED_TRACE (std::string (nameOf (GetParam())) + " to " + nameOf (format));
        HostedPlugin target (format);
        ASSERT_NE (target.instance, nullptr) << target.loadError;
        const auto state = format == GetParam() ? sourceState : withChunk (format, stateOf (*target.instance), chunk);
        target.instance->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_TRUE (runMessagesUntil ([&] { return hasTheEditedBank (target); }));
        expectTheEditedBank (target);
        EXPECT_TRUE (chunkOf (format, stateOf (*target.instance)).toString() == chunk.toString()) << "the same bank document";

        const char garbage[] = "garbage that is no bank at all";
        const auto wrapped = withChunk (format, state, juce::MemoryBlock (garbage, sizeof (garbage)));
        for (const auto& hostile : { wrapped, juce::MemoryBlock (garbage, sizeof (garbage)) })
        {
            target.instance->setStateInformation (hostile.getData(), (int) hostile.getSize());
            EXPECT_TRUE (chunkOf (format, stateOf (*target.instance)).toString() == chunk.toString()) << "the bank is kept";
        }
    }
}

TEST_P (HostedPluginTest, ProcessesBlocksWithMidi)
{
    HostedPlugin host (GetParam());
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
TEST_P (HostedPluginTest, ABuiltInSongPlaysWhileTheHostTransportRuns)
{
    HostedPlugin host (GetParam());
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
    /** One value of a module in the plug-in's saved state: a global one, or one of a program's. */
    juce::String stateValue (HostedPlugin& host, int moduleId, int parameterId, int program = -1)
    {
        auto xml = juce::parseXML (chunkOf (host.format, stateOf (*host.instance)).toString());
        juce::String value;
        const auto setOf = [program] (juce::XmlElement& module) -> juce::XmlElement*
        {
            if (program < 0)
                return module.getChildByName ("glob") != nullptr ? module.getChildByName ("glob")->getChildByName ("ps") : nullptr;
            if (auto* programs = module.getChildByName ("pgms"))
                for (auto* p : programs->getChildWithTagNameIterator ("pgm"))
                    if (p->getIntAttribute ("i") == program)
                        return p->getChildByName ("ps");
            return nullptr;
        };
        std::function<void (juce::XmlElement&)> search = [&] (juce::XmlElement& e)
        {
            if (e.hasTagName ("mod") && e.getIntAttribute ("i") == moduleId)
                if (auto* ps = setOf (e))
                    for (auto* pv : ps->getChildWithTagNameIterator ("pv"))
                        if (pv->getIntAttribute ("i") == parameterId)
                            value = pv->getStringAttribute ("v");
            for (auto* child : e.getChildIterator())
                search (*child);
        };
        if (xml != nullptr)
            search (*xml);
        return value;
    }

    /** Rewrites one global value of a module in the plug-in's saved state, as restoring a session would. */
    void setStateValue (HostedPlugin& host, int moduleId, int parameterId, const juce::String& value)
    {
        auto& plugin = *host.instance;
        const auto state = stateOf (plugin);
        auto xml = juce::parseXML (chunkOf (host.format, state).toString());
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
        const auto rewritten = withChunk (host.format, state, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1));
        plugin.setStateInformation (rewritten.getData(), (int) rewritten.getSize());
    }

    /** Plays a note in the first block after prepareToPlay, as a bounce that starts with a note
        does. An LV2 host hands parameter changes over with the audio, so there the note comes
        after two blocks that carry the changes made before. */
    juce::MidiBuffer playNote (HostedPlugin& host, juce::AudioBuffer<float>& audio, int blocks, float& peak, int note = 60)
    {
        auto& plugin = *host.instance;
        const int first = host.format == HostedFormat::Lv2 ? 2 : 0;
        juce::MidiBuffer out;
        peak = 0.0f;
        for (int block = 0; block < blocks + first; ++block)
        {
            juce::MidiBuffer midi;
            if (block == first)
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
TEST_P (HostedPluginTest, AHostNoteBecomesAChord)
{
    HostedPlugin host (GetParam());
    ASSERT_NE (host.instance, nullptr) << host.loadError;
    auto& plugin = *host.instance;
    auto* chord = parameterNamed (plugin, "Chord");
    auto* trigger = parameterNamed (plugin, "Trigger");
    ASSERT_TRUE (chord != nullptr && trigger != nullptr);

    setStateValue (host, 300100, 0, "VST host");
    plugin.setCurrentProgram (programNamed (plugin, "EDU-C Major Chord"));
    // An LV2 host hears of the new values when audio runs.
    const bool hostHearsAtOnce = GetParam() != HostedFormat::Lv2;
    EXPECT_TRUE (runMessagesUntil ([&]
    {
        return currentProgramInTheBank (host) == 1 && (! hostHearsAtOnce || chord->getCurrentValueAsText() == "M");
    }));
    EXPECT_EQ (currentProgramInTheBank (host), 1);
    if (hostHearsAtOnce)
        EXPECT_EQ (chord->getCurrentValueAsText(), "M");

    // Automation while the host plays (JUCE's LV2 host drops changes made before prepareToPlay).
    // An LV2 host hears of the program's values with the audio: blocks run until it has, so the
    // automation comes after the program change has been carried out.
    plugin.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    EXPECT_TRUE (runMessagesUntil ([&]
    {
        juce::MidiBuffer none;
        audio.clear();
        plugin.processBlock (audio, none);
        return chord->getCurrentValueAsText() == "M";
    }));
    trigger->setValueNotifyingHost (0.75f); // "Midi triggers note", the fourth of five
    runMessagesUntil ([&] { return trigger->getCurrentValueAsText() == "Midi Nte"; });
    EXPECT_EQ (trigger->getCurrentValueAsText(), "Midi Nte");
    float peak = 0.0f;
    playNote (host, audio, 20, peak);
    EXPECT_GT (peak, 0.01f) << "the chord sounds in the built-in synth";
    EXPECT_LT (peak, 1.0f);
    // The fourth of five list values: 3/5 on a VST2 host's scale (as saved projects hold it), the
    // fourth step 3/4 on the scale of VST3 and LV2 hosts, which label the steps themselves.
    EXPECT_NEAR (trigger->getValue(), GetParam() == HostedFormat::Vst2 ? 0.6f : 0.75f, 1.0e-4f);
    EXPECT_EQ (trigger->getCurrentValueAsText(), "Midi Nte");
    plugin.releaseResources();

    setStateValue (host, 310100, 0, "VST host");
    EXPECT_TRUE (runMessagesUntil ([&] { return stateValue (host, 310100, 0) == "VST host"; })) << "the MIDI goes to the host";
    plugin.prepareToPlay (48000.0, 512);
    const auto out = playNote (host, audio, 4, peak);
    std::vector<int> notes;
    for (const auto meta : out)
        if (meta.getMessage().isNoteOn())
            notes.push_back (meta.getMessage().getNoteNumber());
    std::sort (notes.begin(), notes.end());
    EXPECT_EQ (notes, (std::vector<int> { 60, 64, 67 })) << "the chord leaves as MIDI to the host";
    plugin.releaseResources();

    trigger->setValueNotifyingHost (0.0f); // "Mouse click triggers cell": host notes pass through
    runMessagesUntil ([&] { return trigger->getCurrentValueAsText() == "Mouse Cl"; });
    EXPECT_EQ (trigger->getCurrentValueAsText(), "Mouse Cl");
    plugin.prepareToPlay (48000.0, 512);
    std::vector<int> passed;
    for (const auto meta : playNote (host, audio, 2, peak, 62))
        if (meta.getMessage().isNoteOn())
            passed.push_back (meta.getMessage().getNoteNumber());
    EXPECT_EQ (passed, std::vector<int> { 62 }) << "the first block's note passes through, alone";
    plugin.releaseResources();

    // What was played was captured, and it travels in the state to another instance.
    juce::String captured;
    EXPECT_TRUE (runMessagesUntil ([&]
    {
        captured = captureIn (chunkOf (host.format, stateOf (plugin)));
        return captured.contains ("n=\"CM\"");
    })) << captured;
    HostedPlugin copy (GetParam());
    ASSERT_NE (copy.instance, nullptr) << copy.loadError;
    const auto state = stateOf (plugin);
    copy.instance->setStateInformation (state.getData(), (int) state.getSize());
    juce::String copied;
    runMessagesUntil ([&] { return (copied = captureIn (chunkOf (copy.format, stateOf (*copy.instance)))) == captured; });
    EXPECT_EQ (copied, captured);
}

// Voice leading is a host parameter like the others: a host turns it on, saves the project and
// opens it again, in each format.
TEST_P (HostedPluginTest, VoiceLeadingSurvivesTheState)
{
    HostedPlugin host (GetParam());
    ASSERT_NE (host.instance, nullptr) << host.loadError;
    auto* lead = parameterNamed (*host.instance, "Lead");
    ASSERT_NE (lead, nullptr);
    EXPECT_EQ (lead->getCurrentValueAsText(), "Off") << "off in the factory bank";
    // An LV2 host and its plug-in tell each other of parameter values in the plug-in's blocks.
    const auto playABlock = [] (juce::AudioPluginInstance& plugin)
    {
        plugin.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        plugin.processBlock (audio, midi);
        plugin.releaseResources();
    };
    lead->setValueNotifyingHost (1.0f);
    playABlock (*host.instance);
    EXPECT_TRUE (runMessagesUntil ([&] { return lead->getCurrentValueAsText() == "On"; }));

    HostedPlugin reopened (GetParam());
    ASSERT_NE (reopened.instance, nullptr) << reopened.loadError;
    const auto state = stateOf (*host.instance);
    reopened.instance->setStateInformation (state.getData(), (int) state.getSize());
    playABlock (*reopened.instance);

    // Program 0's voice leading (parameter 10 of the space module, stored by value id) in what
    // the host saves again.
    const auto savedLead = [&] { return stateValue (reopened, 10000, 10, 0); };
    EXPECT_TRUE (runMessagesUntil ([&] { return savedLead() == "1"; })) << "the value with id 1, On: " << savedLead();
    // VST2 and VST3 hosts ask the plug-in for the value; an LV2 host keeps what it last set.
    if (GetParam() != HostedFormat::Lv2)
        EXPECT_EQ (parameterNamed (*reopened.instance, "Lead")->getCurrentValueAsText(), "On");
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

    /** Runs the message loop until every message posted so far has been delivered (the queue
        is first in, first out). */
    void deliverPostedMessages()
    {
        bool delivered = false;
        juce::MessageManager::callAsync ([&delivered] { delivered = true; });
        while (! delivered)
            runMessages (1);
    }

    void detachEmbeddedWindows (juce::Component& component)
    {
        if (auto* embedded = dynamic_cast<juce::XEmbedComponent*> (&component))
            embedded->removeClient();
        for (auto* child : component.getChildren())
            detachEmbeddedWindows (*child);
    }

    /** Closes a host window the way JUCE's own hosts take an editor down. JUCE's host embeds the
        plug-in's window with an XEmbedComponent, which answers a resize of the embedded window
        with a posted callback holding a plain pointer to itself: a window deleted while such a
        callback waits has it run on freed memory. Detaching the embedded window first stops new
        callbacks; delivering what is already posted runs the waiting ones while all is alive. */
    void close (std::unique_ptr<EditorWindow>& window)
    {
        runMessages (20);
        detachEmbeddedWindows (*window);
        deliverPostedMessages();
        window.reset();
        runMessages (5);
    }
}

// The host opens harmovia's own editor in a window, closes it and opens it again, for two
// instances at once; fifty openings leave the processor's state as it was (the sanitized pass
// checks that nothing leaks).
TEST_P (HostedPluginTest, EditorsOpenInWindowsCloseAndOpenAgain)
{
    HostedPlugin first (GetParam()), second (GetParam());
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
            runMessagesUntil ([&] { return editor->getWidth() == 1001; });
            EXPECT_EQ (editor->getWidth(), 1001) << "the plug-in's own editor at its logical size";
            EXPECT_EQ (editor->getHeight(), 619);
            auto* otherEditor = second.instance->createEditorIfNeeded();
            ASSERT_NE (otherEditor, nullptr);
            auto otherWindow = std::make_unique<EditorWindow> (otherEditor);
            runMessagesUntil ([&] { return otherEditor->getWidth() == 1001; });
            EXPECT_EQ (otherEditor->getWidth(), 1001) << "two editors open at once";
            close (otherWindow);
        }
        close (window);
    }
    runMessages (100);
    EXPECT_EQ (stateOf (*first.instance), before) << "opening and closing changes no state";
}

namespace
{
    /** Counts what the plug-in tells its host. */
    struct HostNotices : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { parameters.push_back (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            programs += details.programChanged ? 1 : 0;
        }
        std::vector<int> parameters;
        int programs = 0;
    };
}

// Loading changes nothing a host has to hear of: the start-up (the factory bank loading, its
// messages and the messages those post in turn) tells the host of no parameter or program change.
// The plug-in's messages run on its own thread in some formats: the test gives them time.
TEST_P (HostedPluginTest, StartingUpTellsTheHostOfNoChange)
{
    HostedPlugin host (GetParam());
    ASSERT_NE (host.instance, nullptr) << host.loadError;
    HostNotices notices;
    host.instance->addListener (&notices);
    host.instance->prepareToPlay (48000.0, 256);
    for (int i = 0; i < 10; ++i)
    {
        deliverPostedMessages();
        runMessages (30);
    }
    host.instance->removeListener (&notices);
    juce::StringArray told; // of our parameters (JUCE's LV2 host reports its own bypass)
    for (int index : notices.parameters)
        for (auto* name : hostParameterNames)
            if (host.instance->getParameters()[index]->getName (40) == name)
                told.add (name);
    EXPECT_TRUE (told.isEmpty()) << "told of " << told.joinIntoString (", ");
    EXPECT_EQ (notices.programs, 0);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPluginTest, ::testing::Values (HostedFormat::Vst2, HostedFormat::Vst3, HostedFormat::Lv2),
                          [] (const auto& info) { return std::string (nameOf (info.param)); });
