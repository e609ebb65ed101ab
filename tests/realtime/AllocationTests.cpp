// Counts the heap allocations the audio thread makes inside processBlock. This executable
// replaces operator new (the aligned forms too) and wraps malloc, calloc, realloc, aligned_alloc,
// posix_memalign and memalign (see its link options), so JUCE's
// own buffers are counted as well as C++ objects.
#include "PlayingFixture.h"
#include "HarmoviaResources.h"
#include "capture/VekCaptureModule.h"
#include <algorithm>
#include <atomic>
#include <malloc.h>
#include <cstdlib>
#include <new>

extern "C" void* __real_malloc (size_t);
extern "C" void* __real_calloc (size_t, size_t);
extern "C" void* __real_realloc (void*, size_t);
extern "C" void* __real_aligned_alloc (size_t, size_t);
extern "C" int __real_posix_memalign (void**, size_t, size_t);
extern "C" void* __real_memalign (size_t, size_t);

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

// The aligned forms, counted and freed by their own kind as well.
void* operator new (std::size_t size, std::align_val_t alignment)
{
    countOne();
    void* p = nullptr;
    if (__real_posix_memalign (&p, std::max ((size_t) alignment, sizeof (void*)), size == 0 ? 1 : size) == 0)
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    countOne();
    void* p = nullptr;
    return __real_posix_memalign (&p, std::max ((size_t) alignment, sizeof (void*)), size == 0 ? 1 : size) == 0 ? p : nullptr;
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    return operator new (size, alignment, tag);
}
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
extern "C" void* __wrap_aligned_alloc (size_t alignment, size_t size) { countOne(); return __real_aligned_alloc (alignment, size); }
extern "C" int __wrap_posix_memalign (void** p, size_t alignment, size_t size) { countOne(); return __real_posix_memalign (p, alignment, size); }
extern "C" void* __wrap_memalign (size_t alignment, size_t size) { countOne(); return __real_memalign (alignment, size); }

// The counter sees every way to the heap, so that a block's zero means something.
TEST (RealTime, TheCounterSeesEveryKindOfAllocation)
{
    struct alignas (64) Wide { char bytes[64]; };
    // Seen by the optimiser as used, so that no pair of allocation and release is left out.
    const auto keep = [] (auto* p) { asm volatile ("" : : "g" (p) : "memory"); return p; };
    long counted = 0;
    {
        const CountingScope scope;
        delete keep (new int (1));
        delete keep (new Wide());
        delete[] keep (new Wide[2]);
        std::free (keep (std::malloc (16)));
        std::free (keep (std::calloc (2, 8)));
        std::free (keep (std::realloc (nullptr, 16)));
        std::free (keep (aligned_alloc (64, 64)));
        void* p = nullptr;
        if (posix_memalign (&p, 64, 64) == 0)
            std::free (keep (p));
        std::free (keep (memalign (64, 64)));
        counted = scope.count();
    }
    EXPECT_EQ (counted, 9);
}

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

// A song drives the chords through each MIDI trigger and chord assist (the capture keeping them),
// counted from its first block: every new root, hovered or clicked cell, key, scale, voicing and
// chord filter makes chord fitting meet a root it has not fitted before, and that must not
// allocate either.
TEST (RealTime, BlocksDoNotAllocateFromTheFirstOn)
{
    const double quarters = songLengthInQuarters ("Greensleeves");
    ASSERT_GT (quarters, 8.0);
    enum Extra { Nothing = 0, Sweep = 1, Automate = 2, Lead = 4 };
    struct Case { const wchar_t* space; const wchar_t* trigger; const wchar_t* assist; int extra; };
    const Case cases[] = {
        { L"Octaves", L"Midi Nte", L"Ch Anywh", Nothing },
        { L"Octaves", L"Midi Nte", L"Fit Cycl", Nothing },
        { L"Octaves", L"Midi Mod", L"Fit Cycl", Nothing },
        { L"[1:2]", L"Midi Nte", L"Fit Best", Sweep | Automate },
        { L"LH", L"Midi Mod", L"Fit Cycl", Automate },
        { L"[1:2]", L"Midi Hvr", L"Fit Cycl", Sweep },
        { L"LH", L"Midi Hvr", L"Fit Comp", Sweep | Automate },
        { L"Octaves", L"Midi Clk", L"Fit Best", Sweep },
        { L"[1:2]", L"Midi Clk", L"Fit Rand", Sweep | Automate },
        { L"Octaves", L"Midi Nte", L"Ch Anywh", Lead },
        { L"LH", L"Midi Hvr", L"Fit Comp", Sweep | Lead },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.space) + ", " + juce::String (c.trigger) + ", " + juce::String (c.assist)
                      + ((c.extra & Sweep) != 0 ? ", sweep" : "") + ((c.extra & Automate) != 0 ? ", automation" : "")
                      + ((c.extra & Lead) != 0 ? ", voice leading" : ""));
        Clicker instrument (c.space, c.assist, L"M", L"Root", c.trigger);
        auto& space = instrument.space();
        instrument.set (space.getScaleParameter(), L"Major");
        if ((c.extra & Lead) != 0)
            instrument.set (space.getVoiceLeadingParameter(), L"On");
        instrument.set (instrument.output().getMidiToDeviceParameter(), L"Built-in synth");
        instrument.setInput (instrument.input().getMidiFromDeviceParameter(), L"Track");
        instrument.setInput (instrument.input().getMidiFromFileParameter(), L"Greensleeves");
        auto& t = instrument.transport();
        t.getBpmParameter()->setValue (240.0f, VekMessage::buildContext (FromEditor, ReasonNone), false, true);
        deliverMessages();
        t.restartTransport();
        deliverMessages();
        ASSERT_TRUE (t.getIsTransportPlaying());

        // The sweep hovers and clicks the grid's visible cells one after another.
        auto* live = space.getLiveGridSpace();
        std::vector<VekCell*> sweep;
        for (auto* cell : live->getSpace()->getCells())
            if (cell->getIsEnabled())
                sweep.push_back (cell);
        size_t swept = 0;
        // The host automates Key, Scale, Voicing and Ch Filter in turn (host indexes 3, 4, 6, 10).
        const int automated[] = { 3, 4, 6, 10 };
        int automations = 0;

        // Two passes over the song (and a bar more each), every block counted.
        const int blockSize = 480;
        const int blocksPerPass = (int) std::ceil ((quarters + 4.0) * 48000.0 * 60.0 / 240.0 / blockSize);
        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        long total = 0;
        int allocatingBlocks = 0, firstAllocatingBlock = -1, notes = 0;
        for (int block = 0; block < 2 * blocksPerPass; ++block)
        {
            audio.clear();
            midi.clear();
            long made = 0;
            {
                const CountingScope scope;
                instrument.filter->processBlock (audio, midi);
                made = scope.count();
            }
            total += made;
            if (made > 0 && allocatingBlocks++ == 0)
                firstAllocatingBlock = block;
            notes += countNoteOns (instrument.cableB());

            // The user and the host act between blocks, outside the count.
            if ((c.extra & Sweep) != 0 && block % 7 == 3 && ! sweep.empty())
            {
                auto* cell = sweep[(swept++ * 37) % sweep.size()];
                instrument.hover (cell);
                const juce::ScopedLock sl (live->getLock());
                live->getInteractiveInputState()->touchCell (cell, 0.8f);
            }
            if ((c.extra & Automate) != 0 && block % 23 == 11)
            {
                const int index = automated[automations % 4];
                instrument.filter->setHostParameter (index, (float) std::fmod (0.618 * ++automations, 1.0));
            }
            if (block % 10 == 0)
                deliverMessages(); // the host's message thread, outside the count
        }
        std::printf ("[ info     ] %ld allocations in %d of %d blocks (first %d), %d cells swept, %d automations\n", total,
                     allocatingBlocks, 2 * blocksPerPass, firstAllocatingBlock, (int) swept, automations);
        EXPECT_GT (notes, 40) << "the song played chords";
        EXPECT_EQ (allocatingBlocks, 0) << "blocks that allocated, the first at block " << firstAllocatingBlock;
        size_t captured = 0;
        instrument.root().getCaptureModule()->withProgression ([&] (VekProgression& p) { captured = p.getChords().size(); });
        EXPECT_GT (captured, 20u) << "the capture kept the chords while it was counted";
    }
}

// The song meets a few spaces; storage sized at start-up must hold for every root of every
// space, the full chord list, both rankings and the widest-spread voicing, on caches nothing filled.
TEST (RealTime, FittingAnyRootOfAnySpaceOnTheAudioThreadDoesNotAllocate)
{
    Instrument instrument;
    auto& module = instrument.space();
    instrument.set (module.getChordFilterParameter(), L"All");
    ASSERT_EQ (module.getChordCount(), (long) module.getSpaceDomainSet()->getChordDomain()->getValues().size());
    auto* spread = static_cast<VekVoicingValue*> (module.getSpaceDomainSet()->getVoicingDomain()->getByDisplayValue (L"Spread"));
    ASSERT_NE (spread, nullptr);

    // Each space as the player reaches it: chosen on the message thread, then fitted on.
    std::vector<std::pair<std::wstring, VekSpace*>> spaces { { L"piano", module.getLivePianoSpace()->getSpace() } };
    for (auto* value : module.getSpaceDomainSet()->getSpaceDomain()->getValues())
        spaces.emplace_back (value->getDisplayValue(), static_cast<VekSpaceValue*> (value)->getSpace());
    std::vector<VekCellSet*> fits;
    fits.reserve ((size_t) module.getChordCount());
    std::vector<int> voiced;
    voiced.reserve (16);
    VekCellList cells;
    cells.reserve (16);
    for (const auto& [name, space] : spaces)
    {
        SCOPED_TRACE (juce::String (name.c_str()));
        if (name != L"piano")
        {
            instrument.setOnly (module.getSpaceParameter(), name.c_str());
            ASSERT_EQ (module.getLiveGridSpace()->getSpace(), space);
        }
        long made = 0;
        int fitted = 0, placed = 0;
        {
            const VekAudioThreadScope audioThread;
            const CountingScope scope;
            for (auto* root : space->getCells())
            {
                if (! root->getIsEnabled())
                    continue;
                for (auto method : { RankByPreference, RankByCompactness })
                {
                    space->findChordsFittingSpace (root, fits, method, false, &module, &module);
                    fitted += (int) fits.size();
                }
                for (long i = 0; i < module.getChordCount(); ++i)
                {
                    vekAddVoicingsToChord (module.getChord (i)->getIntervals(), spread->getOctaves(), spread->getResultOctaves(), voiced);
                    space->findCellsForChord (voiced, root, cells, nullptr);
                    placed += cells.empty() ? 0 : 1;
                }
            }
            made = scope.count();
        }
        EXPECT_EQ (made, 0);
        EXPECT_GT (fitted, 0);
        EXPECT_GT (placed, 0);
    }
}

// VST3 and LV2 hosts deliver automation and program changes inside process, on the audio
// thread, before the block: every host parameter moved through its values and a program change
// there allocate nothing, from the first block on. The switch itself happens on the message
// thread between blocks (outside the count), and the program asked for last is the one playing.
TEST (RealTime, AutomationAndProgramChangesInsideProcessDoNotAllocate)
{
    auto backend = std::make_shared<FakeMidiBackend>();
    VekMidiDeviceBackend::setDefault (backend);
    auto filter = VekHarmoviaFilter::createAs (juce::AudioProcessor::wrapperType_VST3);
    deliverMessages();
    filter->prepareToPlay (48000.0, 480);
    deliverMessages();

    const int rounds = 60;
    std::atomic<int> asked { -1 }, finished { 0 };
    long total = 0;
    int allocatingBlocks = 0, firstAllocating = -1, lastProgram = -1;
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 480);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        for (int round = 0; round < rounds; ++round)
        {
            while (asked.load() != round)
                std::this_thread::yield();
            long made = 0;
            {
                const CountingScope scope;
                for (int index = 0; index < filter->getHostParameterCount(); ++index)
                    filter->setHostParameter (index, (float) std::fmod (0.37 * (round + 3 * index), 1.0));
                if (round % 5 == 4)
                    filter->setCurrentProgram (lastProgram = (round / 5) % 8);
                buffer.clear();
                midi.clear();
                filter->processBlock (buffer, midi);
                made = scope.count();
            }
            total += made;
            if (made > 0 && allocatingBlocks++ == 0)
                firstAllocating = round;
            finished = round + 1;
        }
    });
    for (int round = 0; round < rounds; ++round)
    {
        asked = round;
        while (finished.load() != round + 1)
            std::this_thread::yield();
        deliverMessages(); // the host's message thread carries out what was asked
    }
    audio.join();
    std::printf ("[ info     ] %ld allocations in %d of %d blocks\n", total, allocatingBlocks, rounds);
    EXPECT_EQ (allocatingBlocks, 0) << "the first in round " << firstAllocating;
    EXPECT_EQ (filter->getCurrentProgram(), lastProgram);
    filter.reset();
    deliverMessages();
    VekMidiDeviceBackend::setDefault (nullptr);
}
