// harmovia-render as a user runs it: the built program, its files and its exit codes.
#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "plugin/VekHarmoviaFilter.h"
#include <map>
#include <set>

namespace
{
    // Result of one run of a command: its exit code and everything it printed on standard output
    // and standard error together.
    struct Run
    {
        // Stays -1 when the process cannot be started, so a check against exit code 0, 1 or 2
        // fails instead of passing by accident.
        int exitCode = -1;
        juce::String output;
    };

    // Reads the child's output to its end first, then waits at most 120000 ms for it to finish.
    // The text is kept even if the wait runs out, so a failed assertion can still print it.
    Run runCommand (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        Run run;
        // A command that cannot start gives empty output and exit code -1.
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;
        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (120000);
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    // Runs the built program named by HARMOVIA_RENDER with the given arguments, exactly as a user
    // would type them after its name.
    Run render (const juce::StringArray& args)
    {
        juce::StringArray command { HARMOVIA_RENDER };
        command.addArray (args);
        return runCommand (command);
    }

    // A fresh directory for each instance, deleted with everything in it when the instance goes
    // out of scope. file() only names a child; it creates nothing, so a test can check that a file
    // was never written.
    struct TempFolder
    {
        TempFolder() { folder.createDirectory(); }
        ~TempFolder() { folder.deleteRecursively(); }
        juce::File file (const char* name) const { return folder.getChildFile (name); }
        // Unique per test process: ctest runs tests in parallel.
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("harmovia-render-" + juce::Uuid().toString());
    };

    // Gathers the note-ons of every track into one sequence, with time stamps in the file's own
    // ticks. A file that cannot be opened or parsed gives an empty sequence, so the size checks
    // that follow fail instead of reading nothing.
    juce::MidiMessageSequence noteOnsOf (const juce::File& file)
    {
        juce::FileInputStream in (file);
        juce::MidiFile midi;
        juce::MidiMessageSequence ons;
        if (in.openedOk() && midi.readFrom (in))
            for (int t = 0; t < midi.getNumTracks(); ++t)
                for (const auto* e : *midi.getTrack (t))
                    if (e->message.isNoteOn())
                        ons.addEvent (e->message);
        return ons;
    }

    // The title's UTF-8 bytes, split into two literals so that the 'd' is not read as one more hex
    // digit of the escape before it. Callers pass it through String::fromUTF8.
    const char* gymnopedie = "Gymnop\xc3\xa9" "die no. 1";
}

// Without a WAV file the synth is left silent, so the chords come without waiting for its sound:
// the same chord file, byte for byte, and the summary says no sound was made.
TEST (Render, ChordsAloneAreTheSameAsWithSound)
{
    // Both runs use the same song and program. Only the --wav-out option differs, so any
    // difference between a.mid and b.mid comes from making sound.
    TempFolder temp;
    const auto withSound = render ({ "--song", "The Entertainer", "--program", "EDU-C Major Chord", "--midi-out", temp.file ("a.mid").getFullPathName(),
                                     "--wav-out", temp.file ("a.wav").getFullPathName() });
    const auto alone = render ({ "--song", "The Entertainer", "--program", "EDU-C Major Chord", "--midi-out", temp.file ("b.mid").getFullPathName() });
    ASSERT_EQ (withSound.exitCode, 0) << withSound.output;
    ASSERT_EQ (alone.exitCode, 0) << alone.output;
    EXPECT_TRUE (withSound.output.contains ("dBFS")) << withSound.output;
    EXPECT_TRUE (alone.output.contains ("no sound (no WAV file asked for)")) << alone.output;
    juce::MemoryBlock a, b;
    ASSERT_TRUE (temp.file ("a.mid").loadFileAsData (a));
    ASSERT_TRUE (temp.file ("b.mid").loadFileAsData (b));
    // Two empty or near-empty files would also compare equal, so the chord file must first be
    // shown to hold real content.
    EXPECT_GT (a.getSize(), 1000u);
    EXPECT_TRUE (a == b) << "the chord files differ";
}

// Renders a built-in melody through the major-chord program, with each incoming note as the
// trigger. Checks both outputs: the chord file's onsets and the WAV file's samples.
TEST (Render, AMelodyBecomesMajorTriadsAndSound)
{
    TempFolder temp;
    const auto run = render ({ "--song", juce::String::fromUTF8 (gymnopedie), "--program", "EDU-C Major Chord",
                               "--trigger", "Midi triggers note", "--midi-out", temp.file ("chords.mid").getFullPathName(),
                               "--wav-out", temp.file ("chords.wav").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("chord notes out")) << run.output;

    // Every chord onset is a major triad: root, major third, fifth.
    std::map<double, std::set<int>> chords;
    // Note-ons with the same tick go into one set, so each onset time maps to the notes of one
    // chord. A repeated pitch collapses into a single entry.
    for (const auto* e : noteOnsOf (temp.file ("chords.mid")))
        chords[e->message.getTimeStamp()].insert (e->message.getNoteNumber());
    // More than 20 onsets, so a file holding only a few chords cannot pass the per-chord checks.
    ASSERT_GT (chords.size(), 20u);
    for (const auto& [time, notes] : chords)
    {
        ASSERT_EQ (notes.size(), 3u) << "at tick " << time;
        // The lowest note is taken as the root. For root 57 the chord must be exactly {57, 61,
        // 64}; a fourth note or a missing fifth fails.
        const int root = *notes.begin();
        EXPECT_EQ (notes, (std::set<int> { root, root + 4, root + 7 })) << "at tick " << time;
    }

    juce::WavAudioFormat wav;
    // The reader is given ownership of the stream (true) and deletes it. A null reader means the
    // file is not readable WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (temp.file ("chords.wav")), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    // No bit depth is given on the command line, so the file is expected at 24 bits.
    EXPECT_EQ (reader->bitsPerSample, 24u);
    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    float peak = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const float s = audio.getSample (ch, i);
            // Any NaN or infinity fails at once. The peak must then show audible sound (above
            // 0.05) without going past full scale.
            ASSERT_TRUE (std::isfinite (s));
            peak = std::max (peak, std::abs (s));
        }
    EXPECT_GT (peak, 0.05f);
    EXPECT_LE (peak, 1.0f);
}

// The chord file must line up with the melody it came from: each chord starts where its note
// does, moved at most to the start of the block that carried the note.
// A musician's own files: a bank whose chord program was renamed, picked by its new name, and a
// preset of that program loaded into the program that plays single notes. Both render the chord
// program's major triads. The bank and the preset are written by the processor, as the editor's
// file menu writes them.
TEST (Render, ABankAndAPresetOfTheMusiciansOwnChooseThePrograms)
{
    TempFolder temp;
    const auto bankFile = temp.file ("mine.fxb"), presetFile = temp.file ("triads.fxp");
    {
        auto filter = VekHarmoviaFilter::createAs (juce::AudioProcessor::wrapperType_VST);
        deliverMessages();
        ASSERT_EQ (filter->getProgramName (1), "EDU-C Major Chord");
        filter->changeProgramName (1, "My triads");
        // The renamed program is made current before saving, so the preset written next holds the
        // chord program under its new name.
        filter->setCurrentProgram (1);
        deliverMessages();
        ASSERT_TRUE (filter->saveProgramBank (bankFile));
        ASSERT_TRUE (filter->saveProgram (presetFile));
        filter.reset();
        deliverMessages();
    }

    // Splits a chord file's onsets into major triads and anything else. A single note, such as
    // {60}, is not {60, 64, 67}, so it counts among the others.
    const auto triadsIn = [] (const juce::File& midi)
    {
        std::map<double, std::set<int>> chords;
        for (const auto* e : noteOnsOf (midi))
            chords[e->message.getTimeStamp()].insert (e->message.getNoteNumber());
        int triads = 0, others = 0;
        for (const auto& [time, notes] : chords)
        {
            const int root = *notes.begin();
            (notes == std::set<int> { root, root + 4, root + 7 } ? triads : others)++;
        }
        return std::make_pair (triads, others);
    };
    struct Case { const char* what; juce::StringArray choice; };
    // The two ways a musician's file picks the chord program: by its new name from the saved bank,
    // or by loading the preset over program 0.
    const Case cases[] = {
        { "renamed program from the bank", { "--bank", bankFile.getFullPathName(), "--program", "My triads" } },
        { "preset into program 0", { "--program", "0", "--preset", presetFile.getFullPathName() } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto out = temp.file ("chords.mid");
        // Each case writes to the same path, so the old file is deleted first; otherwise the
        // previous case's chords could satisfy this one.
        out.deleteFile();
        juce::StringArray args { "--song", juce::String::fromUTF8 (gymnopedie), "--trigger", "Midi triggers note", "--midi-out", out.getFullPathName() };
        args.addArray (c.choice);
        const auto run = render (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto [triads, others] = triadsIn (out);
        EXPECT_GT (triads, 20);
        EXPECT_EQ (others, 0);
    }

    // The name is the bank's own: without it the factory bank has no such program, and program 0
    // without the preset plays single notes.
    const auto unknown = render ({ "--song", "Greensleeves", "--program", "My triads", "--midi-out", temp.file ("x.mid").getFullPathName() });
    // Exit code 1 is the error for bad input, as in the table of failing commands further down.
    EXPECT_EQ (unknown.exitCode, 1) << unknown.output;
    EXPECT_TRUE (unknown.output.contains ("unknown program")) << unknown.output;
    const auto plain = render ({ "--song", juce::String::fromUTF8 (gymnopedie), "--program", "0", "--trigger", "Midi triggers note",
                                 "--midi-out", temp.file ("single.mid").getFullPathName() });
    ASSERT_EQ (plain.exitCode, 0) << plain.output;
    // Single notes all count as others, so only the triad count shows whether the preset was left
    // out.
    EXPECT_EQ (triadsIn (temp.file ("single.mid")).first, 0) << "no triads without the preset";
}

TEST (Render, ChordsInTheMidiFileStartWithTheirNotes)
{
    // The cases cover format 0 and format 1 files, divisions of 480 and 96 ticks, and three tempos
    // and metres. Chord timing must hold for every combination.
    struct Case { int format, division; double tempo; int numerator, denominator; };
    const Case cases[] = { { 0, 480, 120.0, 4, 4 }, { 1, 96, 90.0, 3, 4 }, { 1, 480, 100.0, 6, 8 }, { 0, 96, 100.0, 4, 4 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("format " + std::to_string (c.format) + ", division " + std::to_string (c.division) + ", "
                      + std::to_string ((int) c.tempo) + " bpm");
        TempFolder temp;
        juce::MidiMessageSequence meta, notes;
        // The tempo event holds microseconds per quarter: 120 bpm gives 60e6 / 120 = 500000.
        meta.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60.0e6 / c.tempo)), 0.0);
        meta.addEvent (juce::MidiMessage::timeSignatureMetaEvent (c.numerator, c.denominator), 0.0);
        const int melody[] = { 60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65 };
        for (int i = 0; i < (int) std::size (melody); ++i)
        {
            notes.addEvent (juce::MidiMessage::noteOn (1, melody[i], 0.8f), (double) i * c.division);
            // The note-off comes 0.9 of a quarter after its note-on, so notes never overlap. With
            // division 96, note 3 starts at tick 288 and ends at 374.4.
            notes.addEvent (juce::MidiMessage::noteOff (1, melody[i]), (i + 0.9) * c.division);
        }
        juce::MidiFile in;
        in.setTicksPerQuarterNote (c.division);
        if (c.format == 0)
        {
            // A format-0 file has a single track, so the notes are merged into the tempo track.
            // updateMatchedPairs links each note-on to its note-off again after the merge.
            meta.addSequence (notes, 0.0);
            meta.updateMatchedPairs();
            in.addTrack (meta);
        }
        else
        {
            in.addTrack (meta);
            in.addTrack (notes);
        }
        {
            juce::FileOutputStream out (temp.file ("melody.mid"));
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (in.writeTo (out, c.format));
        }

        const auto run = render ({ "--midi", temp.file ("melody.mid").getFullPathName(), "--program", "EDU-C Major Chord",
                                   "--trigger", "Midi triggers note", "-r", "48000", "-B", "256",
                                   "--midi-out", temp.file ("chords.mid").getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        juce::FileInputStream chordStream (temp.file ("chords.mid"));
        juce::MidiFile chordFile;
        ASSERT_TRUE (chordFile.readFrom (chordStream));
        // The chord file's division is read from the file itself rather than assumed equal to the
        // input's. Onsets divided by it land in quarters: with 480 ticks, tick 1440 is 3.0.
        const double ticksPerQuarter = chordFile.getTimeFormat();
        std::map<double, std::set<int>> chords;
        for (const auto* e : noteOnsOf (temp.file ("chords.mid")))
            chords[e->message.getTimeStamp() / ticksPerQuarter].insert (e->message.getNoteNumber());
        ASSERT_EQ (chords.size(), std::size (melody));

        auto chord = chords.begin();
        for (int i = 0; i < (int) std::size (melody); ++i, ++chord)
        {
            // The comparison is exact, so a chord moved even one tick from its note's own start
            // fails.
            EXPECT_EQ (chord->first, (double) i) << "note " << i << " starts its chord at its own tick";
            // Pitch classes are compared, so a chord rooted an octave away from the melody note
            // still passes: 60 and 72 both give 0.
            EXPECT_EQ (*chord->second.begin() % 12, melody[i] % 12) << "note " << i << " roots its chord";
        }
    }
}

TEST (Render, TheSameCommandGivesTheSameMidiFile)
{
    TempFolder temp;
    for (const char* name : { "a.mid", "b.mid" })
    {
        // The program is chosen by number rather than by name, and --float is added. The same
        // command then runs twice into two files.
        const auto run = render ({ "--song", "Greensleeves", "--program", "17", "--trigger", "Midi triggers note", "--float",
                                   "--midi-out", temp.file (name).getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }
    juce::MemoryBlock a, b;
    ASSERT_TRUE (temp.file ("a.mid").loadFileAsData (a));
    ASSERT_TRUE (temp.file ("b.mid").loadFileAsData (b));
    EXPECT_GT (a.getSize(), 100u);
    // The two files must match byte for byte, so nothing in the chord file may vary between runs
    // of the same command.
    EXPECT_EQ (a, b);
}

// A disk that fills up while a file is written (here, a limit on the size of the files the
// render may write, in blocks of 512 bytes): the render says so, fails, and leaves no file behind.
TEST (Render, AFullDiskIsReportedAndLeavesNothingBehind)
{
    TempFolder temp;
    const auto wav = temp.file ("out.wav").getFullPathName(), midi = temp.file ("out.mid").getFullPathName();
    struct Case { const char* what; int blocks; juce::StringArray args; juce::String unwritten; };
    const Case cases[] = {
        { "the WAV file", 1000, { "--song", "Greensleeves", "-o", midi, "-w", wav }, wav },
        { "the chords' MIDI file", 2, { "--song", "Greensleeves", "-o", midi }, midi },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The shell limits the size of the files the program may write: 1000 blocks is 512000
        // bytes, and 2 blocks is 1024. With SIGXFSZ ignored, an oversized write fails with an
        // error instead of killing the process. exec then replaces the shell with the program,
        // taken from "$0" with the remaining arguments from "$@".
        juce::StringArray command { "/bin/sh", "-c", "ulimit -f " + juce::String (c.blocks) + "; trap '' XFSZ; exec \"$0\" \"$@\"",
                                    HARMOVIA_RENDER };
        command.addArray (c.args);
        const auto run = runCommand (command);
        EXPECT_EQ (run.exitCode, 1) << run.output;
        EXPECT_TRUE (run.output.contains ("cannot write " + c.unwritten)) << run.output;
        juce::StringArray left;
        // Everything left in the folder is listed with its size, so a failure shows exactly which
        // partial file survived.
        for (const auto& file : temp.folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            left.add (file.getFileName() + " (" + juce::String (file.getSize()) + " bytes)");
        EXPECT_TRUE (left.isEmpty()) << left.joinIntoString (", ");
    }
}

TEST (Render, BadInputAndUsageErrorsWriteNothing)
{
    TempFolder temp;
    // Plain text in a file named .fxb checks that the extension alone does not make a bank or
    // preset.
    temp.file ("notmidi.mid").replaceWithText ("this is not a MIDI file");
    temp.file ("text.fxb").replaceWithText ("not a bank");
    const auto out = temp.file ("out.mid").getFullPathName(), wav = temp.file ("out.wav").getFullPathName();
    struct Case { const char* label; juce::StringArray args; int exitCode; const char* says; };
    // Exit code 1 marks bad input or a missing or unreadable file. Exit code 2 marks a wrong
    // command line.
    const Case cases[] = {
        { "missing file", { "--midi", temp.file ("nowhere.mid").getFullPathName(), "-o", out, "-w", wav }, 1, "no such MIDI file" },
        { "unreadable MIDI", { "--midi", temp.file ("notmidi.mid").getFullPathName(), "-o", out, "-w", wav }, 1, "not a readable" },
        { "unknown program", { "--song", "Greensleeves", "--program", "No Such Program", "-o", out, "-w", wav }, 1, "unknown program" },
        { "program out of range", { "--song", "Greensleeves", "--program", "128", "-o", out, "-w", wav }, 1, "unknown program" },
        { "unknown song", { "--song", "Nope", "-o", out, "-w", wav }, 1, "unknown built-in song" },
        { "not a bank", { "--song", "Greensleeves", "--bank", temp.file ("notmidi.mid").getFullPathName(), "-o", out, "-w", wav }, 1, "not a harmovia bank" },
        { "bank named .fxb", { "--song", "Greensleeves", "--bank", temp.file ("text.fxb").getFullPathName(), "-o", out, "-w", wav }, 1, "not a harmovia bank" },
        { "not a preset", { "--song", "Greensleeves", "--preset", temp.file ("text.fxb").getFullPathName(), "-o", out, "-w", wav }, 1, "not a harmovia preset" },
        { "missing bank", { "--song", "Greensleeves", "--bank", temp.file ("nowhere.fxb").getFullPathName(), "-o", out, "-w", wav }, 1, "no such file" },
        { "unknown trigger", { "--song", "Greensleeves", "--trigger", "Sometimes", "-o", out, "-w", wav }, 1, "unknown cell trigger" },
        { "no input", { "-o", out }, 2, "give exactly one input" },
        { "two inputs", { "--song", "Greensleeves", "--midi", out }, 2, "give exactly one input" },
        { "unknown option", { "--song", "Greensleeves", "--loud" }, 2, "unknown option" },
        { "missing value", { "--song" }, 2, "needs a value" },
        { "bad number", { "--song", "Greensleeves", "--bars", "many" }, 2, "--bars" },
        { "bad metre", { "--song", "Greensleeves", "--time-signature", "3-4" }, 2, "N/D" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto run = render (c.args);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE (run.output.contains (c.says)) << run.output;
        // The output is trimmed first, so a trailing newline does not count. Input errors must
        // print exactly one line; usage errors may print more, such as the usage text.
        EXPECT_EQ (run.output.trim().indexOf ("\n") < 0 || c.exitCode == 2, true) << "one line: " << run.output;
        // No case may leave either output file behind, not even an empty one.
        EXPECT_FALSE (temp.file ("out.mid").exists());
        EXPECT_FALSE (temp.file ("out.wav").exists());
    }

    // --help is not an error: it exits with 0 and begins with the usage line.
    const auto help = render ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_TRUE (help.output.startsWith ("Usage: harmovia-render"));
}
