#pragma once
// What the audio thread tells the capture: fixed-size records in a preallocated single-producer,
// single-consumer queue. The audio thread pushes without allocating, locking or waiting; a full
// queue drops the record and counts it. The message thread drains it.

#include <juce_core/juce_core.h>
#include <array>
#include <atomic>
#include <cstdint>

/** The timeline a record's time is counted on. */
enum class VekTimeline : uint8_t { Host, OwnClock, Free };

struct VekCaptureRecord
{
    enum Kind : uint8_t { NoteOn, NoteOff, ChordStart, AllNotesOff };

    Kind kind = NoteOn;
    VekTimeline timeline = VekTimeline::Free;
    uint8_t note = 0;     // the note; for a chord start, its root
    uint8_t velocity = 0; // 1..127 for a note-on
    uint8_t channel = 1;
    double quarters = 0.0;   // on the timeline
    double seconds = 0.0;    // real time since the capture began, for grouping
    double tempo = 120.0;    // the tempo where it was played
    const void* chord = nullptr; // for a chord start: the chord value it plays (never freed)
};

class VekCaptureQueue
{
public:
    // Drained every 100 ms. Should the message thread stall, a thousand records hold about eight
    // seconds of a busy song (four-note chords in sixteenths at 200 bpm make some 120 a second).
    static constexpr int capacity = 1024;

    /** Audio thread. False (and counted) when the queue is full. */
    bool push (const VekCaptureRecord& record) noexcept
    {
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 < 1)
        {
            dropped.fetch_add (1, std::memory_order_relaxed);
            return false;
        }
        records[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = record;
        return true;
    }

    /** Message thread: hands every queued record to the function, oldest first. */
    template <typename Function>
    int drain (Function&& take)
    {
        int count = 0;
        for (;;)
        {
            const auto scope = fifo.read (1);
            if (scope.blockSize1 + scope.blockSize2 < 1)
                return count;
            take (records[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)]);
            ++count;
        }
    }

    /** How many records a full queue dropped (any thread). */
    uint32_t getDroppedCount() const noexcept { return dropped.load (std::memory_order_relaxed); }

private:
    juce::AbstractFifo fifo { capacity };
    std::array<VekCaptureRecord, capacity> records {};
    std::atomic<uint32_t> dropped { 0 };
};
