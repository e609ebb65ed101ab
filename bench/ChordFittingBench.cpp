// Chord fitting runs on the audio thread whenever a cell is touched: the first request for a
// root builds the candidate list of every chord, later ones are cache lookups.
#include "space/VekSpaceDomainSet.h"
#include "space/VekCellStates.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>

namespace
{
    struct EnabledCells : VekCellFilter
    {
        const std::string& getCellFilterId() const override { return id; }
        bool isCellFilteredOut (const VekCell* cell, const VekSpace*) const override { return ! cell->getIsEnabled(); }
        std::string id = "S00K00";
    };

    struct AllChords : VekChordEnumerator
    {
        explicit AllChords (const VekChordDomain& domain)
        {
            for (auto* v : domain.getValues())
                chords.push_back (static_cast<VekChordValue*> (v));
        }
        long getChordCount() const override { return (long) chords.size(); }
        VekChordValue* getChord (long i) const override { return chords[(size_t) i]; }
        const std::string& getChordEnumeratorId() const override { return id; }
        std::vector<VekChordValue*> chords;
        std::string id = "A01F00";
    };

    const VekSpaceDomainSet& domains()
    {
        static VekSpaceDomainSet* set = new VekSpaceDomainSet(); // lives for the whole run
        return *set;
    }

    /** A fresh copy of one of the domain's spaces, so its caches start empty. */
    std::unique_ptr<VekSpace> freshSpace (int spacePosition)
    {
        const auto& layout = domains().getSpaceDomain()->getSpaceValue ((size_t) spacePosition)->getLayout();
        auto space = std::make_unique<VekSpace>();
        space->generate2DMatrix (layout.firstNote, layout.lastNote, layout.horizontalStep, layout.verticalStep,
                                 layout.maxColumns, layout.maxRows, layout.cellWidth - 3, layout.cellHeight - 3, layout.cellType);
        return space;
    }

    std::vector<VekCell*> visibleCells (const VekSpace& space)
    {
        std::vector<VekCell*> roots;
        for (auto* cell : space.getCells())
            if (cell->getIsEnabled())
                roots.push_back (cell);
        return roots;
    }
}

// Every iteration asks for a root not seen before; when the roots run out a fresh space is built
// outside the timing.
static void BM_UncachedCandidateList (benchmark::State& state)
{
    const int spacePosition = (int) state.range (0);
    EnabledCells filter;
    AllChords chords (*domains().getChordDomain());
    std::vector<VekCellSet*> out;
    out.reserve (64);

    auto space = freshSpace (spacePosition);
    auto roots = visibleCells (*space);
    size_t next = 0;

    for (auto _ : state)
    {
        if (next == roots.size())
        {
            state.PauseTiming();
            space = freshSpace (spacePosition);
            roots = visibleCells (*space);
            next = 0;
            state.ResumeTiming();
        }
        space->findChordsFittingSpace (roots[next++], out, RankByPreference, false, &filter, &chords);
        benchmark::DoNotOptimize (out.data());
    }
    state.SetLabel (juce::String (domains().getSpaceDomain()->getSpaceValue ((size_t) spacePosition)->getLongDisplayValue().c_str()).toStdString());
}

static void BM_CachedRequest (benchmark::State& state)
{
    EnabledCells filter;
    AllChords chords (*domains().getChordDomain());
    auto space = freshSpace ((int) state.range (0));
    auto* root = space->findCellForNote (60);
    std::vector<VekCellSet*> out;
    out.reserve (64);
    space->findChordsFittingSpace (root, out, RankByPreference, true, &filter, &chords);

    for (auto _ : state)
    {
        space->findChordsFittingSpace (root, out, RankByPreference, true, &filter, &chords);
        benchmark::DoNotOptimize (out.data());
    }
}

// The MIDI input's played cells replaced as every block replaces them: the cells of the notes held
// (the argument) on the space with the most cells, changing by one note each time, with no
// editor open to take the cells to repaint. Held notes must not cost their square.
static void BM_ReplacingThePlayedCells (benchmark::State& state)
{
    const VekSpace* largest = nullptr;
    for (auto* value : domains().getSpaceDomain()->getValues())
        if (auto* space = static_cast<VekSpaceValue*> (value)->getSpace())
            if (largest == nullptr || space->getCells().size() > largest->getCells().size())
                largest = space;
    VekCellStates states;
    states.reserve (largest->getCells().size(), true);
    VekCellList held, oneLess;
    const int count = (int) state.range (0), first = std::max (0, std::min (128 - count, 60 - count / 2));
    for (int note = first; note < first + count; ++note)
    {
        oneLess = held;
        largest->appendCellsOfNote (note, held);
    }
    bool changed = false;
    for (auto _ : state)
    {
        states.replacePlayedCells (held, changed);
        states.replacePlayedCells (oneLess, changed);
    }
    state.counters["cells"] = (double) held.size();
}

BENCHMARK (BM_ReplacingThePlayedCells)->Arg (1)->Arg (12)->Arg (128)->Unit (benchmark::kMicrosecond);

// Space positions: 0 "Octaves  [1:12]", 3 "Longuet-Higgins [4:7]", 5 "[1:2]".
BENCHMARK (BM_UncachedCandidateList)->Arg (0)->Arg (3)->Arg (5)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_CachedRequest)->Arg (0)->Arg (3)->Arg (5)->Unit (benchmark::kNanosecond);
