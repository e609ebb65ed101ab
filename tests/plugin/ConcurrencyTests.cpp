// A host hammering the plug-in from several threads at once: one thread processes blocks (under the
// processor's callback lock, as hosts do), others set parameters to anything, switch programs and
// save and load the state, while the message thread delivers. Nothing may crash, deadlock or leave
// the bank unreadable.
#include "InstrumentFixture.h"
#include <atomic>
#include <cmath>
#include <thread>

TEST (Concurrency, ProcessingWhileTheHostChangesEverything)
{
    Instrument instrument (true);
    auto& filter = *instrument.filter;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, changes { 0 }, states { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (1);
        while (! stop)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1 + random.nextInt (16), random.nextInt (128), 0.8f), random.nextInt (256));
            midi.addEvent (juce::MidiMessage::noteOff (1 + random.nextInt (16), random.nextInt (128)), random.nextInt (256));
            buffer.clear();
            {
                const juce::ScopedLock sl (filter.getCallbackLock());
                if (! filter.isSuspended())
                    filter.processBlock (buffer, midi);
            }
            for (int i = 0; i < 256; ++i)
                if (! std::isfinite (buffer.getSample (0, i)))
                    ADD_FAILURE() << "non-finite sample";
            ++blocks;
        }
    });

    std::thread parameters ([&]
    {
        juce::Random random (2);
        const float nasty[] = { std::nanf (""), INFINITY, -INFINITY, -1.0f, 2.0f, 0.0f, 1.0f };
        while (! stop)
        {
            const int index = random.nextInt (13) - 1; // including -1 and 11: no parameter there
            const float value = random.nextInt (4) == 0 ? nasty[random.nextInt (7)] : random.nextFloat();
            filter.setHostParameter (index, value);
            juce::ignoreUnused (filter.getHostParameter (index), filter.getHostParameterText (index));
            if (random.nextInt (50) == 0)
                filter.setCurrentProgram (random.nextInt (130) - 1);
            ++changes;
            if (changes % 32 == 0)
                juce::Thread::sleep (1); // automation arrives in bursts, not in a spin
        }
    });

    std::thread state ([&]
    {
        while (! stop)
        {
            juce::MemoryBlock block;
            filter.getStateInformation (block);
            filter.setStateInformation (block.getData(), (int) block.getSize());
            filter.setStateInformation ("garbage", 7);
            ++states;
            juce::Thread::sleep (20); // a host saving and loading as fast as a person clicks
        }
    });

    // Everything runs side by side until each thread has done enough, however slow the machine
    // (the thread-sanitized pass runs this too); the deadline only guards against a deadlock.
    const auto enough = [&] { return blocks >= 500 && changes >= 5000 && states >= 20; };
    const bool done = runMessagesUntil (enough, 300000);
    stop = true;
    audio.join();
    parameters.join();
    state.join();
    deliverMessages();
    EXPECT_TRUE (done) << "after five minutes only " << blocks << " blocks, " << changes << " changes, " << states << " state round trips";

    // The bank is still whole. A state captured while values were changing may hold a chord its
    // program's chord filter no longer lists; loading settles that once, after which saving and
    // loading give the same bank again and again.
    juce::MemoryBlock saved, settled, again;
    filter.getStateInformation (saved);
    Instrument first (true), second (true);
    first.filter->setStateInformation (saved.getData(), (int) saved.getSize());
    deliverMessages();
    first.filter->getStateInformation (settled);
    second.filter->setStateInformation (settled.getData(), (int) settled.getSize());
    deliverMessages();
    second.filter->getStateInformation (again);
    EXPECT_EQ (again.toString(), settled.toString());
    ASSERT_EQ (second.filter->getNumPrograms(), 128);
    for (int p = 0; p < 128; ++p)
        EXPECT_EQ (second.filter->getProgramName (p), filter.getProgramName (p)) << "names are never touched by the host here";
}

// A host reads the state whenever it likes (autosave, undo snapshots, a save during playback).
// Reading never silences the instrument: every host note meanwhile plays its chord, every
// release ends it, and each block with a chord sounds. The blocks run as JUCE's wrappers run
// them: not at all while the processor is suspended.
TEST (Concurrency, ReadingTheStateWhileHostNotesPlayLosesNothing)
{
    Instrument instrument (true);
    playChordsFromHostNotes (instrument);
    auto& filter = *instrument.filter;
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };
    std::thread reader ([&]
    {
        juce::MemoryBlock block;
        while (! stop)
        {
            filter.getStateInformation (block);
            ++reads;
        }
    });

    const int notes = 20, whiteKeys[] = { 60, 62, 64, 65, 67, 69, 71 }; // each roots a chord of the key
    int ons = 0, offs = 0, silentChords = 0;
    for (int i = 0; i < 2 * notes; ++i)
    {
        // A read runs beside every block.
        for (const int before = reads; reads == before;)
            std::this_thread::yield();
        const bool on = i % 2 == 0;
        const int note = whiteKeys[(i / 2) % 7];
        juce::MidiBuffer midi;
        midi.addEvent (on ? juce::MidiMessage::noteOn (1, note, 0.8f) : juce::MidiMessage::noteOff (1, note), 10);
        juce::AudioBuffer<float> audio (2, 480);
        audio.clear();
        {
            const juce::ScopedLock sl (filter.getCallbackLock());
            if (filter.isSuspended())
                midi.clear();
            else
                filter.processBlock (audio, midi);
        }
        for (const auto meta : midi)
        {
            ons += meta.getMessage().isNoteOn() ? 1 : 0;
            offs += meta.getMessage().isNoteOff() ? 1 : 0;
        }
        silentChords += on && audio.getMagnitude (0, 480) == 0.0f ? 1 : 0;
    }
    stop = true;
    reader.join();
    EXPECT_EQ (ons, 3 * notes);
    EXPECT_EQ (offs, 3 * notes);
    EXPECT_EQ (silentChords, 0);
}

// Two threads of a host each loading a bank and reading the state, again and again, while the
// message thread runs: their suspensions overlap and must not undo each other, and the
// instrument ends unsuspended.
TEST (Concurrency, OverlappingStateCallsEndUnsuspended)
{
    Instrument instrument (true);
    auto& filter = *instrument.filter;
    juce::MemoryBlock bank;
    filter.getStateInformation (bank);

    std::atomic<int> finished { 0 };
    const auto hostThread = [&]
    {
        juce::MemoryBlock read;
        for (int i = 0; i < 20; ++i)
        {
            filter.setStateInformation (bank.getData(), (int) bank.getSize());
            filter.getStateInformation (read);
        }
        ++finished;
    };
    std::thread first (hostThread), second (hostThread);
    EXPECT_TRUE (runMessagesUntil ([&] { return finished == 2; }));
    first.join();
    second.join();
    deliverMessages();
    EXPECT_FALSE (filter.isSuspended());
    EXPECT_FALSE (filter.getIsSuspended());
}

// A host may play the moment it has restored a state, before any message loop turns: JUCE's LV2
// host makes a new instance in prepareToPlay, restores it from a thread of its own and plays.
// The first block plays the restored program whole, whichever thread restored it.
TEST (Concurrency, TheFirstBlockAfterARestorePlaysTheRestoredProgram)
{
    juce::MemoryBlock state;
    {
        Instrument source (true);
        playChordsFromHostNotes (source);
        source.filter->getStateInformation (state);
    }
    for (const bool fromHostThread : { false, true })
    {
        SCOPED_TRACE (fromHostThread ? "restored from a host thread" : "restored on the message thread");
        VekMidiDeviceBackend::setDefault (std::make_shared<FakeMidiBackend>());
        auto filter = VekHarmoviaFilter::createAs (juce::AudioProcessor::wrapperType_VST);
        std::vector<int> played;
        const auto restoreAndPlay = [&]
        {
            filter->prepareToPlay (48000.0, 512);
            juce::AudioBuffer<float> audio (2, 512);
            audio.clear();
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
            filter->setStateInformation (state.getData(), (int) state.getSize());
            filter->processBlock (audio, midi);
            played = sortedNotesOn (midi);
        };
        if (fromHostThread)
        {
            std::atomic<bool> done { false };
            std::thread host ([&] { restoreAndPlay(); done = true; });
            while (! done)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            host.join();
        }
        else
        {
            restoreAndPlay();
        }
        EXPECT_EQ (played, (std::vector<int> { 60, 64, 67 }));
        filter->releaseResources();
        filter.reset();
        deliverMessages();
        VekMidiDeviceBackend::setDefault (nullptr);
    }
}

// A host destroying the processor on a thread of its own while the message thread runs and
// messages for the instance are still queued (VST3 and LV2 hosts on Linux with no editor open):
// no delivery runs into the half-destroyed instance (the thread-sanitized pass runs this too).
TEST (Concurrency, DestroyingOnAnotherThreadWhileMessagesAreQueued)
{
    auto backend = std::make_shared<FakeMidiBackend>();
    VekMidiDeviceBackend::setDefault (backend);
    for (int round = 0; round < 5; ++round)
    {
        auto filter = VekHarmoviaFilter::createAs (juce::AudioProcessor::wrapperType_VST3);
        deliverMessages();
        filter->prepareToPlay (48000.0, 256);
        for (int i = 0; i < 500; ++i)
            filter->setHostParameter (1 + i % 10, (float) (i % 7) / 7.0f); // each posts to the message thread
        std::atomic<bool> gone { false };
        std::thread host ([&]
        {
            filter.reset();
            gone = true;
        });
        while (! gone)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        host.join();
        deliverMessages();
    }
    VekMidiDeviceBackend::setDefault (nullptr);
}
