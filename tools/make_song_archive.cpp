// Builds the archive of built-in songs from their readable sources:
//   make_song_archive OUT.zip SONG.txt...
// A song source names its title, describes it for the track list's tooltip, gives its time
// signature and lists voices of notes:
//   title: Greensleeves
//   description: Anonymous, Greensleeves, A minor
//   time: 3/4
//   gap: 2                      (ticks cut from the end of every note; default 0)
//   # a comment line; " # " after the notes starts a comment too
//   voice melody: r/h A4/q | C5/h D5/q | E5/q. F5/e E5/q |
//   voice bass:   r/h. | A2/h. | ...
// A note is a pitch (C4 is middle C, sharps # and flats b), several pitches joined by + sound
// together, r is a rest. The duration follows the slash: w h q e s (whole to sixteenth), a dot
// adds half, t makes a triplet, *N holds it N times as long. "vel=90" sets the velocity of the
// notes that follow. Bar lines are checked: every voice must cross them exactly at whole bars.
// Each song becomes a standard MIDI file of format 0: one track, 96 ticks per quarter note,
// channel 1, a track name, a text event with the description and a time signature at tick 0,
// no tempo. The instrument lists the songs in the order given, by these names and texts.
#include <juce_audio_basics/juce_audio_basics.h>
#include <iostream>
#include <map>

namespace
{
    constexpr int ticksPerQuarter = 96;

    struct Failure
    {
        juce::String message;
    };

    int parsePitch (const juce::String& text)
    {
        static const std::map<juce::juce_wchar, int> letters { { 'C', 0 }, { 'D', 2 }, { 'E', 4 }, { 'F', 5 }, { 'G', 7 }, { 'A', 9 }, { 'B', 11 } };
        auto letter = letters.find (text[0]);
        if (letter == letters.end())
            throw Failure { "bad pitch " + text };
        int pitchClass = letter->second, i = 1;
        for (; i < text.length() && (text[i] == '#' || text[i] == 'b'); ++i)
            pitchClass += text[i] == '#' ? 1 : -1;
        const auto octaveText = text.substring (i);
        if (octaveText.isEmpty() || ! octaveText.containsOnly ("-0123456789"))
            throw Failure { "bad octave in " + text };
        const int note = (octaveText.getIntValue() + 1) * 12 + pitchClass;
        if (note < 0 || note > 127)
            throw Failure { "pitch out of range: " + text };
        return note;
    }

    int parseDuration (const juce::String& fullText)
    {
        // "h.*4" is a dotted half held for four of them.
        const auto text = fullText.upToFirstOccurrenceOf ("*", false, false);
        const int times = fullText.contains ("*") ? fullText.fromFirstOccurrenceOf ("*", false, false).getIntValue() : 1;
        if (times < 1)
            throw Failure { "bad duration " + fullText };
        static const std::map<juce::juce_wchar, int> lengths { { 'w', 384 }, { 'h', 192 }, { 'q', 96 }, { 'e', 48 }, { 's', 24 } };
        auto base = lengths.find (text[0]);
        if (base == lengths.end())
            throw Failure { "bad duration " + text };
        int ticks = base->second;
        for (int i = 1; i < text.length(); ++i)
        {
            if (text[i] == '.')
                ticks += ticks / 2;
            else if (text[i] == 't')
                ticks = ticks * 2 / 3;
            else
                throw Failure { "bad duration " + text };
        }
        return ticks * times;
    }

    struct Voice
    {
        int time = 0;
        int velocity = 80;
    };

    juce::MidiFile buildSong (const juce::File& source, juce::String& title)
    {
        juce::String description;
        juce::StringArray lines;
        source.readLines (lines);
        int numerator = 4, denominator = 4, gap = 0;
        std::map<juce::String, Voice> voices;
        juce::MidiMessageSequence track;

        for (auto line : lines)
        {
            // Comments: a line starting with '#', or " # " after the notes (sharps stay).
            line = line.upToFirstOccurrenceOf (" # ", false, false).trim();
            if (line.isEmpty() || line.startsWith ("#"))
                continue;
            if (line.startsWith ("title:"))
                title = line.fromFirstOccurrenceOf (":", false, false).trim();
            else if (line.startsWith ("description:"))
                description = line.fromFirstOccurrenceOf (":", false, false).trim();
            else if (line.startsWith ("time:"))
            {
                const auto sig = line.fromFirstOccurrenceOf (":", false, false).trim();
                numerator = sig.upToFirstOccurrenceOf ("/", false, false).getIntValue();
                denominator = sig.fromFirstOccurrenceOf ("/", false, false).getIntValue();
            }
            else if (line.startsWith ("gap:"))
                gap = line.fromFirstOccurrenceOf (":", false, false).getIntValue();
            else if (line.startsWith ("voice "))
            {
                const auto name = line.fromFirstOccurrenceOf ("voice ", false, false).upToFirstOccurrenceOf (":", false, false).trim();
                auto& voice = voices[name];
                const int barLength = numerator * ticksPerQuarter * 4 / juce::jmax (1, denominator);
                juce::StringArray tokens;
                tokens.addTokens (line.fromFirstOccurrenceOf (":", false, false), " \t", "");
                tokens.removeEmptyStrings();
                for (const auto& token : tokens)
                {
                    if (token == "|")
                    {
                        if (voice.time % barLength != 0)
                            throw Failure { "voice " + name + ": bar line at tick " + juce::String (voice.time) + " is not on a bar" };
                        continue;
                    }
                    if (token.startsWith ("vel="))
                    {
                        voice.velocity = juce::jlimit (1, 127, token.substring (4).getIntValue());
                        continue;
                    }
                    const auto pitches = token.upToFirstOccurrenceOf ("/", false, false);
                    const int length = parseDuration (token.fromFirstOccurrenceOf ("/", false, false));
                    if (pitches != "r")
                    {
                        juce::StringArray chord;
                        chord.addTokens (pitches, "+", "");
                        for (const auto& pitch : chord)
                        {
                            const int note = parsePitch (pitch);
                            track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) voice.velocity), voice.time);
                            track.addEvent (juce::MidiMessage::noteOff (1, note), voice.time + juce::jmax (1, length - gap));
                        }
                    }
                    voice.time += length;
                }
            }
            else
                throw Failure { "unknown line: " + line };
        }

        if (title.isEmpty() || track.getNumEvents() == 0)
            throw Failure { "a song needs a title and notes" };

        track.addEvent (juce::MidiMessage::textMetaEvent (3, title), 0);
        if (description.isNotEmpty())
            track.addEvent (juce::MidiMessage::textMetaEvent (1, description), 0);
        track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, denominator), 0);
        track.sort();
        track.updateMatchedPairs();

        juce::MidiFile file;
        file.setTicksPerQuarterNote (ticksPerQuarter);
        file.addTrack (track);
        return file;
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: make_song_archive OUT.zip SONG.txt..." << std::endl;
        return 2;
    }
    try
    {
        juce::ZipFile::Builder builder;
        for (int i = 2; i < argc; ++i)
        {
            juce::String title;
            const juce::File source (argv[i]);
            auto song = buildSong (source, title);
            juce::MemoryOutputStream bytes;
            if (! song.writeTo (bytes, 0))
                throw Failure { "cannot write " + title };
            builder.addEntry (new juce::MemoryInputStream (bytes.getMemoryBlock(), true), 9,
                              source.getFileNameWithoutExtension() + ".mid", juce::Time (2022, 6, 26, 0, 0));
        }
        juce::File out (argv[1]);
        out.deleteFile();
        juce::FileOutputStream stream (out);
        if (! stream.openedOk() || ! builder.writeToStream (stream, nullptr))
            throw Failure { "cannot write " + out.getFullPathName() };
    }
    catch (const Failure& failure)
    {
        std::cerr << "make_song_archive: " << failure.message << std::endl;
        return 1;
    }
    return 0;
}
