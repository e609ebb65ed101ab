// Chord fitting on a space: where a chord's notes lie around a root cell, and which chords of a
// list fit there, ranked. Both answers are cached per space. The audio thread reads the caches
// but never fills them: a miss there is fitted into storage sized by prepareFitting, bounded by
// the chord list and the space, so that a new root, key or chord list neither allocates nor
// walks a hash table's growth.
#include "VekSpace.h"
#include "VekChordDomains.h"
#include "base/VekMessage.h"
#include <algorithm>

namespace
{
    // Longer than any key of a live space: filter and enumerator ids, a cell's hash key and a
    // voiced chord's intervals take a few dozen characters.
    constexpr size_t keyCapacity = 256;
}

void VekSpace::prepareFitting (size_t chordCount, size_t toneCount)
{
    const juce::ScopedLock sl (lock);
    while (fittedSets.size() < chordCount)
        fittedSets.push_back (std::make_unique<VekCellSet>());
    for (auto& set : fittedSets)
        set->reserve (toneCount);
    fittedList.reserve (chordCount);
    fittedChord.reserve (toneCount);
    scratchGroup.reserve (toneCount);
    scratchKey.reserve (keyCapacity);
    scratchChordKey.reserve (keyCapacity);
}

void VekSpace::signedByteToHex (int value, char* buffer)
{
    static const char digits[] = "0123456789ABCDEF";
    if (value < 0)
        value += 256;
    buffer[0] = digits[(value >> 4) & 0xF];
    buffer[1] = digits[value & 0xF];
    buffer[2] = 0;
}

void VekSpace::computeHashKeyForChord (const std::vector<int>& intervals, const VekCell* root, std::string& key, bool append) const
{
    if (! append)
        key.clear();
    key += 'R';
    key += root->getHashKey();
    key += 'I';
    char hex[3];
    for (int interval : intervals)
    {
        signedByteToHex (interval, hex);
        key.append (hex, 2);
    }
}

void VekSpace::computeHashKeyForCandidateChords (const VekCell* root, VekChordRankingMethod method, std::string& key, bool append) const
{
    if (! append)
        key.clear();
    key += 'R';
    key += root->getHashKey();
    key += 'M';
    char hex[3];
    signedByteToHex ((int) method, hex);
    key.append (hex, 2);
}

void VekSpace::computeMostCompactCellGroupForChord (const std::vector<int>& intervals, VekCell* root, VekCellList& out,
                                                    double& averageDistance, const VekCellFilter* filter)
{
    const juce::ScopedLock sl (lock);
    out.clear();
    averageDistance = 0.0;
    if (root == nullptr)
        return;

    double sum = 0.0;
    int count = 0;
    for (int interval : intervals)
    {
        const long long note = (long long) root->getNote() + interval; // no overflow for any interval
        findCellsForNote (note >= 0 && note <= 127 ? (int) note : -1, scratchCandidates, false, filter);
        double distance = 0.0;
        auto* closest = findClosestCell (scratchCandidates, root, distance);
        if (closest != nullptr && ! VekCellSet::contains (out, closest))
        {
            out.push_back (closest);
            sum += distance;
            ++count;
        }
    }
    averageDistance = count > 0 ? sum / count : 0.0;
}

VekCellSet* VekSpace::findCellSetForChord (const std::vector<int>& intervals, VekCell* root, const VekCellFilter* filter)
{
    if (root == nullptr || intervals.empty())
        return nullptr;
    const juce::ScopedLock sl (lock);

    auto& key = scratchChordKey;
    key.clear();
    if (filter != nullptr)
        key += filter->getCellFilterId();
    computeHashKeyForChord (intervals, root, key, true);
    auto found = cellSetCache.find (key);
    if (found != cellSetCache.end())
        return found->second.get();

    if (VekAudioThreadScope::isActive())
        return placeChord (intervals, root, filter, fittedChord) ? &fittedChord : nullptr;

    auto set = std::make_unique<VekCellSet>();
    if (! placeChord (intervals, root, filter, *set))
        return nullptr; // failures are not cached
    auto* result = set.get();
    cellSetCache.emplace (key, std::move (set));
    return result;
}

bool VekSpace::placeChord (const std::vector<int>& intervals, VekCell* root, const VekCellFilter* filter, VekCellSet& set)
{
    double averageDistance = 0.0;
    computeMostCompactCellGroupForChord (intervals, root, scratchGroup, averageDistance, filter);
    if (intervals.empty() || scratchGroup.size() != intervals.size())
        return false;
    set.clearCells();
    for (auto* cell : scratchGroup)
        set.addCell (cell);
    set.setAverageCellDistance (averageDistance);
    return true;
}

void VekSpace::findCellsForChord (const std::vector<int>& intervals, VekCell* root, VekCellList& out, const VekCellFilter* filter)
{
    const juce::ScopedLock sl (lock);
    out.clear();
    if (auto* set = findCellSetForChord (intervals, root, filter))
        out = set->getCells();
}

const VekSpace::CandidateList& VekSpace::candidatesFor (VekCell* root, VekChordRankingMethod method, const VekCellFilter* filter,
                                                         const VekChordEnumerator* enumerator, const std::string& key)
{
    CandidateList list;
    rankCandidates (root, method, filter, enumerator, true, list);
    return candidateCache.emplace (key, std::move (list)).first->second;
}

// Both paths place and rank the same chords in the same order and sort them the same way, so
// the audio thread's answer equals the cached one, ties included.
void VekSpace::rankCandidates (VekCell* root, VekChordRankingMethod method, const VekCellFilter* filter,
                               const VekChordEnumerator* enumerator, bool cached, CandidateList& list)
{
    list.clear();
    size_t used = 0;
    const long count = enumerator->getChordCount();
    for (long i = 0; i < count; ++i)
    {
        auto* chord = enumerator->getChord (i);
        if (chord == nullptr)
            continue;
        VekCellSet* set = nullptr;
        if (cached)
        {
            set = findCellSetForChord (chord->getIntervals(), root, filter);
        }
        else
        {
            if (used == fittedSets.size())
                fittedSets.push_back (std::make_unique<VekCellSet>()); // a longer list than prepared: right, if not real-time
            if (placeChord (chord->getIntervals(), root, filter, *fittedSets[used]))
                set = fittedSets[used++].get();
        }
        if (set == nullptr)
            continue;
        set->setChord (chord);
        const double rank = method == RankByCompactness
                              ? 40000.0 - 10000.0 * (double) set->getCells().size() + set->getAvgCellDistance()
                              : (double) chord->getPreferenceRank();
        list.push_back ({ set, rank });
    }
    std::sort (list.begin(), list.end(), [] (const RankedCellSet& a, const RankedCellSet& b) { return a.rank < b.rank; });
}

void VekSpace::findChordsFittingSpace (VekCell* root, std::vector<VekCellSet*>& out, VekChordRankingMethod method, bool onlyBest,
                                       const VekCellFilter* filter, const VekChordEnumerator* enumerator)
{
    out.clear();
    if (root == nullptr || enumerator == nullptr)
        return;
    const juce::ScopedLock sl (lock);

    scratchKey.clear();
    if (filter != nullptr)
        scratchKey += filter->getCellFilterId();
    scratchKey += enumerator->getChordEnumeratorId();
    computeHashKeyForCandidateChords (root, method, scratchKey, true);

    const CandidateList* list = nullptr;
    auto found = candidateCache.find (scratchKey);
    if (found != candidateCache.end())
    {
        list = &found->second;
    }
    else if (VekAudioThreadScope::isActive())
    {
        rankCandidates (root, method, filter, enumerator, false, fittedList);
        list = &fittedList;
    }
    else
    {
        list = &candidatesFor (root, method, filter, enumerator, scratchKey);
    }

    for (const auto& entry : *list)
    {
        if (onlyBest && entry.rank != list->front().rank)
            break;
        out.push_back (entry.set);
    }
}
