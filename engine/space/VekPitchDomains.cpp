/*
 * Builds the fixed lists of scales and keys the user picks from, giving each value a tooltip made
 * from its own data. Scales carry intervals above the key. Keys carry a natural letter's pitch
 * class and an accidental, from which the sounding pitch class follows.
 */
#include "VekPitchDomains.h"
#include "base/VekUtilities.h"

VekScaleValue::VekScaleValue (VekDomain* owner, const std::wstring& shortName, const std::wstring& longName, std::vector<int> i)
    : VekValue (owner, 0, 0.0f, 0.0, shortName, longName, L""), intervals (std::move (i))
{
}

// Row order is value order. The chromatic scale comes first and is the default, and getMajorScale
// reads position 1, so Major must stay second. Every row starts at interval 0, where VekNoteInfo
// names the key itself, and only the chromatic row has 12 intervals.
VekScaleDomain::VekScaleDomain (VekDomainSet* set) : VekRealDomain (set)
{
    struct Row { const wchar_t* shortName; const wchar_t* longName; std::vector<int> intervals; };
    const Row rows[] = {
        { L"Chroma", L"Chromatic", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
        { L"Major", L"Major (Ionian)", { 0, 2, 4, 5, 7, 9, 11 } },
        { L"Dorian", L"Dorian", { 0, 2, 3, 5, 7, 9, 10 } },
        { L"Phrygian", L"Phrygian", { 0, 1, 3, 5, 7, 8, 10 } },
        { L"Lydian", L"Lydian", { 0, 2, 4, 6, 7, 9, 11 } },
        { L"Mixolydn", L"Mixolydian", { 0, 2, 4, 5, 7, 9, 10 } },
        { L"Minor", L"Minor (Aeolian)", { 0, 2, 3, 5, 7, 8, 10 } },
        { L"Locrian", L"Locrian", { 0, 1, 3, 5, 6, 8, 10 } },
        { L"Whole", L"Whole tones", { 0, 2, 4, 6, 8, 10 } },
        { L"Harm Min", L"Harmonic Minor", { 0, 2, 3, 5, 7, 8, 11 } },
        { L"Mel Min", L"Melodic Minor", { 0, 2, 3, 5, 7, 9, 11 } },
        { L"Maj Pent", L"Major Pentatonic", { 0, 2, 4, 7, 9 } },
        { L"Min Pent", L"Minor Pentatonic", { 0, 3, 5, 7, 10 } },
        { L"Blues He", L"Blues Hexatonic", { 0, 3, 5, 6, 7, 10 } },
        { L"Maj&Dor", L"Major & Dorian", { 0, 2, 5, 7, 9 } },
        { L"Maj&HMi", L"Major & Harm.Minor", { 0, 2, 5, 7, 11 } },
        { L"Maj&Min", L"Major & Minor", { 0, 2, 5, 7 } },
        { L"Lyd b7", L"Lydian Flat-7", { 0, 2, 4, 6, 7, 9, 10 } },
        { L"Persian", L"Persian", { 0, 1, 4, 5, 6, 8, 11 } },
        { L"Persia2", L"Persian 2", { 0, 1, 4, 5, 7, 8, 11 } },
        { L"Hindu", L"Hindu", { 0, 1, 4, 5, 7, 8, 10 } },
    };
    for (const auto& row : rows)
        addValue (new VekScaleValue (this, row.shortName, row.longName, row.intervals));
    numberValues();
    setDefault (values.front());

    for (auto* v : values)
    {
        auto* scale = static_cast<VekScaleValue*> (v);
        scale->setToolTip (L"The " + scale->getLongDisplayValue() + L" scale consists of the intervals " + intVectorToString (&scale->getIntervals()));
    }
}

VekKeyValue::VekKeyValue (VekDomain* owner, const std::wstring& name, int natural, int acc)
    : VekValue (owner, 0, 0.0f, 0.0, name, name, L""), naturalPitchClass (natural), accidental (acc)
{
}

// The natural is the letter's own pitch class, so Fb gives 5 - 1 = 4 (the pitch class of E) and Db
// gives 2 - 1 = 1 (that of C#). Enharmonic keys stay separate values so spelling can follow the
// accidental. C must stay first for getCKey and the default.
VekKeyDomain::VekKeyDomain (VekDomainSet* set) : VekRealDomain (set)
{
    struct Row { const wchar_t* name; int natural; int accidental; };
    const Row rows[] = {
        { L"C", 0, 0 }, { L"C#", 0, 1 }, { L"Db", 2, -1 }, { L"D", 2, 0 }, { L"D#", 2, 1 }, { L"Eb", 4, -1 },
        { L"E", 4, 0 }, { L"Fb", 5, -1 }, { L"F", 5, 0 }, { L"F#", 5, 1 }, { L"Gb", 7, -1 }, { L"G", 7, 0 },
        { L"G#", 7, 1 }, { L"Ab", 9, -1 }, { L"A", 9, 0 }, { L"A#", 9, 1 }, { L"Bb", 11, -1 }, { L"B", 11, 0 },
    };
    for (const auto& row : rows)
        addValue (new VekKeyValue (this, row.name, row.natural, row.accidental));
    numberValues();
    setDefault (values.front());

    for (auto* v : values)
    {
        auto* key = static_cast<VekKeyValue*> (v);
        key->setToolTip (L"The key of " + key->getLongDisplayValue() + L" starts at pitch class " + std::to_wstring (key->getPitchClass()));
    }
}
