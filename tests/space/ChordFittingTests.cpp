/*
 * Tests how a VekSpace places a chord, given as intervals from a root cell, on its cells. Single
 * placements are cached as cell sets, and whole candidate lists are ranked by compactness or by
 * preference. Cache keys combine the root, the intervals, the filter and enumerator ids and the
 * ranking method, so the helper filter and enumerator carry ids, and tests that must start with
 * empty caches use ids of their own. The cases cover nearest-cell placement, key formats, ranking
 * and ties, filtering, bad input, and reads on the audio thread that must match what the message
 * thread caches.
 */
#include "SpaceFixture.h"
#include "base/VekMessage.h"
#include "space/VekChordDomains.h"
#include <cmath>
#include <tuple>

namespace
{
    /** Lets through enabled cells whose note is in the scale and key, like the space module does. */
    struct InKeyFilter : VekCellFilter
    {
        // The filter keeps a reference to the note info and pointers to the scale and key, so it
        // must not outlive them.
        InKeyFilter (const VekNoteInfo& i, VekScaleValue* s, VekKeyValue* k) : info (i), scale (s), key (k) {}
        const std::string& getCellFilterId() const override { return id; }
        bool isCellFilteredOut (const VekCell* cell, const VekSpace*) const override
        {
            return ! cell->getIsEnabled() || ! info.isInScaleKey (cell->getNote(), scale, key);
        }
        const VekNoteInfo& info;
        VekScaleValue* scale;
        VekKeyValue* key;
        // The id takes part in cache keys, so two filters that share an id share cached answers.
        std::string id = "S01K00";
    };

    struct ListEnumerator : VekChordEnumerator
    {
        // The id also goes into cache keys. Tests that pass their own ids, such as "E1" or "E2",
        // keep their answers apart from those of allChords.
        explicit ListEnumerator (std::vector<VekChordValue*> c, std::string i = "A01F00") : chords (std::move (c)), id (std::move (i)) {}
        long getChordCount() const override { return (long) chords.size(); }
        // The index is not checked, so callers must keep it within [0, getChordCount()).
        VekChordValue* getChord (long i) const override { return chords[(size_t) i]; }
        const std::string& getChordEnumeratorId() const override { return id; }
        std::vector<VekChordValue*> chords;
        std::string id;
    };

    // Collects the cells' notes in list order, so that placements can be compared as note lists.
    std::vector<int> notesOf (const VekCellList& cells)
    {
        std::vector<int> notes;
        for (auto* c : cells)
            notes.push_back (c->getNote());
        return notes;
    }
}

class ChordFitting : public SpaceDomainsTest
{
protected:
    // Every chord value of the domain, listed under the default enumerator id.
    static ListEnumerator allChords()
    {
        std::vector<VekChordValue*> chords;
        for (auto* v : domains->getChordDomain()->getValues())
            chords.push_back (static_cast<VekChordValue*> (v));
        return ListEnumerator (chords);
    }
};

TEST_F (ChordFitting, AChordIsPlacedOnTheCellsNearestTheRoot)
{
    // On the Octaves space, a C major triad from 60 lands on 60, 64 and 67 in the root's row, with
    // an average cell distance of about 205.33. Asking again returns the same set pointer from the
    // cache.
    auto* octaves = space (L"Octaves");
    auto* root = octaves->findCellForNote (60);
    auto* set = octaves->findCellSetForChord ({ 0, 4, 7 }, root, nullptr);
    ASSERT_NE (set, nullptr);
    EXPECT_EQ (notesOf (set->getCells()), (std::vector<int> { 60, 64, 67 }));
    for (auto* cell : set->getCells())
        EXPECT_EQ (cell->getBounds().y1, root->getBounds().y1) << "all in the root's row";
    EXPECT_NEAR (set->getAvgCellDistance(), 205.33, 0.01);
    EXPECT_EQ (octaves->findCellSetForChord ({ 0, 4, 7 }, root, nullptr), set) << "cached";

    // The list starts with the root in it to show that a failed placement empties it. From 118 the
    // fifth would be 125, which has no cell, so no set is made and no candidate fits.
    VekCellList cells { root };
    octaves->findCellsForChord ({ 0, 4, 7 }, octaves->findCellForNote (118), cells, nullptr);
    EXPECT_TRUE (cells.empty()) << "note 125 has no cell";
    EXPECT_EQ (octaves->findCellSetForChord ({ 0, 4, 7 }, octaves->findCellForNote (118), nullptr), nullptr);
    std::vector<VekCellSet*> fits;
    auto triad = ListEnumerator ({ chord (L"[3] Major") }, "E1");
    octaves->findChordsFittingSpace (octaves->findCellForNote (118), fits, RankByCompactness, false, nullptr, &triad);
    EXPECT_TRUE (fits.empty());
}

TEST_F (ChordFitting, EachToneIsPlacedIndependentlyNearTheRoot)
{
    // Octave intervals on the [1:2] lattice, where a note can have several cells. Each tone takes,
    // independently, the cell closest to the root, and the average is the mean of those closest
    // distances.
    auto* lattice = space (L"[1:2]");
    auto* root = lattice->findCellForNote (60);
    VekCellList group;
    double average = -1.0;
    lattice->computeMostCompactCellGroupForChord ({ 0, 12, 24 }, root, group, average, nullptr);
    ASSERT_EQ (group.size(), 3u);
    EXPECT_EQ (group[0], root);
    double expected = 0.0;
    for (auto* cell : group)
    {
        VekCellList candidates;
        lattice->findCellsForNote (cell->getNote(), candidates, false, nullptr);
        double nearest = 0.0;
        EXPECT_EQ (VekSpace::findClosestCell (candidates, root, nearest), cell);
        expected += nearest;
    }
    EXPECT_DOUBLE_EQ (average, expected / 3.0);

    // No intervals give an empty group and an average of exactly 0.
    lattice->computeMostCompactCellGroupForChord ({}, root, group, average, nullptr);
    EXPECT_TRUE (group.empty());
    EXPECT_EQ (average, 0.0);
}

TEST_F (ChordFitting, CacheKeysNameFilterRootIntervalsAndMethod)
{
    auto* octaves = space (L"Octaves");
    auto* root = octaves->findCellForNote (60);
    std::string key = "old";
    // The key is overwritten, not appended to. It is built as "R", then the root's hash key, then
    // "I", then each interval as two hex digits: -12 gives F4, 4 gives 04 and 7 gives 07.
    octaves->computeHashKeyForChord ({ -12, 4, 7 }, root, key, false);
    EXPECT_EQ (key, "R" + root->getHashKey() + "IF40407");
    // For a candidate list ranked by compactness, the key ends with the method part "M01".
    octaves->computeHashKeyForCandidateChords (root, RankByCompactness, key, true);
    EXPECT_EQ (key.substr (key.size() - 3), "M01");

    char hex[3];
    // The byte is written as two uppercase hex digits of its two's complement value, plus a
    // terminator, so the buffer needs three chars: -12 becomes F4.
    VekSpace::signedByteToHex (-12, hex);
    EXPECT_STREQ (hex, "F4");
    VekSpace::signedByteToHex (7, hex);
    EXPECT_STREQ (hex, "07");
}

TEST_F (ChordFitting, RankingByCompactnessPrefersMoreNotesThenCloserOnes)
{
    auto* octaves = space (L"Octaves");
    auto* root = octaves->findCellForNote (60);
    auto list = ListEnumerator ({ chord (L"[3] Major"), chord (L"[4] Major 7th") }, "E2");
    std::vector<VekCellSet*> fits;
    // The full list ranks the four-note 7th first even though its average distance is larger: more
    // notes win before closeness does.
    octaves->findChordsFittingSpace (root, fits, RankByCompactness, false, nullptr, &list);
    ASSERT_EQ (fits.size(), 2u);
    EXPECT_EQ (fits[0]->getChord(), chord (L"[4] Major 7th"));
    EXPECT_GT (fits[0]->getAvgCellDistance(), fits[1]->getAvgCellDistance());

    // Minor (0 3 7) and flat five (0 4 6) lie equally close to the root; the major triad does not.
    auto ties = ListEnumerator ({ chord (L"[3] Major"), chord (L"[3] Minor"), chord (L"[3] Flat 5th") }, "E3");
    // With only the best asked for, every chord tied at the smallest distance is returned. The
    // fits vector is refilled, not appended to.
    octaves->findChordsFittingSpace (root, fits, RankByCompactness, true, nullptr, &ties);
    ASSERT_EQ (fits.size(), 2u);
    EXPECT_NE (fits[0]->getChord(), chord (L"[3] Major"));
    EXPECT_NE (fits[1]->getChord(), chord (L"[3] Major"));

    // A null root or a null enumerator gives an empty list.
    octaves->findChordsFittingSpace (nullptr, fits, RankByCompactness, true, nullptr, &ties);
    EXPECT_TRUE (fits.empty());
    octaves->findChordsFittingSpace (root, fits, RankByCompactness, true, nullptr, nullptr);
    EXPECT_TRUE (fits.empty());
}

TEST_F (ChordFitting, AFilteredOutRootHasNoCandidates)
{
    InKeyFilter inCMajor (*noteInfo, scale (L"Major"), key (L"C"));
    auto chords = allChords();
    auto* lh = space (L"LH");
    std::vector<VekCellSet*> fits;
    // C# (61) is outside C major, so the filter removes the root itself and nothing fits.
    lh->findChordsFittingSpace (lh->findCellForNote (61), fits, RankByPreference, false, &inCMajor, &chords);
    EXPECT_TRUE (fits.empty());

    lh->findChordsFittingSpace (lh->findCellForNote (60), fits, RankByPreference, false, &inCMajor, &chords);
    ASSERT_FALSE (fits.empty());
    for (auto* set : fits)
        for (auto* cell : set->getCells())
            EXPECT_TRUE (noteInfo->isInScaleKey (cell->getNote(), scale (L"Major"), key (L"C")));
    // Ranked by preference, the list is in strictly rising preference rank.
    for (size_t i = 1; i < fits.size(); ++i)
        EXPECT_LT (fits[i - 1]->getChord()->getPreferenceRank(), fits[i]->getChord()->getPreferenceRank());
}

// The same cached cell sets appear in the lists of both ranking methods; each list must keep
// its own order however the requests interleave.
TEST_F (ChordFitting, BothRankingMethodsKeepTheirOwnOrderOnTheSameRoot)
{
    InKeyFilter inCMajor (*noteInfo, scale (L"Major"), key (L"C"));
    auto chords = allChords();
    auto* lh = space (L"LH");

    auto best = [&] (VekCell* root, VekChordRankingMethod method)
    {
        std::vector<VekCellSet*> fits;
        lh->findChordsFittingSpace (root, fits, method, true, &inCMajor, &chords);
        return fits;
    };
    auto whole = [&] (VekCell* root, VekChordRankingMethod method)
    {
        std::vector<VekCellSet*> fits;
        lh->findChordsFittingSpace (root, fits, method, false, &inCMajor, &chords);
        return fits;
    };

    // Expected answers from first principles: the chord with the lowest preference, and the
    // complete chord with the most notes and then the smallest average distance.
    auto expectedBest = [&] (VekCell* root)
    {
        VekChordValue* preferred = nullptr;
        for (auto* c : chords.chords)
            if (lh->findCellSetForChord (c->getIntervals(), root, &inCMajor) != nullptr
                && (preferred == nullptr || c->getPreferenceRank() < preferred->getPreferenceRank()))
                preferred = c;
        return preferred;
    };

    for (int rootNote : { 60, 67 })
    {
        SCOPED_TRACE (rootNote);
        auto* root = lh->findCellForNote (rootNote);
        // Root 60 asks by compactness first and 67 by preference first, so the shared cache is
        // filled in both orders.
        const bool compactFirst = rootNote == 60;
        auto firstCompact = compactFirst ? best (root, RankByCompactness) : std::vector<VekCellSet*>();
        auto firstPreferred = best (root, RankByPreference);
        if (! compactFirst)
            firstCompact = best (root, RankByCompactness);

        ASSERT_EQ (firstPreferred.size(), 1u);
        EXPECT_EQ (firstPreferred[0]->getChord(), expectedBest (root));
        ASSERT_FALSE (firstCompact.empty());
        // No whole-list set may have more cells than the best compact one. Among sets of the same
        // size, none may be closer, allowing 1e-9 for rounding.
        for (auto* set : whole (root, RankByCompactness))
        {
            const auto size = set->getCells().size();
            EXPECT_LE (size, firstCompact[0]->getCells().size());
            if (size == firstCompact[0]->getCells().size())
            {
                EXPECT_GE (set->getAvgCellDistance(), firstCompact[0]->getAvgCellDistance() - 1e-9);
            }
        }

        // Interleaved repeats must return the first lists exactly, so neither method's cached
        // order disturbs the other's.
        EXPECT_EQ (best (root, RankByCompactness), firstCompact);
        EXPECT_EQ (best (root, RankByPreference), firstPreferred);
        EXPECT_EQ (best (root, RankByCompactness), firstCompact);
    }
}

TEST_F (ChordFitting, BadRequestsGiveEmptyAnswers)
{
    auto* octaves = space (L"Octaves");
    auto* root = octaves->findCellForNote (60);
    VekCellList cells { root };
    struct Case { const char* label; std::vector<int> intervals; VekCell* root; };
    const Case cases[] = {
        { "no root", { 0, 4, 7 }, nullptr },
        { "no intervals", {}, root },
        { "above the MIDI range", { 0, 200 }, root },
        { "below the MIDI range", { 0, -100 }, root },
        { "extreme intervals", { 2147483647, -2147483647 - 1 }, octaves->findCellForNote (12) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (octaves->findCellSetForChord (c.intervals, c.root, nullptr), nullptr);
        // The same list is reused across cases and starts with the root, so each failure must
        // leave it empty.
        octaves->findCellsForChord (c.intervals, c.root, cells, nullptr);
        EXPECT_TRUE (cells.empty());
    }

    VekCell undefined;
    // A default-built cell has no note, so nothing can be placed from it.
    EXPECT_EQ (octaves->findCellSetForChord ({ 0 }, &undefined, nullptr), nullptr) << "a cell without a note";
}

// The audio thread reads the caches but never fills them: what it fits on a miss, and what it
// reads once the message thread has filled them, equals the cached answer, order and ties included.
TEST_F (ChordFitting, TheAudioThreadGetsTheCachedAnswersWithoutFillingTheCaches)
{
    // Ids of their own, so that no other test has filled these caches.
    InKeyFilter inDMinor (*noteInfo, scale (L"Minor"), key (L"D"));
    // Own ids, so the first call on the audio thread is really a cache miss.
    inDMinor.id = "S02K02";
    auto chords = allChords();
    chords.id = "A04F00";
    using Answer = std::vector<std::tuple<VekChordValue*, VekCellList, double>>;
    // Flattens each fit into chord, cells and average distance, so that answers compare by value
    // rather than by set pointer.
    const auto answer = [] (const std::vector<VekCellSet*>& fits)
    {
        Answer a;
        for (auto* set : fits)
            a.emplace_back (set->getChord(), set->getCells(), set->getAvgCellDistance());
        return a;
    };
    const auto placement = [] (const VekCellSet* set)
    {
        // A failed placement compares as false, no cells and 0.
        return set == nullptr ? std::tuple (false, VekCellList(), 0.0) : std::tuple (true, set->getCells(), set->getAvgCellDistance());
    };
    auto* spread = static_cast<VekVoicingValue*> (domains->getVoicingDomain()->getByDisplayValue (L"Spread"));
    ASSERT_NE (spread, nullptr);

    struct Case { const wchar_t* space; VekChordRankingMethod method; bool onlyBest; };
    const Case cases[] = { { L"Octaves", RankByCompactness, false }, { L"LH", RankByPreference, false },
                           { L"[1:2]", RankByCompactness, true }, { L"[1:2]", RankByPreference, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.space) + (c.method == RankByCompactness ? " compact" : " preferred") + (c.onlyBest ? " best" : ""));
        auto* s = space (c.space);
        int answered = 0, placed = 0;
        for (auto* root : s->getCells())
        {
            if (! root->getIsEnabled())
                continue;
            std::vector<VekCellSet*> fits;
            Answer first, again;
            {
                // For each root the order is audio thread first (a miss), then the message thread,
                // which fills the cache, then the audio thread again (a hit). Both audio-thread
                // answers must equal the cached one.
                const VekAudioThreadScope audioThread;
                s->findChordsFittingSpace (root, fits, c.method, c.onlyBest, &inDMinor, &chords);
                first = answer (fits);
            }
            s->findChordsFittingSpace (root, fits, c.method, c.onlyBest, &inDMinor, &chords);
            const auto cached = answer (fits);
            {
                const VekAudioThreadScope audioThread;
                s->findChordsFittingSpace (root, fits, c.method, c.onlyBest, &inDMinor, &chords);
                again = answer (fits);
            }
            ASSERT_EQ (first, cached) << "a miss, root " << root->getNote();
            ASSERT_EQ (again, cached) << "a hit, root " << root->getNote();
            answered += cached.empty() ? 0 : 1;

            // Voiced chords, placed without the in-key filter as the output is: some fail at the range's ends.
            for (auto* chord : chords.chords)
            {
                std::vector<int> voiced;
                // Spreads the chord's intervals across the voicing's octaves into voiced, so some
                // tones reach past the space's note range.
                vekAddVoicingsToChord (chord->getIntervals(), spread->getOctaves(), spread->getResultOctaves(), voiced);
                VekCellList onAudioThread;
                decltype (placement (nullptr)) miss;
                {
                    const VekAudioThreadScope audioThread;
                    // Placed on the audio thread before the message thread has cached it, so this
                    // is the miss path for single placements.
                    miss = placement (s->findCellSetForChord (voiced, root, nullptr));
                    s->findCellsForChord (voiced, root, onAudioThread, nullptr);
                }
                const auto expected = placement (s->findCellSetForChord (voiced, root, nullptr));
                ASSERT_EQ (miss, expected) << "root " << root->getNote() << ", " << juce::String (chord->getLongDisplayValue().c_str());
                EXPECT_EQ (onAudioThread, std::get<1> (expected));
                placed += std::get<0> (expected) ? 1 : 0;
            }
        }
        // Lower bounds, so that a case where hardly anything fits or gets placed cannot pass
        // unnoticed.
        EXPECT_GT (answered, 20);
        EXPECT_GT (placed, 200);
    }
}
