#pragma once
// Generated looping sounds kept as their 16-bit tables: the build generates the built-in sound
// once and stores it this way, and the program reads it back instead of generating it at every
// start. Each table is a sound's left channel; the sound is made from it as generating makes it
// (VekWavetable::createSoundFromTable), so the samples are the same.
//
// The layout, little-endian: the number of sounds (32 bits), then for each its root note and its
// length in frames (32 bits each) and that many 16-bit samples.

#include "VekWavetable.h"
#include <atomic>
#include <vector>

namespace VekSoundTables
{
    using Sounds = juce::ReferenceCountedArray<juce::SynthesiserSound>;

    /** False, writing nothing, for a sound its table would not give back: one that is not two
        channels of a looping 16-bit table, the right channel the left half a period later. */
    bool write (const Sounds& sounds, juce::MemoryBlock& out);

    /** The sounds of the tables, made by `wavetable` (its size, rate and envelope). A table that
        does not fit the layout or the wavetable's size ends the reading with the sounds before
        it; so does cancelled, once set. */
    void read (const void* data, size_t size, const VekWavetable& wavetable, Sounds& out,
               const std::atomic<bool>* cancelled = nullptr);

    /** A table within the data: its root note and its samples, as many as the wavetable's size. */
    struct Table
    {
        int note;
        const char* samples;
    };
    /** The tables read() would make sounds of, in order, to be made one by one (on any thread). */
    std::vector<Table> findTables (const void* data, size_t size, int wavetableSize);
    juce::SynthesiserSound* makeSound (const Table& table, const VekWavetable& wavetable);
}
