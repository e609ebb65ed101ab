#pragma once
// The built-in songs: standard MIDI files read at start-up, played block by block in an endless
// loop of whole bars. It keeps no playback state: each call works from the position it is given.
//
// Threads: getBuffer runs on the audio thread and only reads; loading happens at initialisation.

#include <juce_audio_basics/juce_audio_basics.h>
#include <memory>
#include <vector>

class VekMidiSequencer
{
public:
    /** Event times are read in ticks of this many per quarter note. */
    static constexpr double ticksPerQuarter = 96.0;

    VekMidiSequencer() = default;
    virtual ~VekMidiSequencer();

    /** Adds the events of one track of one song that fall into a block of n samples starting at
        `position` quarter notes. */
    virtual void getBuffer (int song, int track, double position, int numSamples, double samplesPerQuarter,
                            double quartersPerBar, juce::MidiBuffer& buffer) const;
    virtual bool addMidiFile (juce::InputStream& stream);
    /** Adds every entry of a zip archive in entry order; stops at the first unreadable one. */
    virtual bool addZippedMidiFiles (juce::InputStream& stream);
    virtual const std::vector<const juce::MidiFile*>& getMidiFiles() const { return midiFiles; }

    /** Songs that never change once read, which several sequencers may play at once. */
    using SongList = std::vector<std::unique_ptr<const juce::MidiFile>>;
    /** Reads every entry of a zip archive in entry order; stops at the first unreadable one. */
    static bool readZippedMidiFiles (juce::InputStream& stream, SongList& out);
    /** Adds songs shared with other sequencers; this one keeps them for as long as it lives. */
    void addSharedMidiFiles (std::shared_ptr<const SongList> songs);

private:
    std::vector<const juce::MidiFile*> midiFiles;
    SongList ownFiles;
    std::vector<std::shared_ptr<const SongList>> sharedFiles;

    JUCE_DECLARE_NON_COPYABLE (VekMidiSequencer)
};
