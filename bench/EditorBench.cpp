// The editor: how long it takes to open (the first in a process, then a reopen), and what the
// audio thread's blocks cost while the message thread keeps opening editors and turning
// parameters through the controls. Run under a display (xvfb-run).
#include "SongInstance.h"
#include "instrument/VekHarmoviaModule.h"
#include "space/VekSpaceModule.h"
#include "synth/VekSynthModule.h"
#include "ui/VekHarmoviaEditor.h"
#include "ui/VekParamCombo.h"
#include "views/VekGridPanel.h"
#include "views/VekGridView.h"
#include "space/VekCellStates.h"
#include "space/VekSpaceDomainSet.h"
#include "ui/VekParamPanel.h"
#include "ui/VekParamRotary.h"
#include <benchmark/benchmark.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <pthread.h>
#include <sched.h>

namespace
{
    using Clock = std::chrono::steady_clock;

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    /** Opens the editor and paints it once, as a host's first frame does. */
    double openAndPaint (juce::AudioProcessor& filter, std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        const auto start = Clock::now();
        editor.reset (filter.createEditor());
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image);
        return millisecondsSince (start);
    }

    VekHarmoviaModule& rootOf (VekHarmoviaFilter& filter)
    {
        return *static_cast<VekHarmoviaModule*> (filter.getContainer()->getRootModule());
    }
}

// Registered first: the first editor of the process creates the skin and its typeface.
static void BM_EditorFirstOpen (benchmark::State& state)
{
    auto filter = makeSongInstance (48000.0, 64);
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        state.counters["ms"] = openAndPaint (*filter, editor);
        editor.reset();
    }
    filter->releaseResources();
}

static void BM_EditorReopen (benchmark::State& state)
{
    auto filter = makeSongInstance (48000.0, 64);
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    openAndPaint (*filter, editor);
    editor.reset();
    double total = 0.0, worst = 0.0;
    int count = 0;
    for (auto _ : state)
    {
        const double ms = openAndPaint (*filter, editor);
        state.PauseTiming();
        editor.reset();
        vekDeliverPostedMessages (1);
        state.ResumeTiming();
        total += ms;
        worst = std::max (worst, ms);
        ++count;
    }
    state.counters["mean_ms"] = total / count;
    state.counters["worst_ms"] = worst;
    filter->releaseResources();
}

namespace
{
    /** The audio thread's blocks: thread CPU time and wall time of each. */
    struct Blocks
    {
        std::vector<double> cpu, wall;
    };

    bool realTime = false;

    /** Plays `count` blocks on a thread of its own, as fast as it can (so that it meets the
        message thread's work as often as possible), while `messageThreadWork` runs here. */
    template <typename Work>
    Blocks playWhile (VekHarmoviaFilter& filter, int count, Work&& messageThreadWork)
    {
        // Written in full before the audio thread starts: a first touch of a reserved page would
        // fault, and a fault waits for the process's memory map, which the message thread's
        // allocations hold now and then; the harness, not the engine, would then stall.
        Blocks blocks;
        blocks.cpu.assign ((size_t) count, 0.0);
        blocks.wall.assign ((size_t) count, 0.0);
        std::atomic<bool> done { false };
        std::thread audio ([&]
        {
            // As a host's audio thread: real-time priority where the system allows it, so that
            // wall time shows waiting for locks rather than losing the processor to other work.
            sched_param realtime {};
            realtime.sched_priority = 80;
            realTime = pthread_setschedparam (pthread_self(), SCHED_FIFO, &realtime) == 0;
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            midi.ensureSize (4096);
            for (int b = 0; b < count; ++b)
            {
                midi.clear();
                const auto start = Clock::now();
                const double cpuStart = threadSeconds();
                filter.processBlock (buffer, midi);
                blocks.cpu[(size_t) b] = threadSeconds() - cpuStart;
                blocks.wall[(size_t) b] = std::chrono::duration<double> (Clock::now() - start).count();
            }
            done = true;
        });
        while (! done)
        {
            messageThreadWork();
            vekDeliverPostedMessages (1);
        }
        audio.join();
        return blocks;
    }

    /** Keeps an editor open and turns the space and gain parameters through the controls, one
        edit at a time, painting the controls after each, and reopens the editor now and then. */
    class BusyEditor
    {
    public:
        explicit BusyEditor (VekHarmoviaFilter& f) : filter (f)
        {
            auto& root = rootOf (filter);
            auto* space = static_cast<VekSpaceModule*> (root.getSpaceModule());
            auto* synth = static_cast<VekSynthModule*> (root.getSynthModule());
            // Those that leave the song playing (the trigger, on-click and assist stay).
            parameters = { space->getSpaceParameter(), space->getCellLabelParameter(), space->getKeyParameter(),
                           space->getScaleParameter(), space->getVoicingParameter(), space->getChordFilterParameter(),
                           synth->getGainParameter() };
        }

        void operator()()
        {
            if (editor == nullptr || ++edits % 200 == 0)
                open();
            auto* control = controls[(size_t) (edits % (int) controls.size())];
            if (auto* combo = dynamic_cast<VekParamCombo*> (control))
            {
                auto& box = combo->getComboBox();
                const int valueItems = box.getNumItems();
                box.setSelectedItemIndex ((box.getSelectedItemIndex() + 1) % juce::jmax (1, valueItems), juce::sendNotificationSync);
            }
            else if (auto* rotary = dynamic_cast<VekParamRotary*> (control))
            {
                auto& knob = rotary->getKnob();
                knob.setValue (std::fmod (knob.getValue() + 7.0, knob.getMaximum() + 1.0), juce::sendNotificationSync);
            }
            auto image = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
            benchmark::DoNotOptimize (image);
        }

        int getEdits() const { return edits; }

    private:
        void open()
        {
            panel.reset();
            editor.reset();
            editor.reset (filter.createEditor());
            auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            benchmark::DoNotOptimize (image);
            panel = std::make_unique<VekParamPanel> (nullptr, L"Busy", nullptr, 290, 0);
            controls.clear();
            for (auto* parameter : parameters)
                controls.push_back (panel->addParameter (parameter, 45, 140));
            panel->setSize (290, panel->getPreferredHeight());
        }

        VekHarmoviaFilter& filter;
        std::vector<VekParameter*> parameters;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<VekParamPanel> panel;
        std::vector<VekParamControl*> controls;
        int edits = 0;
    };

    void report (benchmark::State& state, const char* prefix, const Blocks& blocks)
    {
        const double period = 64.0 / 48000.0;
        const juce::String p (prefix);
        state.counters[(p + "worst_cpu_percent").toStdString()] = 100.0 * percentile (blocks.cpu, 1.0) / period;
        state.counters[(p + "p999_cpu_percent").toStdString()] = 100.0 * percentile (blocks.cpu, 0.999) / period;
        state.counters[(p + "worst_wall_percent").toStdString()] = 100.0 * percentile (blocks.wall, 1.0) / period;
        state.counters[(p + "p999_wall_percent").toStdString()] = 100.0 * percentile (blocks.wall, 0.999) / period;
    }
}

// The same song, first with the message thread only delivering messages, then with a busy editor.
// Thread CPU time is the block's own cost; wall time adds waiting for a lock the message thread
// holds (and any preemption by the machine's other work). Target: worst block under 15 %.
static void BM_AudioWithEditorBusy (benchmark::State& state)
{
    const int count = (int) state.range (0);
    for (auto _ : state)
    {
        auto idle = makeSongInstance (48000.0, 64);
        report (state, "idle_", playWhile (*idle, count, [] { std::this_thread::sleep_for (std::chrono::microseconds (200)); }));
        idle->releaseResources();

        // A first pass runs every path once: the first run of a code page faults it in, which
        // waits for the process's memory map while the message thread allocates.
        auto busy = makeSongInstance (48000.0, 64);
        BusyEditor editor (*busy);
        playWhile (*busy, count / 5, [&] { editor(); });
        report (state, "busy_", playWhile (*busy, count, [&] { editor(); }));
        state.counters["edits"] = editor.getEdits();
        state.counters["realtime_priority"] = realTime ? 1 : 0;
        busy->releaseResources();
    }
}

BENCHMARK (BM_EditorFirstOpen)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorReopen)->Iterations (20)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_AudioWithEditorBusy)->Arg (100000)->Iterations (1)->Unit (benchmark::kMillisecond);

namespace
{
    /** The space of the domain with the largest area at zoom 100. */
    VekValue* largestSpace (VekSpaceModule& space)
    {
        VekValue* largest = nullptr;
        double area = 0.0;
        for (auto* value : space.getSpaceDomainSet()->getSpaceDomain()->getValues())
        {
            const auto& b = static_cast<VekSpaceValue*> (value)->getSpace()->getBounds();
            const double a = (b.x2 - b.x1 + 1.0) * (b.y2 - b.y1 + 1.0);
            if (a > area)
            {
                area = a;
                largest = value;
            }
        }
        return largest;
    }
}

// The grid on the largest space at zoom 100, in the software renderer: what a chord's
// CellStatesChanged costs (the message, then painting the changed cells' area, as the window
// would), and what a full repaint costs. Targets: under 4 ms and under 12 ms.
static void BM_GridRepaint (benchmark::State& state)
{
    auto filter = makeSongInstance (48000.0, 64);
    auto& root = rootOf (*filter);
    auto* space = static_cast<VekSpaceModule*> (root.getSpaceModule());
    const int fromEditor = VekMessage::buildContext (FromEditor, ReasonNone);
    space->getSpaceParameter()->setValue (largestSpace (*space), fromEditor, false, true);
    auto* trigger = space->getCellTriggerParameter();
    trigger->setValue (trigger->getDomain()->getByDisplayValue (L"Mouse Cl"), fromEditor, false, true);
    vekDeliverPostedMessages();
    std::unique_ptr<juce::AudioProcessorEditor> editor (filter->createEditor());
    auto& grid = *static_cast<VekHarmoviaEditor&> (*editor).getGridPanel()->getGridView();
    grid.setZoom (100.0);
    auto* live = space->getLiveGridSpace();
    std::vector<VekCell*> playable;
    for (auto* cell : live->getSpace()->getCells())
        if (cell->getIsDefined() && ! cell->getIsHidden() && grid.isCellEnabled (cell))
            playable.push_back (cell);
    auto warmUp = grid.createComponentSnapshot (grid.getLocalBounds(), true, 1.0f); // glyphs cached once, as after the first frame

    double chordTotal = 0.0, chordWorst = 0.0, fullTotal = 0.0, fullWorst = 0.0, cellsTotal = 0.0;
    int rounds = 0;
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        // A click on a cell in the middle of the space, played by one block.
        auto* cell = playable[(size_t) (rounds * 7) % playable.size()];
        {
            const juce::ScopedLock sl (live->getLock());
            live->getInteractiveInputState()->releaseTouchedCells();
            live->getInteractiveInputState()->touchCell (cell, 0.8f);
        }
        filter->processBlock (audio, midi);

        juce::Rectangle<int> changed;
        int changedCells = 0;
        {
            const juce::ScopedLock sl (live->getLock());
            for (auto* state2 : { live->getInteractiveInputState(), live->getMidiInputState() })
                for (auto* c : state2->getInvalidatedCells().getCells())
                {
                    ++changedCells;
                    double x1 = c->getBounds().x1, y1 = c->getBounds().y1, x2 = c->getBounds().x2 + 1.0, y2 = c->getBounds().y2 + 1.0;
                    grid.spaceToViewCoordinates (x1, y1, x2, y2);
                    changed = changed.getUnion (juce::Rectangle<double> (x1, y1, x2 - x1, y2 - y1).getSmallestIntegerContainer().expanded (2));
                }
        }
        const auto start = Clock::now();
        grid.handleMessage (space->getCommandSignal()->asSource(), VekMessage::buildContext (FromSpaceModule, CellStatesChanged), 0);
        if (! changed.isEmpty())
        {
            auto image = grid.createComponentSnapshot (changed.getIntersection (grid.getLocalBounds()), true, 1.0f);
            benchmark::DoNotOptimize (image);
        }
        const double chordMs = millisecondsSince (start);

        const auto fullStart = Clock::now();
        auto whole = grid.createComponentSnapshot (grid.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (whole);
        const double fullMs = millisecondsSince (fullStart);

        chordTotal += chordMs;
        chordWorst = std::max (chordWorst, chordMs);
        fullTotal += fullMs;
        fullWorst = std::max (fullWorst, fullMs);
        cellsTotal += changedCells;
        ++rounds;
        vekDeliverPostedMessages (1);
    }
    state.counters["chord_mean_ms"] = chordTotal / rounds;
    state.counters["chord_worst_ms"] = chordWorst;
    state.counters["full_mean_ms"] = fullTotal / rounds;
    state.counters["full_worst_ms"] = fullWorst;
    state.counters["cells_per_message"] = cellsTotal / rounds;
    state.counters["grid_width"] = grid.getWidth();
    state.counters["grid_height"] = grid.getHeight();
    editor.reset();
    filter->releaseResources();
}

BENCHMARK (BM_GridRepaint)->Iterations (200)->Unit (benchmark::kMillisecond);
