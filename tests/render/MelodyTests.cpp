// The renderer's MIDI file reader: tempo and metre come only from events that hold them whole,
// and values no musical file has are skipped instead of shifting or dividing by them.
#include "app/render/VekMelody.h"
#include <gtest/gtest.h>

namespace
{
    /** A format-0 file, 96 ticks a quarter: the given meta events at tick 0, then one note. */
    juce::MemoryBlock fileWithMeta (std::vector<std::vector<juce::uint8>> metas)
    {
        std::vector<juce::uint8> track;
        for (auto& meta : metas)
        {
            track.push_back (0); // delta time
            track.insert (track.end(), meta.begin(), meta.end());
        }
        for (juce::uint8 b : { 0, 0x90, 60, 100, 96, 0x80, 60, 0, 0, 0xff, 0x2f, 0 })
            track.push_back (b);

        juce::MemoryOutputStream out;
        out.write ("MThd", 4);
        out.writeIntBigEndian (6);
        out.writeShortBigEndian (0);
        out.writeShortBigEndian (1);
        out.writeShortBigEndian (96);
        out.write ("MTrk", 4);
        out.writeIntBigEndian ((int) track.size());
        out.write (track.data(), track.size());
        return out.getMemoryBlock();
    }
}

TEST (Melody, TempoAndMetreOnlyFromWholeSensibleEvents)
{
    using Signature = std::optional<std::pair<int, int>>;
    struct Case
    {
        const char* label;
        std::vector<std::vector<juce::uint8>> metas;
        std::optional<double> tempo;
        Signature signature;
    };
    const Case cases[] = {
        { "tempo and 6/8", { { 0xff, 0x51, 3, 0x07, 0xa1, 0x20 }, { 0xff, 0x58, 4, 6, 3, 24, 8 } }, 120.0, std::make_pair (6, 8) },
        { "denominator exponent 201", { { 0xff, 0x58, 4, 3, 201, 24, 8 } }, {}, {} },
        { "metre of one byte", { { 0xff, 0x58, 1, 3 } }, {}, {} },
        { "zero numerator", { { 0xff, 0x58, 4, 0, 2, 24, 8 } }, {}, {} },
        { "tempo of two bytes", { { 0xff, 0x51, 2, 0x07, 0xa1 } }, {}, {} },
        { "tempo zero, then a real one", { { 0xff, 0x51, 3, 0, 0, 0 }, { 0xff, 0x51, 3, 0x0f, 0x42, 0x40 } }, 60.0, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto bytes = fileWithMeta (c.metas);
        juce::MemoryInputStream in (bytes, false);
        Melody melody;
        ASSERT_TRUE (readMelody (in, melody));
        EXPECT_EQ (melody.tempo.has_value(), c.tempo.has_value());
        if (melody.tempo && c.tempo)
            EXPECT_NEAR (*melody.tempo, *c.tempo, 1e-9);
        EXPECT_EQ (melody.timeSignature, c.signature);
        EXPECT_EQ (melody.notes.getNumEvents(), 2);
        EXPECT_DOUBLE_EQ (melody.lengthInQuarters, 1.0);
    }
}
