/*
 * Runs a 32-slot ring of synth blocks between the processing thread, which fills slots in
 * takeBlock, and the thread in run, which plays them in order through play. first and count, under
 * the mutex, are the only shared bookkeeping. A slot's contents are written and read outside the
 * lock, because count marks which side owns it. finish waits for count to reach zero.
 */
#include "VekSynthThread.h"
#include <system_error>

VekSynthThread::VekSynthThread (VekSynthModule& s, VekBackgroundWriter* w, int maximumBlockSize)
    : synth (s), wav (w), audio (2, juce::jmax (1, maximumBlockSize))
{
    for (auto& block : blocks)
        block.midi.ensureSize (4096); // as much as a busy block's cable holds
    try
    {
        thread = std::thread ([this] { run(); });
    }
    catch (const std::system_error&)
    {
        // No thread to spare: each block plays when it is handed over.
    }
}

VekSynthThread::~VekSynthThread()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

void VekSynthThread::takeBlock (const juce::MidiBuffer& midi, int numSamples, float startGain, float endGain, bool panicFirst)
{
    std::unique_lock<std::mutex> lock (mutex);
    if (count == (int) blocks.size())
    {
        // Full: wait until half the ring is free again, not for one block at a time, so that the
        // two threads do not wake each other for every block.
        producerWaits = true;
        changed.wait (lock, [this] { return count <= (int) blocks.size() / 2; });
        producerWaits = false;
    }
    // This is the slot just past the queued ones. The consumer cannot reach it until count is
    // raised below, so it is filled without the lock.
    auto& block = blocks[(size_t) ((first + count) % (int) blocks.size())];
    lock.unlock();

    block.midi.clear();
    block.midi.addEvents (midi, 0, -1, 0);
    block.numSamples = numSamples;
    block.startGain = startGain;
    block.endGain = endGain;
    block.panicFirst = panicFirst;
    block.kept = keeping;
    // Without a thread count never grows, so finish returns at once.
    if (! thread.joinable())
    {
        play (block);
        return;
    }
    lock.lock();
    ++count;
    const bool wake = consumerWaits;
    lock.unlock();
    if (wake)
        changed.notify_all();
}

bool VekSynthThread::finish()
{
    std::unique_lock<std::mutex> lock (mutex);
    producerWaits = true;
    changed.wait (lock, [this] { return count == 0; });
    producerWaits = false;
    return ! failed.load();
}

void VekSynthThread::run()
{
    std::unique_lock<std::mutex> lock (mutex);
    for (;;)
    {
        consumerWaits = true;
        changed.wait (lock, [this] { return count > 0 || stopping; });
        consumerWaits = false;
        // This return is taken only when stopping with nothing queued, so blocks still queued at
        // destruction are played first.
        if (count == 0)
            return;
        const auto& block = blocks[(size_t) first];
        lock.unlock();
        play (block);
        lock.lock();
        first = (first + 1) % (int) blocks.size();
        --count;
        // This mirrors the half-ring wait in takeBlock: with 32 slots the producer is woken once
        // count falls to 16.
        if (producerWaits && (count <= (int) blocks.size() / 2))
            changed.notify_all();
    }
}

void VekSynthThread::play (const Block& block)
{
    audio.setSize (2, block.numSamples, false, false, true);
    audio.clear();
    synth.playHandedBlock (audio, block.midi, block.startGain, block.endGain, block.panicFirst);
    if (! block.kept)
        return;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        peak = std::max (peak, audio.getMagnitude (ch, 0, block.numSamples));
    if (wav != nullptr && ! wav->write (audio, block.numSamples))
        failed = true;
}
