/*
 * Runs a whole offline render. It checks and loads the melody and any bank or preset, then sets up
 * the processor as if inside a VST2 wrapper, taking MIDI from the host and sending it to the
 * built-in synth. The melody is fed block by block through processBlock. Notes and controllers
 * from the root module's cable C are collected for the MIDI file. The synth's blocks go to a
 * VekSynthThread given the WAV writer, which writes to a temporary file. Each output replaces its
 * target only once written whole.
 */
#include "VekRenderer.h"
#include "VekMelody.h"
#include "VekBackgroundWriter.h"
#include "VekSynthThread.h"
#include "plugin/VekHarmoviaFilter.h"
#include "instrument/VekHarmoviaModule.h"
#include "base/VekConversion.h"
#include "midi/VekTransportModule.h"
#include "midi/VekMidiInputModule.h"
#include "midi/VekMidiClipWriter.h"
#include "midi/VekMidiOutputModule.h"
#include "modules/VekProgramModule.h"
#include "synth/VekSynthModule.h"
#include "space/VekSpaceModule.h"
#include "HarmoviaResources.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>


namespace
{
    void setByText (VekParameter* p, VekValue* value)
    {
        p->setValue (value, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    }

    void deliver() { vekDeliverPostedMessages(); }

    /** Writes into a temporary file and moves it into place only when complete. */
    bool writeFile (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
    {
        // The temporary file sits beside the target; on any early return it is removed when it
        // goes out of scope, leaving the target untouched.
        juce::TemporaryFile temporary (target);
        {
            auto stream = temporary.getFile().createOutputStream();
            if (stream == nullptr || ! write (*stream))
                return false;
            stream->flush();
            // isWhole compares the file's size with the stream's position, which catches writes
            // cut short without a stream error.
            if (! VekBackgroundWriter::isWhole (*stream))
                return false; // a full disk, say
        }
        return temporary.overwriteTargetFileWithTemporary();
    }
}

bool VekRenderer::render (const VekRenderSettings& settings, VekRenderResult& result, juce::String& error,
                          const std::function<void (double)>& progress)
{
    // The start time is kept for the real-time factor that main prints.
    const auto started = juce::Time::getMillisecondCounterHiRes();

    // Everything is checked before anything is written.
    Melody melody;
    if (settings.midiFile != juce::File())
    {
        if (! settings.midiFile.existsAsFile())
            return (error = "no such MIDI file: " + settings.midiFile.getFullPathName()), false;
        juce::FileInputStream in (settings.midiFile);
        if (! in.openedOk() || ! readMelody (in, melody))
            return (error = "not a readable standard MIDI file: " + settings.midiFile.getFullPathName()), false;
    }
    else if (! readBuiltInSong (settings.song, melody))
    {
        return (error = "unknown built-in song: \"" + settings.song + "\""), false;
    }
    // Bank and preset are checked for existence before the processor is created.
    for (const auto& file : { settings.bankFile, settings.programFile })
        if (file != juce::File() && ! file.existsAsFile())
            return (error = "no such file: " + file.getFullPathName()), false;

    // The processor runs as inside the VST2 wrapper, so that host MIDI is a source; the renderer is its host.
    auto filter = VekHarmoviaFilter::createAs (juce::AudioProcessor::wrapperType_VST);
    deliver();

    auto* root = static_cast<VekHarmoviaModule*> (filter->getContainer()->getRootModule());
    auto* programs = filter->getContainer()->getProgramModule();
    if (settings.bankFile != juce::File() && ! root->loadBank (settings.bankFile))
        return (error = "not a harmovia bank: " + settings.bankFile.getFullPathName()), false;
    deliver();

    int program = -1;
    // An all-digit program is taken as an index, anything else as an exact name; with duplicate
    // names the last match wins.
    if (settings.program.containsOnly ("0123456789") && settings.program.isNotEmpty())
        program = settings.program.getIntValue();
    else
        for (int p = 0; p < programs->getNumPrograms(); ++p)
            if (programs->getProgramName (p) == settings.program)
                program = p;
    if (program < 0 || program >= programs->getNumPrograms())
        return (error = "unknown program: \"" + settings.program + "\""), false;
    // The program is selected before a preset is loaded into that same slot.
    filter->setCurrentProgram (program);
    if (settings.programFile != juce::File() && ! root->loadProgram (program, settings.programFile))
        return (error = "not a harmovia preset: " + settings.programFile.getFullPathName()), false;
    deliver();

    auto* space = static_cast<VekSpaceModule*> (root->getSpaceModule());
    if (settings.cellTrigger.isNotEmpty())
    {
        VekValue* trigger = nullptr;
        // The cell trigger must match a long display value exactly; the last match wins.
        for (auto* v : space->getSpaceDomainSet()->getCellTriggerDomain()->getValues())
            if (juce::String (v->getLongDisplayValue().c_str()) == settings.cellTrigger)
                trigger = v;
        if (trigger == nullptr)
            return (error = "unknown cell trigger: \"" + settings.cellTrigger + "\""), false;
        setByText (space->getCellTriggerParameter(), trigger);
    }

    auto* input = root->getMidiInputModule();
    auto* inputSource = input->getMidiFromDeviceParameter();
    setByText (inputSource, inputSource->getDomain()->getByDisplayValue (L"VST host"));
    auto* output = static_cast<VekMidiOutputGroupModule*> (root->getMidiOutputGroupModule())->getMidiOutputModule (0);
    auto* destination = output->getMidiToDeviceParameter();
    setByText (destination, destination->getDomain()->getByDisplayValue (L"Built-in synth"));

    // Tempo and metre: the options, else the file's, else the bank's.
    auto* transport = static_cast<VekTransportModule*> (root->getTransportModule());
    // Precedence: the option, then the file, then the bank. Built-in songs have their tempo
    // cleared, so they take the bank's.
    const double tempo = settings.tempo.value_or (melody.tempo.value_or (transport->getBpmParameter()->getFloatValue()));
    const auto signature = settings.timeSignature.value_or (melody.timeSignature.value_or (
        std::make_pair ((int) transport->getTimeSigNumeratorParameter()->getFloatValue(), (int) transport->getTimeSigDenominatorParameter()->getFloatValue())));
    // The negated form also rejects NaN; an extreme file tempo such as 60e6 BPM fails here.
    if (! (tempo >= 20.0 && tempo <= 999.0))
        return (error = "tempo out of range (20..999): " + juce::String (tempo)), false;
    if (signature.first < 1 || signature.first > 99 || signature.second < 1 || signature.second > 16)
        return (error = "time signature out of range"), false;
    transport->getBpmParameter()->setValue ((float) tempo, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    transport->getTimeSigNumeratorParameter()->setValue ((float) signature.first, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    transport->getTimeSigDenominatorParameter()->setValue ((float) signature.second, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    deliver();

    // For example, 6/8 gives 3.0 quarters per bar and 4/4 gives 4.0.
    const double quartersPerBar = signature.first * 4.0 / signature.second;
    // 10 quarters in 4/4 gives ceil(2.5) = 3 bars; the 1e-9 floor makes an empty melody one bar.
    const int bars = settings.bars.value_or ((int) std::ceil (std::max (melody.lengthInQuarters, 1e-9) / quartersPerBar));
    if (bars < 1 || bars > 100000)
        return (error = "length in bars out of range"), false;
    // At 48000 Hz and 120 BPM a quarter is 24000 samples, so 3 bars of 4/4 is 288000 samples.
    const double samplesPerQuarter = settings.sampleRate * 60.0 / tempo;
    const auto totalSamples = (juce::int64) std::ceil (bars * quartersPerBar * samplesPerQuarter);

    // With no WAV output the synth is made soundless.
    result.soundRendered = settings.wavOut != juce::File();
    auto* synth = dynamic_cast<VekSynthModule*> (root->getSynthModule());
    if (synth != nullptr)
        synth->setSoundless (! result.soundRendered);

    // The WAV file is written on a thread of its own while the next blocks render.
    std::unique_ptr<VekBackgroundWriter> wavWriter;
    std::unique_ptr<juce::TemporaryFile> wavTemporary;
    if (settings.wavOut != juce::File())
    {
        wavTemporary = std::make_unique<juce::TemporaryFile> (settings.wavOut);
        auto stream = wavTemporary->getFile().createOutputStream();
        if (stream != nullptr)
            wavWriter = std::make_unique<VekBackgroundWriter> (std::move (stream), settings.sampleRate, 2, settings.floatWav ? 32 : 24, totalSamples);
        if (wavWriter == nullptr || ! wavWriter->openedOk())
            return (error = "cannot write " + settings.wavOut.getFullPathName()), false;
    }

    // The synth plays on a thread of its own too, while the processor finds the next blocks' chords.
    std::unique_ptr<VekSynthThread> synthThread;
    if (synth != nullptr && result.soundRendered)
    {
        synthThread = std::make_unique<VekSynthThread> (*synth, wavWriter.get(), settings.blockSize);
        // Keeping is turned on only after the warm-up processBlock below.
        synthThread->setKeeping (false);
        synth->setBlockSink (synthThread.get());
    }

    filter->prepareToPlay (settings.sampleRate, settings.blockSize);
    transport->restartTransport();
    deliver();
    deliver();
    juce::AudioBuffer<float> warmUp (2, settings.blockSize);
    juce::MidiBuffer none;
    filter->processBlock (warmUp, none); // lets the set-up's panics pass before the first note
    if (synthThread != nullptr)
        synthThread->setKeeping (true);

    juce::MidiMessageSequence chords;
    juce::AudioBuffer<float> audio (2, settings.blockSize);
    juce::MidiBuffer midi;
    int nextNote = 0;
    // Notes timed at or beyond totalSamples, as when --bars cuts the song, are never delivered.
    for (juce::int64 start = 0; start < totalSamples; start += settings.blockSize)
    {
        // The last block may be short: 288000 samples at 512 per block is 562 full blocks and then
        // 256.
        const int n = (int) std::min<juce::int64> (settings.blockSize, totalSamples - start);
        audio.setSize (2, n, false, false, true);
        audio.clear();
        midi.clear();
        const double blockEndQuarters = (double) (start + n) / samplesPerQuarter;
        // Notes are sorted, so nextNote carries over between blocks and each note is added once.
        for (; nextNote < melody.notes.getNumEvents(); ++nextNote)
        {
            const auto& m = melody.notes.getEventPointer (nextNote)->message;
            const double at = m.getTimeStamp() * samplesPerQuarter - (double) start;
            if (m.getTimeStamp() >= blockEndQuarters)
                break;
            // The offset is clamped to the block, so rounding cannot place an event outside it.
            midi.addEvent (m, juce::jlimit (0, n - 1, (int) at));
            result.notesIn += m.isNoteOn() ? 1 : 0;
        }

        filter->processBlock (audio, midi);
        // Cable C holds the processor's output; only notes and controllers are kept, restamped in
        // quarters (sample 24000 at 24000 samples per quarter is 1.0).
        for (const auto meta : *root->getMidiCableC().getBuffer())
        {
            auto m = meta.getMessage();
            if (! m.isNoteOnOrOff() && ! m.isController())
                continue;
            m.setTimeStamp ((double) (start + meta.samplePosition) / samplesPerQuarter);
            chords.addEvent (m);
            result.chordNotesOut += m.isNoteOn() ? 1 : 0;
        }
        // The loop stops when the synth thread can no longer write; the writer's finish() reports
        // the failure below.
        if (synthThread != nullptr && ! synthThread->isWriting())
            break; // a full disk, say: reported below

        ++result.blocks;
        // Every 64 blocks the message queue is drained and progress is reported.
        if (result.blocks % 64 == 0)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (0); // keep the queue short
            if (progress)
                progress ((double) (start + n) / (double) totalSamples);
        }
    }
    if (synthThread != nullptr)
    {
        // The synth thread finishes before its peak is read and before the sink is detached from
        // the synth.
        synthThread->finish();
        result.peak = synthThread->getPeak();
        synth->setBlockSink (nullptr);
        synthThread.reset();
    }
    filter->releaseResources();

    // The WAV file is closed (stored by the system) and moved into place while the processor is
    // taken apart.
    if (wavWriter != nullptr)
        wavWriter->close ([&wavTemporary] { return wavTemporary->overwriteTargetFileWithTemporary(); });
    // The processor is destroyed while the writer closes and moves the WAV file on its own thread.
    filter.reset();
    // finish waits for the close and fails if any write or the move into place failed.
    if (wavWriter != nullptr && ! wavWriter->finish())
        return (error = "cannot write " + settings.wavOut.getFullPathName()), false;

    if (settings.midiOut != juce::File())
    {
        VekMidiClip clip;
        clip.tempo = tempo;
        clip.numerator = signature.first;
        clip.denominator = signature.second;
        clip.notes = chords;
        // The MIDI file also goes through a temporary file, so a failed write leaves any old
        // target intact.
        if (! writeFile (settings.midiOut, [&] (juce::OutputStream& out) { return clip.writeTo (out); }))
            return (error = "cannot write " + settings.midiOut.getFullPathName()), false;
    }

    // For example, 288000 samples at 48000 Hz is 6 s of rendered time.
    result.renderedSeconds = (double) totalSamples / settings.sampleRate;
    result.wallSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    return true;
}
