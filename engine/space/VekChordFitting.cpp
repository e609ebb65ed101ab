// Chord fitting on a space: where a chord's notes lie around a root cell, and which chords of a
// list fit there, ranked. Both answers are cached per space for the audio thread.
#include "VekSpace.h"
#include "VekChordDomains.h"
#include <algorithm>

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

    VekCellList group;
    double averageDistance = 0.0;
    computeMostCompactCellGroupForChord (intervals, root, group, averageDistance, filter);
    if (group.size() != intervals.size())
        return nullptr; // failures are not cached

    auto set = std::make_unique<VekCellSet>();
    for (auto* cell : group)
        set->addCell (cell);
    set->setAverageCellDistance (averageDistance);
    auto* result = set.get();
    cellSetCache.emplace (key, std::move (set));
    return result;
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
    const long count = enumerator->getChordCount();
    for (long i = 0; i < count; ++i)
    {
        auto* chord = enumerator->getChord (i);
        if (chord == nullptr)
            continue;
        auto* set = findCellSetForChord (chord->getIntervals(), root, filter);
        if (set == nullptr)
            continue;
        set->setChord (chord);
        const double rank = method == RankByCompactness
                              ? 40000.0 - 10000.0 * (double) set->getCells().size() + set->getAvgCellDistance()
                              : (double) chord->getPreferenceRank();
        list.push_back ({ set, rank });
    }
    std::sort (list.begin(), list.end(), [] (const RankedCellSet& a, const RankedCellSet& b) { return a.rank < b.rank; });
    return candidateCache.emplace (key, std::move (list)).first->second;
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

    auto found = candidateCache.find (scratchKey);
    const auto& list = found != candidateCache.end() ? found->second : candidatesFor (root, method, filter, enumerator, scratchKey);

    for (const auto& entry : list)
    {
        if (onlyBest && entry.rank != list.front().rank)
            break;
        out.push_back (entry.set);
    }
}
