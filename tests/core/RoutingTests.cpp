#include "base/VekRouting.h"
#include <gtest/gtest.h>

namespace
{
    /** A buffer type that counts its own destruction, to see who deletes what. */
    struct CountedBuffer
    {
        explicit CountedBuffer (int& d) : deletions (d) {}
        ~CountedBuffer() { ++deletions; }
        int& deletions;
    };
}

TEST (Routing, ACableDeletesOnlyTheBufferItOwns)
{
    int deletions = 0;
    int hostDeletions = 0;
    CountedBuffer host (hostDeletions);
    {
        VekCable<CountedBuffer> cable (new CountedBuffer (deletions), true);
        cable.setBuffer (&host, false);
        EXPECT_EQ (deletions, 1);
        cable.setBuffer (nullptr, false);
        EXPECT_EQ (deletions, 1);
    }
    EXPECT_EQ (deletions, 1);
    EXPECT_EQ (hostDeletions, 0);

    VekMidiCable empty;
    empty.clear(); // no buffer: nothing to do
}

TEST (Routing, ClearingAnAlreadyClearAudioBufferLeavesItsSamplesAlone)
{
    juce::AudioBuffer<float> buffer (2, 8);
    buffer.clear();
    // Write behind the buffer's back (the read pointer keeps the clear flag), so a second
    // clear() that skipped the work becomes visible.
    const_cast<float*> (buffer.getReadPointer (0))[3] = 0.5f;
    VekAudioCable cable (&buffer, false);
    cable.clear();
    EXPECT_EQ (buffer.getSample (0, 3), 0.5f);

    buffer.setSample (1, 2, 0.25f); // clears the flag
    cable.clear();
    EXPECT_EQ (buffer.getSample (1, 2), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 3), 0.0f);
}

TEST (Routing, PinsClearCablesOnConnectAndDisconnectAndDropEveryDuplicate)
{
    juce::MidiBuffer buffer;
    VekMidiCable cable (&buffer, false), other (nullptr, false);
    VekMidiPin pin (true, false);

    buffer.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    pin.connect (&cable);
    EXPECT_TRUE (buffer.isEmpty());
    pin.connect (&cable);
    pin.connect (&other);
    EXPECT_EQ (pin.getCables().size(), 3u);
    EXPECT_EQ (pin.getCable(), &cable);

    buffer.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    pin.disconnect (&cable);
    EXPECT_TRUE (buffer.isEmpty());
    ASSERT_EQ (pin.getCables().size(), 1u);
    EXPECT_EQ (pin.getCable(), &other);
}

TEST (Routing, KeyboardCableClearReleasesEveryNote)
{
    juce::MidiKeyboardState state;
    state.noteOn (3, 64, 0.7f);
    VekMidiKeyboardCable cable (&state, false);
    cable.clear();
    EXPECT_FALSE (state.isNoteOnForChannels (0xffff, 64));
}
