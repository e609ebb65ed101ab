/*
 * Records what the MIDI output module sent in each audio block, along with the space module's
 * chord starts, into a queue. Each record is stamped with notes, channel and a position on the
 * host's timeline, the own clock's or a free-running count. A 100 ms message-thread timer drains
 * the queue into the progression under progressionLock. State saves drain first so they include
 * everything recorded, and loads replace the progression only when the XML parses.
 */
#include "VekCaptureModule.h"
#include "midi/VekMidiOutputModule.h"
#include "midi/VekTransportModule.h"
#include "modules/VekModuleContainer.h"
#include "space/VekChordDomains.h"
#include "space/VekSpaceModule.h"

VekCaptureModule::VekCaptureModule (VekModuleContainer* c) : VekModule (c, moduleId) {}

VekCaptureModule::~VekCaptureModule()
{
    // The timer stops before members go, so no tick drains into a half-destroyed module.
    stopTimer();
}

void VekCaptureModule::initialize()
{
    VekModule::initialize();
    container->getModuleMap()->registerModule (this, id);
    startTimer (100);
}

// The container is asked by id each time; dynamic_cast yields null when the module is absent or of
// another type.
VekTransportModule* VekCaptureModule::transport() const { return dynamic_cast<VekTransportModule*> (container->getModule (VekTransportModule::moduleId)); }
VekMidiOutputModule* VekCaptureModule::output() const { return dynamic_cast<VekMidiOutputModule*> (container->getModule (VekMidiOutputModule::moduleId)); }
VekSpaceModule* VekCaptureModule::space() const { return dynamic_cast<VekSpaceModule*> (container->getModule (VekSpaceModule::moduleId)); }

void VekCaptureModule::prepareToPlay (double rate, int blockSize)
{
    // A non-positive rate falls back to 48000 so seconds and samplesPerQuarter never divide by
    // zero.
    sampleRate = rate > 0.0 ? rate : 48000.0;
    // Found once here: a block looks nothing up.
    transportModule = transport();
    outputModule = output();
    spaceModule = space();
    VekModule::prepareToPlay (rate, blockSize);
}

void VekCaptureModule::push (VekCaptureRecord::Kind kind, int sample, int note, int velocity, int channel, const void* chord)
{
    VekCaptureRecord record;
    record.kind = kind;
    record.timeline = blockTimeline;
    // Values are clamped into MIDI ranges before narrowing to uint8_t: note and velocity 0..127,
    // channel 1..16.
    record.note = (uint8_t) juce::jlimit (0, 127, note);
    record.velocity = (uint8_t) juce::jlimit (0, 127, velocity);
    record.channel = (uint8_t) juce::jlimit (1, 16, channel);
    // The in-block offset converts to quarters at this block's tempo: at 48000 Hz and 120 bpm
    // samplesPerQuarter is 24000, so sample 12000 adds 0.5.
    record.quarters = blockQuarters + sample / samplesPerQuarter;
    record.seconds = (capturedSamples + sample) / sampleRate;
    record.tempo = blockTempo;
    record.chord = chord;
    queue.push (record);
}

void VekCaptureModule::processInternal (int numSamples)
{
    auto* t = transportModule;
    auto* out = outputModule;
    auto* s = spaceModule;
    // Returning here also leaves freeQuarters and capturedSamples where they were for this block.
    if (t == nullptr || out == nullptr || numSamples <= 0)
        return;

    const auto& position = t->getPosition();
    // A zero, negative or non-finite tempo counts as 120 bpm.
    blockTempo = position.bpm > 0.0 && std::isfinite (position.bpm) ? position.bpm : 120.0;
    samplesPerQuarter = sampleRate * 60.0 / blockTempo;
    // The host timeline is used only when following the host and it plays, the own clock only when
    // not following and the transport plays; otherwise free time is used.
    if (t->getIsFollowingHost() && position.isPlaying)
        blockTimeline = VekTimeline::Host, blockQuarters = position.ppqPosition;
    else if (! t->getIsFollowingHost() && t->getIsTransportPlaying())
        blockTimeline = VekTimeline::OwnClock, blockQuarters = position.ppqPosition;
    else
        blockTimeline = VekTimeline::Free, blockQuarters = freeQuarters;
    if (! std::isfinite (blockQuarters))
        blockQuarters = 0.0;

    // Chord starts and notes in the order they were played; a chord's start before its notes.
    int chordCount = 0;
    // Without a space module chordCount stays 0, so the loop below never reads starts.
    const auto* starts = s != nullptr ? s->getChordStarts (chordCount) : nullptr;
    int nextStart = 0;
    const int channel = out->getSentChannel();
    for (const auto meta : out->getSentThisBlock())
    {
        // Chord starts at or before an event's sample are pushed first, so a chord's start
        // precedes the notes that share its sample.
        for (; nextStart < chordCount && starts[nextStart].sample <= meta.samplePosition; ++nextStart)
            push (VekCaptureRecord::ChordStart, starts[nextStart].sample, starts[nextStart].root, 0, channel, starts[nextStart].chord);
        if (meta.numBytes < 3)
            continue;
        // Masking drops the channel nibble. Controller 123 (all notes off) and 120 (all sound off)
        // become an AllNotesOff record.
        const auto status = meta.data[0] & 0xF0;
        const int note = meta.data[1] & 0x7F, velocity = meta.data[2] & 0x7F;
        if (status == 0xB0 && (note == 123 || note == 120))
        {
            push (VekCaptureRecord::AllNotesOff, meta.samplePosition, 0, 0, channel); // a panic ends what sounded
            continue;
        }
        if (s != nullptr && s->isAuditionNote (note))
            continue; // a captured chord played again is not played anew
        // A note-on with velocity 0 counts as a note-off, as MIDI allows.
        if (status == 0x90 && velocity > 0)
            push (VekCaptureRecord::NoteOn, meta.samplePosition, note, velocity, channel);
        else if (status == 0x80 || status == 0x90)
            push (VekCaptureRecord::NoteOff, meta.samplePosition, note, 0, channel);
    }

    // Free time advances every block even on the host or own timeline: 512 samples at 24000 per
    // quarter adds about 0.0213.
    freeQuarters += numSamples / samplesPerQuarter;
    capturedSamples += numSamples;
}

juce::String VekCaptureModule::nameChord (int root, const void* chord) const
{
    auto* s = space();
    if (s == nullptr)
        return {};
    return juce::String (s->noteName (root).c_str()) + juce::String (s->chordLabel (static_cast<const VekChordValue*> (chord)).c_str());
}

juce::String VekCaptureModule::nameNotes (const std::vector<int>& notes) const
{
    auto* s = space();
    if (s == nullptr)
        return {};
    const auto text = s->nameNotes (notes);
    return juce::String (text.root.c_str()) + juce::String (text.chord.c_str());
}

// The queue has one reader at a time: the lock makes the message thread's timer and a host's
// state call on another thread take turns.
void VekCaptureModule::drainLocked()
{
    // The namers look the space module up afresh because they run on the draining thread, not the
    // audio thread.
    const VekProgression::Namer namer = [this] (int root, const void* chord) { return nameChord (root, chord); };
    const VekProgression::NotesNamer notesNamer = [this] (const std::vector<int>& notes) { return nameNotes (notes); };
    queue.drain ([&] (const VekCaptureRecord& record) { progression.add (record, namer, notesNamer); });
}

void VekCaptureModule::drain()
{
    const juce::ScopedLock sl (progressionLock);
    drainLocked();
}

void VekCaptureModule::withProgression (const std::function<void (VekProgression&)>& use)
{
    const juce::ScopedLock sl (progressionLock);
    drainLocked();
    use (progression);
}

juce::XmlElement* VekCaptureModule::getExtendedXml (bool programOnly, int)
{
    // The progression belongs to the plug-in state, so a program-only save carries none of it.
    if (programOnly)
        return nullptr;
    const juce::ScopedLock sl (progressionLock);
    drainLocked();
    return progression.toXml().release();
}

void VekCaptureModule::setFromExtendedXml (const juce::XmlElement* element, bool programOnly, int, bool)
{
    if (programOnly || element == nullptr)
        return;
    const juce::ScopedLock sl (progressionLock);
    // Cleared first so a state with no capture element reads as taken or absent, not as refused.
    lastRefusal.clear();
    if (auto* capture = element->getChildByName (VekProgression::xmlTag))
    {
        // Parsing into a separate object leaves the current progression untouched when the XML is
        // refused.
        VekProgression loaded;
        juce::String error;
        if (loaded.setFromXml (*capture, error))
            progression = std::move (loaded);
        else
            lastRefusal = "The captured chords in this state were not loaded: " + error + ".";
    }
}
