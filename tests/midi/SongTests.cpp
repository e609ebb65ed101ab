// The built-in songs as shipped: the embedded archive read back file by file.
#include "HarmoviaResources.h"
#include "midi/VekMidiSequencer.h"
#include <gtest/gtest.h>

namespace
{
    // One archive entry: its name and its whole content read into memory.
    struct SongFile
    {
        juce::String entryName;
        juce::MemoryBlock bytes;
    };

    // Reads every entry of the embedded archive in the archive's own order, which the table in the
    // first test follows.
    std::vector<SongFile> readArchive()
    {
        // The stream reads the embedded bytes in place, without copying them.
        juce::MemoryInputStream stream (VekResourcesHarmovia::midifiles_zip, (size_t) VekResourcesHarmovia::midifiles_zipSize, false);
        juce::ZipFile archive (stream);
        std::vector<SongFile> songs;
        for (int i = 0; i < archive.getNumEntries(); ++i)
        {
            SongFile song { archive.getEntry (i)->filename, {} };
            // createStreamForEntry returns a stream that the unique_ptr owns and frees after each
            // entry.
            std::unique_ptr<juce::InputStream> entry (archive.createStreamForEntry (i));
            entry->readIntoMemoryBlock (song.bytes);
            songs.push_back (std::move (song));
        }
        return songs;
    }

    // Joins two bytes into a big-endian 16-bit number. The casts to uint8_t keep a byte of 128 or
    // more from being sign-extended. For example, bytes 0 and 96 give 96.
    int bigEndian16 (const juce::MemoryBlock& b, size_t at) { return ((uint8_t) b[at] << 8) | (uint8_t) b[at + 1]; }
}

TEST (Songs, TheArchiveHoldsSevenFormatZeroFilesInTableOrder)
{
    const auto songs = readArchive();
    ASSERT_EQ (songs.size(), 7u);

    struct Expected { const char* title; int numerator, denominator, minNotes, maxNotes; };
    const Expected expected[] = {
        { "Gymnop\xc3\xa9" "die no. 1", 3, 4, 180, 2600 },
        { "Greensleeves", 3, 4, 180, 2600 },
        { "Praeambulum no. 3", 4, 4, 180, 2600 },
        { "The Entertainer", 2, 4, 180, 2600 },
        { "8 pulses loop", 4, 4, 8, 8 },
        { "4 pulses loop", 4, 4, 4, 4 },
        { "3 pulses loop", 4, 4, 3, 3 },
    };

    for (size_t i = 0; i < songs.size(); ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (juce::String::fromUTF8 (e.title));
        const auto& bytes = songs[i].bytes;
        // A standard MIDI file header is 14 bytes: "MThd", a 4-byte length, then format, track
        // count and division, 2 bytes each at offsets 8, 10 and 12.
        ASSERT_GE (bytes.getSize(), 14u);
        EXPECT_EQ (juce::String (static_cast<const char*> (bytes.getData()), 4), "MThd");
        EXPECT_EQ (bigEndian16 (bytes, 8), 0) << "format 0";
        EXPECT_EQ (bigEndian16 (bytes, 10), 1) << "one track";
        EXPECT_EQ (bigEndian16 (bytes, 12), 96) << "division";

        juce::MemoryInputStream in (bytes, false);
        juce::MidiFile file;
        ASSERT_TRUE (file.readFrom (in));
        const auto& track = *file.getTrack (0);
        int notes = 0;
        bool named = false, timed = false;
        for (const auto* event : track)
        {
            const auto& m = event->message;
            // No tempo event is allowed, so the transport's tempo alone sets the speed.
            EXPECT_FALSE (m.isTempoMetaEvent()) << "the transport's tempo rules";
            if (m.isNoteOn())
            {
                ++notes;
                EXPECT_EQ (m.getChannel(), 1);
            }
            // Only a name or time signature at time 0 counts, and the last such event decides the
            // flag.
            if (m.isTrackNameEvent() && m.getTimeStamp() == 0.0)
                named = m.getTextFromTextMetaEvent() == juce::String::fromUTF8 (e.title);
            if (m.isTimeSignatureMetaEvent() && m.getTimeStamp() == 0.0)
            {
                int n = 0, d = 0;
                m.getTimeSignatureInfo (n, d);
                timed = n == e.numerator && d == e.denominator;
            }
        }
        EXPECT_TRUE (named);
        EXPECT_TRUE (timed);
        EXPECT_GE (notes, e.minNotes);
        EXPECT_LE (notes, e.maxNotes);
    }

    // Entry 4 is the "8 pulses loop" in the table. Its end at tick 372 falls short of the 384-tick
    // 4/4 bar at 96 ticks a quarter.
    juce::MemoryInputStream in (songs[4].bytes, false);
    juce::MidiFile pulses;
    ASSERT_TRUE (pulses.readFrom (in));
    EXPECT_EQ (pulses.getTrack (0)->getEndTime(), 372.0);
}

TEST (Songs, TheSequencerLoadsTheWholeArchive)
{
    VekMidiSequencer sequencer;
    juce::MemoryInputStream stream (VekResourcesHarmovia::midifiles_zip, (size_t) VekResourcesHarmovia::midifiles_zipSize, false);
    // The whole shipped archive loads with success and gives one song per entry.
    EXPECT_TRUE (sequencer.addZippedMidiFiles (stream));
    EXPECT_EQ (sequencer.getMidiFiles().size(), 7u);
}

TEST (Songs, AnUnreadableEntryEndsLoadingAndKeepsTheSongsBeforeIt)
{
    juce::MemoryInputStream shipped (VekResourcesHarmovia::midifiles_zip, (size_t) VekResourcesHarmovia::midifiles_zipSize, false);
    juce::ZipFile source (shipped);
    juce::ZipFile::Builder builder;
    // Copies entry index of the shipped archive into the new archive under a new name.
    auto addEntry = [&] (int index, const juce::String& name)
    {
        std::unique_ptr<juce::InputStream> entry (source.createStreamForEntry (index));
        juce::MemoryBlock bytes;
        entry->readIntoMemoryBlock (bytes);
        builder.addEntry (new juce::MemoryInputStream (bytes, true), 0, name, juce::Time (2022, 0, 1, 0, 0));
    };
    addEntry (0, "a.mid");
    addEntry (1, "b.mid");
    // The entry starts like a MIDI header but does not parse. It sits third, so it has two good
    // songs before it and one after.
    builder.addEntry (new juce::MemoryInputStream ("MThd broken beyond repair", 25, true), 0, "c.mid", juce::Time (2022, 0, 1, 0, 0));
    addEntry (2, "d.mid");
    juce::MemoryOutputStream zipped;
    ASSERT_TRUE (builder.writeToStream (zipped, nullptr));

    VekMidiSequencer sequencer;
    juce::MemoryInputStream archive (zipped.getData(), zipped.getDataSize(), false);
    // Loading fails at c.mid and stops there: a.mid and b.mid stay loaded, and d.mid is never
    // read.
    EXPECT_FALSE (sequencer.addZippedMidiFiles (archive));
    EXPECT_EQ (sequencer.getMidiFiles().size(), 2u);

    VekMidiSequencer none;
    juce::MemoryInputStream notAZip ("not a zip at all", 16, false);
    // Bytes that are not a zip give an archive with no entries, and the load is expected to
    // succeed with nothing added.
    EXPECT_TRUE (none.addZippedMidiFiles (notAZip)) << "an archive without entries loads nothing";
    EXPECT_TRUE (none.getMidiFiles().empty());
}
