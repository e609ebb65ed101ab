// The processor as a host runs it: how long an instance takes to start, what it costs in memory,
// and what one audio block costs, on average and at worst.
#include "plugin/VekHarmoviaFilter.h"
#include "core/VekHarmoviaModule.h"
#include "midi/VekTransportModule.h"
#include "space/VekSpaceModule.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>


namespace
{
    using Clock = std::chrono::steady_clock;

    double residentMegabytes()
    {
        std::ifstream statm ("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    /** CPU time of this thread: what the block costs, without the scheduler's preemptions. */
    double threadSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec + t.tv_nsec * 1.0e-9;
    }

    void deliver()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    void setByText (VekParameter* p, const wchar_t* text)
    {
        p->setValue (p->getDomain()->getByDisplayValue (text), VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    }
}

// The first instance of a process generates the shared sound bank; this runs once.
static void BM_FirstInstance (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto start = Clock::now();
        std::unique_ptr<juce::AudioProcessor> filter (createPluginFilter());
        state.counters["ms"] = std::chrono::duration<double, std::milli> (Clock::now() - start).count();
        state.PauseTiming();
        filter.reset();
        deliver();
        state.ResumeTiming();
    }
}

static void BM_NextInstance (benchmark::State& state)
{
    std::unique_ptr<juce::AudioProcessor> warm (createPluginFilter());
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
    std::unique_ptr<juce::AudioProcessor> warm (createPluginFilter());
    for (auto _ : state)
    {
        const int count = 10;
        std::vector<std::unique_ptr<juce::AudioProcessor>> instances;
        const double before = residentMegabytes();
        for (int i = 0; i < count; ++i)
            instances.emplace_back (createPluginFilter());
        state.counters["MB_per_instance"] = (residentMegabytes() - before) / count;
        instances.clear();
        deliver();
    }
}

// A built-in song drives "Midi triggers note" with "Fit chord to scale (cycle)" into the synth,
// at 48 kHz in blocks of 64 samples.
static void BM_AudioBlock (benchmark::State& state)
{
    std::unique_ptr<VekHarmoviaFilter> filter (static_cast<VekHarmoviaFilter*> (createPluginFilter()));
    auto* root = static_cast<VekHarmoviaModule*> (filter->getContainer()->getRootModule());
    auto* space = static_cast<VekSpaceModule*> (root->getSpaceModule());
    auto* transport = static_cast<VekTransportModule*> (root->getTransportModule());
    filter->setCurrentProgram (17); // "CLASS-LoHi 2 in C": Longuet-Higgins, C major
    setByText (space->getCellTriggerParameter(), L"Midi Nte");
    setByText (space->getChordAssistParameter(), L"Fit Cycl");
    deliver();

    const int blockSize = 64;
    const double sampleRate = 48000.0;
    filter->prepareToPlay (sampleRate, blockSize);
    transport->restartTransport();
    deliver();

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    const int blocks = (int) state.range (0);
    for (auto _ : state)
    {
        double total = 0.0, worst = 0.0, worstCpu = 0.0;
        std::vector<double> cpuTimes;
        cpuTimes.reserve ((size_t) blocks);
        int worstBlock = -1;
        int notes = 0;
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            const auto start = Clock::now();
            const double cpuStart = threadSeconds();
            filter->processBlock (audio, midi);
            const double cpu = threadSeconds() - cpuStart;
            const double seconds = std::chrono::duration<double> (Clock::now() - start).count();
            worstCpu = std::max (worstCpu, cpu);
            cpuTimes.push_back (cpu);
            total += seconds;
            if (seconds > worst)
                worstBlock = b;
            worst = std::max (worst, seconds);
            notes += audio.getMagnitude (0, 0, blockSize) > 0.001f ? 1 : 0;
            if (b % 20 == 0) // about every 27 ms of audio, as a host's message thread would run
            {
                state.PauseTiming();
                deliver(); // the message thread keeps up with the blocks' announcements
                state.ResumeTiming();
            }
        }
        const double blockDuration = blockSize / sampleRate;
        state.counters["mean_percent"] = 100.0 * total / blocks / blockDuration;
        state.counters["worst_wall_percent"] = 100.0 * worst / blockDuration;
        state.counters["worst_cpu_percent"] = 100.0 * worstCpu / blockDuration;
        std::sort (cpuTimes.begin(), cpuTimes.end());
        state.counters["p999_cpu_percent"] = 100.0 * cpuTimes[cpuTimes.size() * 999 / 1000] / blockDuration;
        state.counters["sounding_blocks"] = notes;
        state.counters["worst_block"] = worstBlock;
    }
    filter->releaseResources();
}

BENCHMARK (BM_FirstInstance)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_NextInstance)->Iterations (20)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MemoryPerInstance)->Iterations (1);
BENCHMARK (BM_AudioBlock)->Arg (100000)->Iterations (1)->Unit (benchmark::kMillisecond);
