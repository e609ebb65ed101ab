/*
 * Turns a standard MIDI file, or one found by track name in a zip archive embedded as a resource,
 * into a Melody. The Melody holds note on and off events retimed in quarter notes, the length in
 * quarters, and the first usable tempo and time signature. readMelody walks every track in turn,
 * divides each tick time stamp by the file's ticks per quarter and sorts the merged notes at the
 * end. readBuiltInSong scans the archive, matches track 0's name against the title and rereads the
 * matching bytes through readMelody.
 */
#include "VekMelody.h"
#include "HarmoviaResources.h"

namespace
{
    // JUCE's own tempo and metre getters trust the event's length and shift by whatever the file
    // says; these read only bytes the event holds and skip values no musical file has.
    std::optional<double> tempoOf (const juce::MidiMessage& m)
    {
        if (m.getMetaEventLength() < 3)
            return {};
        const auto* d = m.getMetaEventData();
        // The tempo is three big-endian bytes of microseconds per quarter; for example, 500000
        // gives 60e6 / 500000 = 120 BPM.
        const auto microsecondsPerQuarter = ((unsigned) d[0] << 16) | ((unsigned) d[1] << 8) | d[2];
        if (microsecondsPerQuarter == 0)
            return {};
        return 60.0e6 / microsecondsPerQuarter;
    }

    std::optional<std::pair<int, int>> timeSignatureOf (const juce::MidiMessage& m)
    {
        if (m.getMetaEventLength() < 2)
            return {};
        const auto* d = m.getMetaEventData();
        // d[0] is the numerator and d[1] the power of two of the denominator: bytes 3, 2 give 3/4.
        // Powers above 7 (denominators over 128) are rejected.
        if (d[0] == 0 || d[1] > 7)
            return {};
        return std::make_pair ((int) d[0], 1 << d[1]);
    }
}

bool readMelody (juce::InputStream& in, Melody& melody)
{
    juce::MidiFile file;
    if (! file.readFrom (in, true) || file.getNumTracks() == 0)
        return false;
    // A positive time format is ticks per quarter; JUCE gives SMPTE timing as a negative value.
    const int division = file.getTimeFormat();
    if (division <= 0)
        return false; // SMPTE time is not a musical grid
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        for (const auto* event : *file.getTrack (t))
        {
            auto m = event->message;
            // For example, with a division of 480, tick 960 becomes 2.0 quarters.
            const double quarters = m.getTimeStamp() / division;
            // A tempo or metre event that fails to parse leaves the optional empty, so a later
            // event of the same kind is still tried.
            if (m.isTempoMetaEvent() && ! melody.tempo)
                melody.tempo = tempoOf (m);
            else if (m.isTimeSignatureMetaEvent() && ! melody.timeSignature)
                melody.timeSignature = timeSignatureOf (m);
            // Every event counts towards the length, including meta events such as end of track,
            // not only notes.
            melody.lengthInQuarters = std::max (melody.lengthInQuarters, quarters);
            if (m.isNoteOnOrOff())
            {
                m.setTimeStamp (quarters);
                melody.notes.addEvent (m);
            }
        }
    }
    // Tracks are appended one after another, so the merged notes must be sorted by time.
    melody.notes.sort();
    return true;
}

bool readBuiltInSong (const juce::String& title, Melody& melody)
{
    juce::MemoryInputStream archiveStream (VekResourcesHarmovia::midifiles_zip, (size_t) VekResourcesHarmovia::midifiles_zipSize, false);
    juce::ZipFile archive (archiveStream);
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        std::unique_ptr<juce::InputStream> entry (archive.createStreamForEntry (i));
        if (entry == nullptr)
            continue;
        juce::MemoryBlock bytes;
        entry->readIntoMemoryBlock (bytes);
        juce::MemoryInputStream in (bytes, false);
        juce::MidiFile file;
        // Unreadable entries are skipped rather than ending the search.
        if (! file.readFrom (in) || file.getNumTracks() == 0)
            continue;
        for (const auto* event : *file.getTrack (0))
            if (event->message.isTrackNameEvent() && event->message.getTextFromTextMetaEvent() == title)
            {
                // The first stream was already consumed by the title search, so the kept bytes are
                // read again.
                juce::MemoryInputStream again (bytes, false);
                Melody song;
                if (! readMelody (again, song))
                    return false;
                song.tempo.reset(); // built-in songs follow the bank's tempo
                melody = std::move (song);
                return true;
            }
    }
    return false;
}
