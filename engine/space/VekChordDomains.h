#pragma once
// The harmonic vocabulary: 39 chords, the chord filters that narrow them to families, the 25
// voicings that move chord tones by octaves, and the seven chord-assist modes.

#include "params/VekRealDomain.h"
#include <vector>

class VekChordValue : public VekValue
{
public:
    VekChordValue (VekDomain* domain, int id, const std::wstring& shortName, const std::wstring& longName,
                   std::vector<int> intervals, const std::vector<int>& memberOfSets, int preferenceRank);
    const std::vector<int>& getIntervals() const { return intervals; }
    int getPreferenceRank() const { return preferenceRank; }

private:
    std::vector<int> intervals;
    int preferenceRank;
};

class VekChordDomain : public VekRealDomain
{
public:
    /** The persisted id of "[2] Major 2nd", which no other chord uses. */
    static constexpr int majorSecondId = 38;

    explicit VekChordDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Chord"; }
    std::wstring getToolTip() const override;
    VekChordValue* getChord (size_t position) const { return position < values.size() ? static_cast<VekChordValue*> (values[position]) : nullptr; }
};

class VekChordFilterDomain : public VekRealDomain
{
public:
    explicit VekChordFilterDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Ch Filter"; }
    std::wstring getToolTip() const override { return L"The chord filter parameter limits the type of chords that can be used"; }
};

class VekVoicingValue : public VekValue
{
public:
    VekVoicingValue (VekDomain* domain, const std::wstring& shortName, const std::wstring& longName,
                     std::vector<int> octaves, std::vector<int> resultOctaves, bool hasResultOctaves);
    const std::vector<int>* getOctaves() const { return &octaves; }
    /** Null when the voicing does not rearrange the sorted result. */
    const std::vector<int>* getResultOctaves() const { return hasResultOctaves ? &resultOctaves : nullptr; }

private:
    std::vector<int> octaves, resultOctaves;
    bool hasResultOctaves;
};

class VekVoicingDomain : public VekRealDomain
{
public:
    explicit VekVoicingDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Voicing"; }
    std::wstring getToolTip() const override;
};

class VekChordAssistDomain : public VekRealDomain
{
public:
    enum Position { ChordAnywhere = 0, ChordIfRootInKey, ChordIfFullyInKey, FitMostCompact, FitBest, FitCycle, FitRandom };

    explicit VekChordAssistDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Assist"; }
    std::wstring getToolTip() const override;

    VekValue* getAssist (Position position) const { return assists[(size_t) position]; }

private:
    std::vector<VekValue*> assists;
};

/** Applies a voicing to a chord's intervals: octaves are added tone by tone, then (when given)
    result octaves are added to the sorted result from the lowest tone up. */
void vekAddVoicingsToChord (const std::vector<int>& chord, const std::vector<int>* octaves,
                            const std::vector<int>* resultOctaves, std::vector<int>& out);
