// Writes the seed inputs of every fuzz target from the files the program ships: the factory bank
// (as state chunks and as .fxb/.fxp files), the song archive and its songs, the sound bank, and a
// few host MIDI streams. Usage: harmovia_fuzz_seeds <directory>
#include "FuzzInstrument.h"
#include "HarmoviaResources.h"
#include "SynthResources.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <iostream>

namespace
{
    // The output root, set once by main; each fuzz target gets a subfolder of it named after the
    // target.
    juce::File folder;

    // Creates the target's folder when needed; a failed write is reported on stderr, and the
    // remaining seeds are still written.
    void write (const juce::String& target, const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto dir = folder.getChildFile (target);
        dir.createDirectory();
        if (! dir.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()))
            std::cerr << "cannot write " << dir.getChildFile (name).getFullPathName() << "\n";
    }

    // Puts the one selector byte that the fuzz targets read first in front of the unchanged body;
    // every selector used here fits a byte, the largest being 255 for program 127.
    juce::MemoryBlock withSelector (int selector, const juce::MemoryBlock& body)
    {
        juce::MemoryBlock out;
        out.append (&selector, 1);
        out.append (body.getData(), body.getSize());
        return out;
    }

    // Seeds for the state_chunk, other_formats and fx_files targets, all taken from the factory
    // bank of the freshly built VST processor.
    void writeStateSeeds (FuzzInstrument& instrument)
    {
        auto& filter = instrument.filter();
        juce::MemoryBlock bank;
        filter.getStateInformation (bank);
        write ("state_chunk", "factory-bank", withSelector (0, bank));
        // VST3 and LV2: the parameters at both ends and in the middle of their scale, then the bank.
        for (int format : { 0, 1 })
            for (uint8_t level : { 0, 128, 255 })
            {
                // Layout as FuzzOtherFormats reads it: the selector, whose bit 0 picks LV2 and
                // whose clear bit 1 means a bank chunk, then eleven parameter bytes, then the
                // bank; level 128 gives 128 / 255, about 0.502.
                juce::MemoryBlock parameters;
                for (int i = 0; i < 11; ++i)
                    parameters.append (&level, 1);
                parameters.append (bank.getData(), bank.getSize());
                write ("other_formats", juce::String (format == 0 ? "vst3" : "lv2") + "-bank-" + juce::String (level),
                       withSelector (format, parameters));
            }
        for (int program : { 0, 5, 64, 127 })
        {
            // getCurrentProgramStateInformation saves whichever program is current, so each
            // program is selected, and its messages are delivered, before it is saved.
            filter.setCurrentProgram (program);
            instrument.settle();
            juce::MemoryBlock chunk;
            filter.getCurrentProgramStateInformation (chunk);
            // Bit 0 marks a program chunk and the upper bits carry the program: program 64 gives
            // 129, which the target splits back into 1 and 64.
            write ("state_chunk", "program-" + juce::String (program), withSelector (program * 2 + 1, chunk));

            // The same program as an .fxp written by the root's own saver; the file goes into the
            // output folder and is removed once it has been read back.
            auto file = folder.getChildFile ("program.fxp");
            instrument.root().saveProgram (program, file);
            juce::MemoryBlock fxp;
            file.loadFileAsData (fxp);
            file.deleteFile();
            // Selector 1 makes FuzzFxFiles read the bytes as a program file, and selector 0 below
            // makes it read them as a bank.
            write ("fx_files", "program-" + juce::String (program) + ".fxp", withSelector (1, fxp));
        }
        auto file = folder.getChildFile ("bank.fxb");
        instrument.root().saveBank (file);
        juce::MemoryBlock fxb;
        file.loadFileAsData (fxb);
        file.deleteFile();
        write ("fx_files", "factory.fxb", withSelector (0, fxb));
    }

    void writeSongSeeds()
    {
        // The midi_files seeds: the shipped song archive whole, for the target's archive path, and
        // then each entry unpacked as a single file.
        juce::MemoryBlock archive (VekResourcesHarmovia::midifiles_zip, (size_t) VekResourcesHarmovia::midifiles_zipSize);
        write ("midi_files", "songs.zip", archive);
        // The stream reads the block in place without copying it; the block outlives both the
        // stream and the zip reader.
        juce::MemoryInputStream stream (archive, false);
        juce::ZipFile zip (stream);
        // Entries that cannot be opened are skipped, and the unique_ptr frees each entry stream
        // after it has been read.
        for (int i = 0; i < zip.getNumEntries(); ++i)
            if (std::unique_ptr<juce::InputStream> entry { zip.createStreamForEntry (i) })
            {
                juce::MemoryBlock song;
                entry->readIntoMemoryBlock (song);
                write ("midi_files", "song-" + juce::String (i) + ".mid", song);
            }
    }

    juce::MemoryBlock zipOf (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
    {
        // Builds a zip in memory; each entry's stream keeps its own copy of the bytes, and
        // compression level 0 stores them as they are.
        juce::ZipFile::Builder builder;
        for (const auto& [name, bytes] : entries)
            builder.addEntry (new juce::MemoryInputStream (bytes, true), 0, name, juce::Time (2020, 0, 1, 0, 0));
        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }

    // The text without its terminating null, as the XML entries are stored.
    juce::MemoryBlock textBlock (const char* text) { return juce::MemoryBlock (text, std::strlen (text)); }

    // The sound_bank seeds: the shipped default bank, a sampler bank at 16 and at 32 bits, and a
    // wavetable bank.
    void writeSoundBankSeeds()
    {
        write ("sound_bank", "default.sbk", juce::MemoryBlock (VekResourcesSynth::default_sbk, (size_t) VekResourcesSynth::default_sbkSize));

        // A sampler bank with one short sine sample, 16-bit and 32-bit float.
        juce::AudioBuffer<float> sine (1, 256);
        // 256 samples at amplitude 0.5 with a period of 64 samples make exactly four cycles.
        for (int i = 0; i < 256; ++i)
            sine.setSample (0, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * (float) i / 64.0f));
        for (int bits : { 16, 32 })
        {
            // Once createWriterFor succeeds, the writer owns this stream and deletes it along with
            // itself, so the bytes are copied into wav while the writer is still in scope.
            juce::MemoryOutputStream* wavStream = new juce::MemoryOutputStream();
            juce::MemoryBlock wav;
            {
                juce::WavAudioFormat format;
                std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (wavStream, 44100.0, 1, bits, {}, 0));
                writer->writeFromAudioSampleBuffer (sine, 0, 256);
                writer->flush();
                wav = wavStream->getMemoryBlock();
            }
            // bank.xml is the first entry, as the loader expects; a note range of 0 to 127 covers
            // every note that FuzzSoundBank plays.
            write ("sound_bank", "sampler-" + juce::String (bits) + ".sbk", zipOf ({
                { "bank.xml", textBlock ("<soundBank type=\"sampler\" attackTime=\"0.01\" releaseTime=\"0.1\"><sounds>"
                                         "<sound name=\"sine\" rootMidiNote=\"69\" firstMidiNote=\"0\" lastMidiNote=\"127\"/>"
                                         "</sounds></soundBank>") },
                { "sine.wav", wav } }));
        }
        // A wavetable bank is the XML alone, with no sample entries.
        write ("sound_bank", "wavetable.sbk", zipOf ({
            { "bank.xml", textBlock ("<soundBank type=\"wavetable\"><wavetables>"
                                     "<wavetable numberOfHarmonics=\"3\" rootMidiNote=\"60\" baseFunction=\"square\">"
                                     "<harmonics><harmonic number=\"1\" amplitude=\"1\"/><harmonic number=\"3\" amplitude=\"0.3\"/></harmonics>"
                                     "</wavetable></wavetables></soundBank>") } }));
    }

    // Each stream follows FuzzHostMidi's layout: a twelve-byte header, then blocks whose size byte
    // b gives 1 + 16 * b samples.
    void writeHostMidiSeeds()
    {
        // Header: program, ten parameter bytes, play head; then blocks of (size, count, events).
        const std::vector<std::pair<const char*, std::vector<uint8_t>>> streams = {
            { "notes", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         4, 2, 0, 3, 0x90, 60, 100, 128, 3, 0x80, 60, 0,
                         4, 2, 0, 3, 0x91, 64, 90, 200, 2, 67, 80 } },
            { "transport", { 5, 40, 80, 120, 160, 200, 240, 20, 60, 100, 140, 0x2b,
                             8, 4, 0, 1, 0xfa, 10, 1, 0xf8, 20, 3, 0xf2, 0x10, 0x02, 30, 1, 0xfc,
                             8, 2, 0, 1, 0xfb, 50, 3, 0x9f, 48, 127 } },
            { "sysex", { 77, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 1,
                         2, 2, 0, 6, 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7, 10, 4, 0xf0, 0x01, 0x02, 0x90 } },
            { "controllers", { 127, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 3,
                               16, 4, 0, 3, 0xb0, 64, 127, 10, 3, 0xe0, 0, 64, 20, 2, 0xc0, 5, 30, 3, 0xb0, 123, 0 } },
        };
        // Each stream is written under host_midi with its name as the file name and no extension.
        for (const auto& [name, bytes] : streams)
            write ("host_midi", name, juce::MemoryBlock (bytes.data(), bytes.size()));
    }
}

int main (int argc, char** argv)
{
    // Exactly one argument is accepted; any other count prints the usage and returns 2.
    if (argc != 2)
    {
        std::cerr << "usage: harmovia_fuzz_seeds <directory>\n";
        return 2;
    }
    // getChildFile resolves a relative argument against the working directory and keeps an
    // absolute one as it is.
    folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();
    // Only the state seeds need this VST processor; the other writers use the shipped resources
    // and JUCE's own classes.
    auto& instrument = FuzzInstrument::get();
    writeStateSeeds (instrument);
    writeSongSeeds();
    writeSoundBankSeeds();
    writeHostMidiSeeds();
    return 0;
}
