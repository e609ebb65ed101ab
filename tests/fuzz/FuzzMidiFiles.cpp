// Standard MIDI files and zip archives of them: the song archive reader and the sequencer that
// plays songs block by block, and the renderer's melody reader. Input: the file itself, read as
// a single file and, when it starts like a zip archive ("PK"), as an archive. (JUCE's search for
// the archive directory costs most of the time otherwise spent on an input.)
#include "FuzzInstrument.h"
#include "midi/VekMidiSequencer.h"
#include "app/render/VekMelody.h"
#include <cmath>

namespace
{
    /** Plays every track of every song through a few blocks of different sizes and places. */
    void play (const VekMidiSequencer& sequencer)
    {
        const auto& files = sequencer.getMidiFiles();
        const double positions[] = { 0.0, 3.999999, 1.0e7 };
        const int sizes[] = { 1, 4096 };
        juce::MidiBuffer buffer;
        for (int song = 0; song < (int) files.size() && song < 8; ++song)
            for (int track = 0; track < files[(size_t) song]->getNumTracks() && track < 4; ++track)
                for (double position : positions)
                    for (int n : sizes)
                    {
                        buffer.clear();
                        sequencer.getBuffer (song, track, position, n, 24000.0, 4.0, buffer);
                        for (const auto meta : buffer)
                            fuzzRequire (meta.samplePosition >= 0 && meta.samplePosition < n, "song event inside its block");
                    }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size >= 2 && data[0] == 'P' && data[1] == 'K')
    {
        juce::MemoryInputStream in (data, size, false);
        VekMidiSequencer archive;
        archive.addZippedMidiFiles (in);
        play (archive);
    }
    {
        juce::MemoryInputStream in (data, size, false);
        VekMidiSequencer single;
        single.addMidiFile (in);
        play (single);
    }
    {
        juce::MemoryInputStream in (data, size, false);
        Melody melody;
        if (readMelody (in, melody))
        {
            fuzzRequire (std::isfinite (melody.lengthInQuarters) && melody.lengthInQuarters >= 0.0, "melody length finite");
            for (const auto* event : melody.notes)
                fuzzRequire (event->message.isNoteOnOrOff(), "a melody holds only notes");
        }
    }
    return 0;
}
