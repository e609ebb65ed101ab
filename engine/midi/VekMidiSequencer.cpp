#include "VekMidiSequencer.h"
#include "base/VekUtilities.h"
#include <cmath>

VekMidiSequencer::~VekMidiSequencer() = default;

namespace
{
    std::unique_ptr<const juce::MidiFile> readMidiFile (juce::InputStream& stream)
    {
        auto file = std::make_unique<juce::MidiFile>();
        if (! file->readFrom (stream, true))
            return nullptr;
        return file;
    }
}

bool VekMidiSequencer::addMidiFile (juce::InputStream& stream)
{
    auto file = readMidiFile (stream);
    if (file == nullptr)
        return false;
    midiFiles.push_back (file.get());
    ownFiles.push_back (std::move (file));
    return true;
}

bool VekMidiSequencer::readZippedMidiFiles (juce::InputStream& stream, SongList& out)
{
    juce::ZipFile archive (stream);
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        std::unique_ptr<juce::InputStream> entry (archive.createStreamForEntry (i));
        auto file = entry != nullptr ? readMidiFile (*entry) : nullptr;
        if (file == nullptr)
            return false;
        out.push_back (std::move (file));
    }
    return true;
}

bool VekMidiSequencer::addZippedMidiFiles (juce::InputStream& stream)
{
    auto songs = std::make_shared<SongList>();
    const bool complete = readZippedMidiFiles (stream, *songs);
    addSharedMidiFiles (std::move (songs));
    return complete;
}

void VekMidiSequencer::addSharedMidiFiles (std::shared_ptr<const SongList> songs)
{
    if (songs == nullptr)
        return;
    for (const auto& file : *songs)
        midiFiles.push_back (file.get());
    sharedFiles.push_back (std::move (songs));
}

void VekMidiSequencer::getBuffer (int song, int track, double position, int numSamples, double samplesPerQuarter,
                                  double quartersPerBar, juce::MidiBuffer& buffer) const
{
    if (song < 0 || song >= (int) midiFiles.size())
        return;
    auto* file = midiFiles[(size_t) song];
    if (track < 0 || track >= file->getNumTracks() || numSamples <= 0 || ! (samplesPerQuarter > 0.0) || ! std::isfinite (samplesPerQuarter))
        return;

    const auto& sequence = *file->getTrack (track);
    const int count = sequence.getNumEvents();
    const double posTicks = ticksPerQuarter * position;
    const double blockTicks = numSamples / samplesPerQuarter * ticksPerQuarter;

    double loopLength = sequence.getEndTime();
    if (quartersPerBar > 0.0)
        loopLength = roundToNextMultiple (loopLength, quartersPerBar * ticksPerQuarter);
    if (! (loopLength > 0.0) || ! std::isfinite (posTicks) || ! std::isfinite (blockTicks))
        return; // an empty song, or a position no loop can place

    // Blocks cover [start, end): an event on the boundary of two blocks belongs to the later one,
    // so consecutive blocks never deliver it twice. Both ends are snapped to a millionth of a tick,
    // so that one block's end and the next block's start, computed differently, still agree.
    const auto snap = [] (double ticks) { return std::round (ticks * 1.0e6) / 1.0e6; };
    const double start = snap (posTicks - std::floor (posTicks / loopLength) * loopLength);
    const double end = snap (start + blockTicks);
    // An event sounds in the sample its place on the timeline falls in; the millionth keeps a
    // place right on a sample from landing one early by a rounding.
    const auto samplesFor = [&] (double ticks)
    {
        return juce::jlimit (0, numSamples - 1, (int) std::floor (ticks * samplesPerQuarter / ticksPerQuarter + 1.0e-6));
    };
    // Meta events (track names, time signatures, end of track) shape the loop but are no MIDI
    // to send: on the wire 0xFF would be a system reset.
    const auto add = [&] (const juce::MidiMessage& m, double ticks)
    {
        if (! m.isMetaEvent())
            buffer.addEvent (m, samplesFor (ticks));
    };

    for (int i = sequence.getNextIndexAtTime (start); i < count; ++i)
    {
        const auto* event = sequence.getEventPointer (i);
        if (event->message.getTimeStamp() >= end)
            break;
        add (event->message, event->message.getTimeStamp() - start);
    }

    if (end > loopLength)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto* event = sequence.getEventPointer (i);
            if (event->message.getTimeStamp() >= end - loopLength)
                break;
            add (event->message, event->message.getTimeStamp() - start + loopLength);
        }
    }
}
