// The processor as a host runs it: how long an instance takes to start, what it costs in memory,
// and what one audio block costs, on average and at worst.
#include "SongInstance.h"
#include "synth/VekBuiltInSounds.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <algorithm>
#include <fstream>
#include <malloc.h>


namespace
{
    using Clock = std::chrono::steady_clock;

    /** What the allocator has handed out and not had back, over all its arenas. */
    double heapMegabytes()
    {
        const auto info = mallinfo2();
        return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    }

    double residentMegabytes()
    {
        std::ifstream statm ("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    void deliver() { vekDeliverPostedMessages(); }

    /** An instance that has made the process's shared data (the built-in sound among it), so
        that what follows measures only what one more instance adds. */
    std::unique_ptr<juce::AudioProcessor> warmInstance()
    {
        std::unique_ptr<juce::AudioProcessor> warm (createPluginFilter());
        warm->prepareToPlay (48000.0, 512);
        deliver();
        return warm;
    }
}

// The first instance of a process: what a host's scan costs. Each of these runs once per process;
// scripts/measure-start.sh runs them in fresh processes. The instance starts making the built-in
// sound in the background; ms is its construction, scan_ms construction and destruction (which
// stops that making).
static void BM_FirstInstance (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto start = Clock::now();
        std::unique_ptr<juce::AudioProcessor> filter (createPluginFilter());
        const auto made = Clock::now();
        filter.reset();
        const auto gone = Clock::now();
        state.counters["ms"] = std::chrono::duration<double, std::milli> (made - start).count();
        state.counters["scan_ms"] = std::chrono::duration<double, std::milli> (gone - start).count();
        state.PauseTiming();
        deliver();
        state.ResumeTiming();
    }
}

// The first instance of a process until it sounds: made, prepared (which waits for the built-in
// sound) and one block with a chord in it.
static void BM_FirstSound (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto start = Clock::now();
        std::unique_ptr<juce::AudioProcessor> filter (createPluginFilter());
        filter->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        for (int note : { 60, 64, 67 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        filter->processBlock (audio, midi);
        state.counters["ms"] = std::chrono::duration<double, std::milli> (Clock::now() - start).count();
        state.PauseTiming();
        filter.reset();
        deliver();
        state.ResumeTiming();
    }
}

static void BM_NextInstance (benchmark::State& state)
{
    const auto warm = warmInstance();
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessor> filter (createPluginFilter());
        benchmark::DoNotOptimize (filter.get());
        state.PauseTiming();
        filter.reset();
        deliver();
        state.ResumeTiming();
    }
}

static void BM_MemoryPerInstance (benchmark::State& state)
{
    const auto warm = warmInstance();
    for (auto _ : state)
    {
        const int count = 10;
        std::vector<std::unique_ptr<juce::AudioProcessor>> instances;
        const double before = residentMegabytes(), heapBefore = heapMegabytes();
        for (int i = 0; i < count; ++i)
            instances.emplace_back (createPluginFilter());
        state.counters["MB_per_instance"] = (residentMegabytes() - before) / count;
        state.counters["heap_MB_per_instance"] = (heapMegabytes() - heapBefore) / count;
        instances.clear();
        deliver();
    }
}

namespace
{
    /** What one pass of the song cost, block by block. */
    struct SongRun
    {
        std::vector<double> cpuSeconds;
        double wallSeconds = 0.0, worstWallSeconds = 0.0;
        int soundingBlocks = 0;
    };

    // A built-in song on a fresh instance (so every run fills the same caches at the same
    // blocks), at 48 kHz in blocks of 64 samples.
    SongRun playSong (int blocks, int blockSize, double sampleRate)
    {
        auto filter = makeSongInstance (sampleRate, blockSize);
        SongRun run;
        run.cpuSeconds.reserve ((size_t) blocks);
        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            const auto start = Clock::now();
            const double cpuStart = threadSeconds();
            filter->processBlock (audio, midi);
            run.cpuSeconds.push_back (threadSeconds() - cpuStart);
            const double seconds = std::chrono::duration<double> (Clock::now() - start).count();
            run.wallSeconds += seconds;
            run.worstWallSeconds = std::max (run.worstWallSeconds, seconds);
            run.soundingBlocks += audio.getMagnitude (0, 0, blockSize) > 0.001f ? 1 : 0;
            if (b % 20 == 0) // about every 27 ms of audio, as a host's message thread would run
                vekDeliverPostedMessages (1);
        }
        filter->releaseResources();
        return run;
    }

}

// One block's thread CPU time also holds whatever the kernel did meanwhile (timer ticks,
// interrupts, a virtual machine's exits): on these machines a fixed 9 us loop already shows a
// 99.9th percentile near 80 us. The song is therefore played three times on fresh instances and
// each block's cost is the least of its three runs: the engine's own cost, which repeats, stays;
// the kernel's, which lands on different blocks each time, goes. Both are reported.
// Targets: engine worst block under 15 %, 99.9th percentile under 5 % of the block period.
static void BM_AudioBlock (benchmark::State& state)
{
    const int blockSize = 64;
    const double sampleRate = 48000.0;
    const double blockDuration = blockSize / sampleRate;
    const int blocks = (int) state.range (0);
    // With 1, the built-in sound is kept between the runs, as in a host where another instance
    // holds it; with 0 each run's instance makes it afresh, and its first blocks read it cold.
    const auto keptSound = state.range (1) != 0 ? VekBuiltInSounds::share() : nullptr;
    for (auto _ : state)
    {
        std::vector<SongRun> runs;
        for (int r = 0; r < 3; ++r)
            runs.push_back (playSong (blocks, blockSize, sampleRate));
        std::vector<double> engine (runs[0].cpuSeconds);
        for (const auto& run : runs)
            for (size_t b = 0; b < engine.size(); ++b)
                engine[b] = std::min (engine[b], run.cpuSeconds[b]);

        const auto& first = runs[0];
        state.counters["mean_percent"] = 100.0 * first.wallSeconds / blocks / blockDuration;
        state.counters["worst_wall_percent"] = 100.0 * first.worstWallSeconds / blockDuration;
        state.counters["raw_worst_cpu_percent"] = 100.0 * percentile (first.cpuSeconds, 1.0) / blockDuration;
        state.counters["raw_p999_cpu_percent"] = 100.0 * percentile (first.cpuSeconds, 0.999) / blockDuration;
        state.counters["worst_cpu_percent"] = 100.0 * percentile (engine, 1.0) / blockDuration;
        state.counters["p999_cpu_percent"] = 100.0 * percentile (engine, 0.999) / blockDuration;
        state.counters["worst_block"] = (double) (std::max_element (engine.begin(), engine.end()) - engine.begin());
        state.counters["sounding_blocks"] = first.soundingBlocks;
    }
}

BENCHMARK (BM_FirstInstance)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FirstSound)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_NextInstance)->Iterations (20)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MemoryPerInstance)->Iterations (1);
BENCHMARK (BM_AudioBlock)->Args ({ 100000, 0 })->Args ({ 100000, 1 })->Iterations (1)->Unit (benchmark::kMillisecond);
