// Counts the heap allocations the audio thread makes inside processBlock. This executable
// replaces operator new and wraps malloc, calloc and realloc (see its link options), so JUCE's
// own buffers are counted as well as C++ objects.
#include "InstrumentFixture.h"
#include "HarmoviaResources.h"
#include <atomic>
#include <cstdlib>
#include <new>

extern "C" void* __real_malloc (size_t);
extern "C" void* __real_calloc (size_t, size_t);
extern "C" void* __real_realloc (void*, size_t);

namespace
{
    thread_local bool counting = false;
    std::atomic<long> allocations { 0 };

    void countOne()
    {
        if (counting)
            allocations.fetch_add (1, std::memory_order_relaxed);
    }

    /** Counts the allocations this thread makes while alive. */
    struct CountingScope
    {
        CountingScope() { allocations = 0; counting = true; }
        ~CountingScope() { counting = false; }
        long count() const { return allocations.load(); }
    };
}

extern "C" void* __wrap_malloc (size_t size) { countOne(); return __real_malloc (size); }
extern "C" void* __wrap_calloc (size_t n, size_t size) { countOne(); return __real_calloc (n, size); }
extern "C" void* __wrap_realloc (void* p, size_t size) { countOne(); return __real_realloc (p, size); }

void* operator new (std::size_t size)
{
    countOne();
    if (void* p = __real_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size) { return operator new (size); }
// Every plain form, nothrow included, so that each allocation is freed by its own kind (the
// sanitized pass checks that). The aligned forms stay the library's, pairs and all.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    countOne();
    return __real_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }

namespace
{
    /** The length of a built-in song's loop in quarter notes, read from the shipped archive. */
    double songLengthInQuarters (const juce::String& title)
    {
        juce::MemoryInputStream stream (VekResourcesHarmovia::midifiles_zip, (size_t) VekResourcesHarmovia::midifiles_zipSize, false);
        juce::ZipFile archive (stream);
        for (int i = 0; i < archive.getNumEntries(); ++i)
        {
            std::unique_ptr<juce::InputStream> entry (archive.createStreamForEntry (i));
            juce::MidiFile file;
            if (entry == nullptr || ! file.readFrom (*entry) || file.getNumTracks() == 0)
                continue;
            for (const auto* e : *file.getTrack (0))
                if (e->message.isTrackNameEvent() && e->message.getTextFromTextMetaEvent() == title)
                    return file.getTrack (0)->getEndTime() / file.getTimeFormat();
        }
        return 0.0;
    }
}

// A song drives the chords through each MIDI trigger; once every note of the song has been seen
// (the chord caches are filled then), a block must not allocate at all.
TEST (RealTime, SteadyBlocksDoNotAllocate)
{
    const double quarters = songLengthInQuarters ("Greensleeves");
    ASSERT_GT (quarters, 8.0);
    struct Case { const wchar_t* trigger; const wchar_t* assist; };
    const Case cases[] = { { L"Midi Nte", L"Ch Anywh" }, { L"Midi Nte", L"Fit Cycl" }, { L"Midi Mod", L"Fit Cycl" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.trigger) + ", " + juce::String (c.assist));
        Instrument instrument;
        auto& space = instrument.space();
        instrument.set (space.getCellTriggerParameter(), c.trigger);
        instrument.set (space.getChordAssistParameter(), c.assist);
        instrument.set (space.getScaleParameter(), L"Major");
        instrument.set (instrument.output().getMidiToDeviceParameter(), L"Built-in synth");
        instrument.setInput (instrument.input().getMidiFromDeviceParameter(), L"Track");
        instrument.setInput (instrument.input().getMidiFromFileParameter(), L"Greensleeves");
        auto& t = instrument.transport();
        t.getBpmParameter()->setValue (240.0f, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
        deliverMessages();
        t.restartTransport();
        deliverMessages();
        ASSERT_TRUE (t.getIsTransportPlaying());

        // One pass over the song (and a bar more) fills the caches; the second is measured.
        const int blockSize = 480;
        const int blocksPerPass = (int) std::ceil ((quarters + 4.0) * 48000.0 * 60.0 / 240.0 / blockSize);
        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        long firstPass = 0;
        int allocatingBlocks = 0, notes = 0;
        for (int pass = 0; pass < 2; ++pass)
        {
            for (int block = 0; block < blocksPerPass; ++block)
            {
                audio.clear();
                midi.clear();
                long made = 0;
                {
                    const CountingScope scope;
                    instrument.filter->processBlock (audio, midi);
                    made = scope.count();
                }
                if (block % 10 == 0)
                    deliverMessages(); // the host's message thread, outside the count
                if (pass == 0)
                    firstPass += made;
                else
                {
                    allocatingBlocks += made > 0 ? 1 : 0;
                    notes += countNoteOns (instrument.cableB());
                }
            }
        }
        std::printf ("[ info     ] first pass: %ld allocations in %d blocks\n", firstPass, blocksPerPass);
        EXPECT_GT (notes, 20) << "the song played chords in the measured pass";
        EXPECT_EQ (allocatingBlocks, 0) << "blocks that allocated in the second pass";
    }
}
