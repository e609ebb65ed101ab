/*
 * Builds the harmonic vocabulary as domains of values: the chords, the chord filters, the voicings
 * and the chord-assist modes, each filled from a table in its constructor. A value's position in
 * its domain follows table order, while chord and filter ids are given explicitly and may differ
 * from position. Each chord lists the ids of the filter values it belongs to and a preference
 * rank. vekAddVoicingsToChord applies a voicing's octave lists to a chord's intervals.
 */
#include "VekChordDomains.h"
#include "base/VekUtilities.h"
#include <algorithm>

// The tooltip is left empty here; VekChordDomain's constructor sets it once the value is in its
// domain.
VekChordValue::VekChordValue (VekDomain* owner, int valueId, const std::wstring& shortName, const std::wstring& longName,
                              std::vector<int> i, const std::vector<int>& sets, int rank)
    : VekValue (owner, valueId, 0.0f, 0.0, shortName, longName, L"", &sets), intervals (std::move (i)), preferenceRank (rank)
{
}

VekChordDomain::VekChordDomain (VekDomainSet* set) : VekRealDomain (set)
{
    // The numbers in sets match the ids of VekChordFilterDomain's rows: triads {2, 5, 6, 9}, for
    // example, puts a chord under Triads, Up to triads, Up to sevenths and Triads (more).
    struct Row { int id; const wchar_t* shortName; const wchar_t* longName; std::vector<int> intervals; std::vector<int> sets; int rank; };
    const std::vector<int> upToDyads { 1, 4, 5, 6, 8 }, triads { 2, 5, 6, 9 }, sevenths { 3, 6 }, moreDyads { 8 }, moreTriads { 9 };
    // Rank orders chords when fitting by preference, and lower sorts first: four-note chords (102
    // to 119) win over triads (201 to 209), which win over dyads (301 to 316) and the unison
    // (400). So if both a major (201) and a minor (202) triad fit at a root, the major comes
    // first.
    const Row rows[] = {
        { 0, L"U", L"[1] Unison", { 0 }, { 4, 5, 6, 7 }, 400 },
        { 1, L"m2", L"[2] Minor 2nd", { 0, 1 }, { 1, 8 }, 316 },
        { majorSecondId, L"M2", L"[2] Major 2nd", { 0, 2 }, upToDyads, 310 },
        { 2, L"m3", L"[2] Minor 3rd", { 0, 3 }, upToDyads, 302 },
        { 3, L"M3", L"[2] Major 3rd", { 0, 4 }, upToDyads, 301 },
        { 4, L"P4", L"[2] Perfect 4th", { 0, 5 }, upToDyads, 304 },
        { 31, L"d5", L"[2] Diminished 5th", { 0, 6 }, moreDyads, 311 },
        { 5, L"P5", L"[2] Perfect 5th", { 0, 7 }, upToDyads, 303 },
        { 32, L"m6", L"[2] Minor 6th", { 0, 8 }, moreDyads, 312 },
        { 33, L"M6", L"[2] Major 6th", { 0, 9 }, moreDyads, 313 },
        { 34, L"_m7", L"[2] Minor 7th", { 0, 10 }, moreDyads, 314 },
        { 35, L"_M7", L"[2] Major 7th", { 0, 11 }, moreDyads, 315 },
        { 6, L"M", L"[3] Major", { 0, 4, 7 }, triads, 201 },
        { 7, L"m", L"[3] Minor", { 0, 3, 7 }, triads, 202 },
        { 8, L"dim", L"[3] Diminished", { 0, 3, 6 }, triads, 203 },
        { 9, L"aug", L"[3] Augmented", { 0, 4, 8 }, triads, 204 },
        { 10, L"b5", L"[3] Flat 5th", { 0, 4, 6 }, triads, 205 },
        { 11, L"sus2", L"[3] Sus 2nd", { 0, 2, 7 }, triads, 206 },
        { 12, L"sus4", L"[3] Sus 4th", { 0, 5, 7 }, triads, 207 },
        { 36, L"sus4#5", L"[3] Sus 4th sharp 5th", { 0, 5, 8 }, moreTriads, 208 },
        { 37, L"add4no5", L"[3] Add 4th no 5th", { 0, 3, 5 }, moreTriads, 209 },
        { 13, L"M7", L"[4] Major 7th", { 0, 4, 7, 11 }, sevenths, 102 },
        { 14, L"m7", L"[4] Minor 7th", { 0, 3, 7, 10 }, sevenths, 103 },
        { 15, L"7", L"[4] Dominant 7th", { 0, 4, 7, 10 }, sevenths, 104 },
        { 16, L"dim7", L"[4] Diminished 7th", { 0, 3, 6, 9 }, sevenths, 105 },
        { 17, L"m7b5", L"[4] Half-diminished 7th", { 0, 3, 6, 10 }, sevenths, 106 },
        { 18, L"aug7", L"[4] Augmented 7th", { 0, 4, 8, 10 }, sevenths, 107 },
        { 19, L"m/M7", L"[4] Minor Major 7th", { 0, 3, 7, 11 }, sevenths, 108 },
        { 20, L"M7#5", L"[4] Major 7th sharp 5th", { 0, 4, 8, 11 }, sevenths, 109 },
        { 21, L"M7sus4", L"[4] Major 7th sus 4th", { 0, 5, 7, 11 }, sevenths, 110 },
        { 22, L"m7#5", L"[4] Minor 7th sharp 5th", { 0, 3, 8, 10 }, sevenths, 111 },
        { 23, L"7b5", L"[4] Dominant 7th flat 5th", { 0, 4, 6, 10 }, sevenths, 112 },
        { 24, L"7add6", L"[4] Dominant 7th add 6th", { 0, 4, 9, 10 }, sevenths, 113 },
        { 25, L"7sus4", L"[4] Dominant 7th sus 4th", { 0, 5, 7, 10 }, sevenths, 114 },
        { 26, L"M6", L"[4] Major 6th", { 0, 4, 7, 9 }, sevenths, 115 },
        { 27, L"M6sus4", L"[4] Major 6th sus 4th", { 0, 5, 7, 9 }, sevenths, 116 },
        { 28, L"m6", L"[4] Minor 6th", { 0, 3, 7, 9 }, sevenths, 117 },
        { 29, L"Madd9", L"[4] Major add 9th", { 0, 2, 4, 7 }, sevenths, 118 },
        { 30, L"madd9", L"[4] Minor add 9th", { 0, 2, 3, 7 }, sevenths, 119 },
    };
    // Values are added in table order, so a chord's position comes from its row's place and not
    // from its id: majorSecondId (38) sits at position 2.
    for (const auto& row : rows)
        addValue (new VekChordValue (this, row.id, row.shortName, row.longName, row.intervals, row.sets, row.rank));

    // Ids are persisted in program state: keep them, number only positions and host values.
    initializeHostValues();
    initializeIndexes();
    // The default is the first row, the unison.
    setDefault (values.front());

    for (auto* v : values)
    {
        auto* chord = static_cast<VekChordValue*> (v);
        // For the major triad this reads "The chord [3] Major is defined by the intervals "
        // followed by {0, 4, 7} as intVectorToString renders it.
        chord->setToolTip (L"The chord " + chord->getLongDisplayValue() + L" is defined by the intervals " + intVectorToString (&chord->getIntervals()));
    }
}

std::wstring VekChordDomain::getToolTip() const
{
    return L"The chord is defined by the interval distances between notes in the chord in root position. "
           L"The first note of the chord -aka the root- is always at 0 if the chord is in root position. "
           L"The ASSIST parameter must be set to MANUAL for this parameter to be accessible";
}

// As with chords, ids are fixed per row and positions follow the table: Monads has id 7 but is at
// position 1.
VekChordFilterDomain::VekChordFilterDomain (VekDomainSet* set) : VekRealDomain (set)
{
    struct Row { int id; const wchar_t* shortName; const wchar_t* longName; const wchar_t* toolTip; };
    const Row rows[] = {
        { 0, L"All", L"All", L"" },
        { 7, L"Monads", L"Monads", L"Monads or single notes" },
        { 1, L"Dyads", L"Dyads", L"Dyads or 2-note intervals" },
        { 2, L"Triads", L"Triads", L"Triads or 3-note chords" },
        { 3, L"7ths", L"Sevenths", L"Sevenths or 4-note chords" },
        { 4, L"<=Dyads", L"Up to dyads", L"Dyads (2-note intervals) or smaller" },
        { 5, L"<=Triads", L"Up to triads", L"Triads (3-note chords) or smaller" },
        { 6, L"<=7ths", L"Up to sevenths", L"Sevenths (4-note chords) or smaller" },
        { 8, L"DyadsMor", L"Dyads (more)", L"More dyads or 2-note intervals" },
        { 9, L"TriadsMo", L"Triads (more)", L"More triads or 3-note intervals" },
    };
    for (const auto& row : rows)
        addValue (new VekValue (this, row.id, 0.0f, 0.0, row.shortName, row.longName, row.toolTip, nullptr, row.id));
    initializeHostValues();
    initializeIndexes();
    setDefault (values.front());
}

// Every voicing is built with id 0; the domain numbers them after adding them all.
VekVoicingValue::VekVoicingValue (VekDomain* owner, const std::wstring& shortName, const std::wstring& longName,
                                  std::vector<int> o, std::vector<int> r, bool hasResult)
    : VekValue (owner, 0, 0.0f, 0.0, shortName, longName, L""), octaves (std::move (o)), resultOctaves (std::move (r)), hasResultOctaves (hasResult)
{
}

// Octaves are added tone by tone in chord order, and result octaves are added to the sorted tones
// from the lowest up. Entries beyond the chord's size are ignored, so Spread's seven entries on a
// four-note chord {0, 4, 7, 10} give {-12, 4, 7, 22}.
VekVoicingDomain::VekVoicingDomain (VekDomainSet* set) : VekRealDomain (set)
{
    struct Row { const wchar_t* shortName; const wchar_t* longName; std::vector<int> octaves; std::vector<int> result; };
    const Row rows[] = {
        { L"Root", L"Root position (closed)", { 0 }, {} },
        { L"1st inv", L"1st inversion (closed)", { 12 }, {} },
        { L"2nd inv", L"2nd inversion (closed)", { 12, 12 }, {} },
        { L"3rd inv", L"3rd inversion (closed)", { 12, 12, 12 }, {} },
        { L"4th inv", L"4th inversion (closed)", { 12, 12, 12, 12 }, {} },
        { L"Open", L"Root position (open)", { 0, 12 }, {} },
        { L"1st open", L"1st inversion (open)", { 12 }, { 0, 12 } },
        { L"2nd open", L"2nd inversion (open)", { 12, 12 }, { 0, 12 } },
        { L"3rd open", L"3rd inversion (open)", { 12, 12, 12 }, { 0, 12 } },
        { L"4th open", L"4th inversion (open)", { 12, 12, 12, 12 }, { 0, 12 } },
        { L"Open2", L"Root position (open 2)", { 0, 0, 12 }, {} },
        { L"1st opn2", L"1st inversion (open 2)", { 12 }, { 0, 0, 12 } },
        { L"2nd opn2", L"2nd inversion (open 2)", { 12, 12 }, { 0, 0, 12 } },
        { L"3rd opn2", L"3rd inversion (open 2)", { 12, 12, 12 }, { 0, 0, 12 } },
        { L"4th opn2", L"4th inversion (open 2)", { 12, 12, 12, 12 }, { 0, 0, 12 } },
        { L"Open3", L"Root position (open 3)", { 0, 12, 0, 12 }, {} },
        { L"1st opn3", L"1st inversion (open 3)", { 12 }, { 0, 12, 0, 12 } },
        { L"2nd opn3", L"2nd inversion (open 3)", { 12, 12 }, { 0, 12, 0, 12 } },
        { L"3rd opn3", L"3rd inversion (open 3)", { 12, 12, 12 }, { 0, 12, 0, 12 } },
        { L"4th opn3", L"4th inversion (open 3)", { 12, 12, 12, 12 }, { 0, 12, 0, 12 } },
        { L"Root-12", L"Root -12", { -12 }, {} },
        { L"Root-24", L"Root -24", { -24 }, {} },
        { L"Spread", L"Spread", { -12, 0, 0, 12, 24, 24, 24 }, {} },
        { L"Spread+", L"Spread+", { -24, -12, 0, 12, 24 }, {} },
        { L"Spread++", L"Spread++", { -24, -12, 12, 24, 36 }, {} },
    };
    for (const auto& row : rows)
        addValue (new VekVoicingValue (this, row.shortName, row.longName, row.octaves, row.result, ! row.result.empty()));
    // Unlike the chord and filter domains, which keep their row ids, this domain calls
    // numberValues instead of initializeHostValues and initializeIndexes.
    numberValues();
    setDefault (values.front());

    for (auto* v : values)
    {
        auto* voicing = static_cast<VekVoicingValue*> (v);
        auto tip = L"The voicing " + voicing->getLongDisplayValue() + L" adds the following octaves to the chord: " + intVectorToString (voicing->getOctaves());
        // Only voicings with result octaves get the second part of the tooltip.
        if (voicing->getResultOctaves() != nullptr)
            tip += L", followed by adding following octaves to the result : " + intVectorToString (voicing->getResultOctaves());
        voicing->setToolTip (tip);
    }
}

std::wstring VekVoicingDomain::getToolTip() const
{
    return L"Voicing adds one or more octaves to one or more notes of the chord. This allows you to spread the chord "
           L"more across the keyboard, making it sound more open. Inversions are a special case of voicing";
}

// The seven rows must stay in the order of the Position enum (ChordAnywhere = 0 through FitRandom
// = 6), because getAssist indexes by that enum.
VekChordAssistDomain::VekChordAssistDomain (VekDomainSet* set) : VekRealDomain (set)
{
    addPlainValues ({
        { L"Ch Anywh", L"Play chord anywhere", L"Plays the currently selected chord in any cell, even for cells not in the current scale/key" },
        { L"Ch Root", L"Play chord if root in key", L"Plays the currently selected chord if the root is in any cell that is part of the scale/key" },
        { L"Ch Full", L"Play chord if fully in key", L"Plays the currently selected chord if it fully fits in the current scale/key." },
        { L"Fit Comp", L"Fit most compact shape", L"Selects chord that has most compact size starting at current root cell in current space. Disables manual use of the CHORD parameter." },
        { L"Fit Best", L"Fit chord to scale (best)", L"Selects chord starting at current root cell and that is best fit for the currently selected scale/key. Disables manual use of the CHORD parameter." },
        { L"Fit Cycl", L"Fit chord to scale (cycle)", L"Cycle through all chords starting at current root cell and that fit the currently selected scale/key. Disables manual use of the CHORD parameter." },
        { L"Fit Rand", L"Fit chord to scale (rand)", L"Randomly select from all chords starting at current root cell and that fit the currently selected scale/key. Disables manual use of the CHORD parameter." },
    });
    // assists is a copy of the value pointers, so getAssist (FitBest) returns the fifth row, "Fit
    // Best".
    assists = values;
    // The default is position 1, "Play chord if root in key".
    setDefault (values[ChordIfRootInKey]);
}

std::wstring VekChordAssistDomain::getToolTip() const
{
    return L"Assists with picking a chord which fits the current space, with the root note being given by the currently selected cell in the space";
}

// A null or short octaves list adds 0 to the tones it does not cover. A null or empty
// resultOctaves leaves the tones in chord order, unsorted.
void vekAddVoicingsToChord (const std::vector<int>& chord, const std::vector<int>* octaves,
                            const std::vector<int>* resultOctaves, std::vector<int>& out)
{
    // out is cleared before chord is read, so out must be a different vector from chord.
    out.clear();
    for (size_t i = 0; i < chord.size(); ++i)
        out.push_back (chord[i] + (octaves != nullptr && i < octaves->size() ? (*octaves)[i] : 0));

    if (resultOctaves == nullptr || resultOctaves->empty())
        return;
    // Sorting makes index 0 the lowest tone. The result is not sorted again: 1st open ({12}, then
    // {0, 12}) on {0, 4, 7} gives {12, 4, 7}, sorted {4, 7, 12}, then {4, 19, 12}.
    std::sort (out.begin(), out.end());
    for (size_t j = 0; j < out.size() && j < resultOctaves->size(); ++j)
        out[j] += (*resultOctaves)[j];
}
