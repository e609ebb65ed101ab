/*
 * Builds two flat tables indexed by scale id, key id and pitch class. One marks which pitch
 * classes each scale holds in each key. The other holds each such pitch class's spelling as a
 * place on the line of fifths. initializeLookupTables must run before any table lookup; until
 * then, or after null domains, lookups answer false or an empty name. The degree functions are
 * static and work from the scale's intervals directly.
 */
#include "VekNoteInfo.h"
#include "base/VekSharedRegistry.h"
#include <cmath>
#include <cstdlib>

const wchar_t* const VekNoteInfo::chromaticNoteNames_[12] = { L"C", L"C#", L"D", L"D#", L"E", L"F", L"F#", L"G", L"G#", L"A", L"A#", L"B" };

// Neighbouring entries lie a perfect fifth apart, so the distance between two indices measures how
// far apart two spellings are: C is at 15, D at 17, F# at 21 and Gb at 9.
const wchar_t* const VekNoteInfo::lineOfFifths_[35] = {
    L"Fbb", L"Cbb", L"Gbb", L"Dbb", L"Abb", L"Ebb", L"Bbb", L"Fb", L"Cb", L"Gb", L"Db", L"Ab", L"Eb", L"Bb",
    L"F", L"C", L"G", L"D", L"A", L"E", L"B",
    L"F#", L"C#", L"G#", L"D#", L"A#", L"E#", L"B#", L"F##", L"C##", L"G##", L"D##", L"A##", L"E##", L"B##"
};

// Up to three spellings a pitch class may take; empty entries are skipped by the spelling.
const wchar_t* const VekNoteInfo::nonChromaticNoteNameCandidates_[12][3] = {
    { L"C", L"B#", L"" }, { L"C#", L"Db", L"B##" }, { L"D", L"C##", L"" }, { L"D#", L"Eb", L"" },
    { L"E", L"D##", L"Fb" }, { L"F", L"E#", L"" }, { L"F#", L"E##", L"Gb" }, { L"G", L"F##", L"" },
    { L"G#", L"Ab", L"" }, { L"A", L"G##", L"" }, { L"A#", L"Bb", L"" }, { L"B", L"A##", L"Cb" }
};

// C is repeated at the end so that getSuccessor of B answers C without wrapping.
const wchar_t VekNoteInfo::majorNoteNames_[8] = { L'C', L'D', L'E', L'F', L'G', L'A', L'B', L'C' };
const wchar_t* const VekNoteInfo::scaleDegreeNames_[12] = { L"I", L"II", L"III", L"IV", L"V", L"VI", L"VII", L"VIII", L"IX", L"X", L"XI", L"XII" };
const bool VekNoteInfo::blackKeys_[12] = { false, true, false, true, false, false, true, false, true, false, true, false };

namespace
{
    bool isPitchClass (int pc) { return pc >= 0 && pc < 12; }
}

namespace
{
    bool isNote (int note) { return note >= 0 && note <= 127; }
}

// False for notes outside 0..127, which also keeps the pitch class a valid index.
bool VekNoteInfo::getIsBlackKey (int note)
{
    return isNote (note) && blackKeys_[getPitchClass (note)];
}

// With 18 keys, scale 1, key 3 and pitch class 6 give (1 * 18 + 3) * 12 + 6 = 258. Before the
// tables are built both counts are 0, so every id is rejected.
int VekNoteInfo::tableIndex (const VekScaleValue* scale, const VekKeyValue* key, int pitchClass) const
{
    if (scale == nullptr || key == nullptr || ! isPitchClass (pitchClass))
        return -1;
    const int s = scale->getId(), k = key->getId();
    if (s < 0 || s >= numScales || k < 0 || k >= numKeys)
        return -1;
    return (s * numKeys + k) * 12 + pitchClass;
}

bool VekNoteInfo::isInScaleKey (int note, const VekScaleValue* scale, const VekKeyValue* key) const
{
    if (! isNote (note))
        return false;
    const int index = tableIndex (scale, key, getPitchClass (note));
    return index >= 0 && scaleKeyTable[(size_t) index];
}

// Without a scale or key the pitch class counts up from 1 chromatically. Otherwise the answer is
// the 1-based position of the interval that lands on it, or 0 when none does. In D major (key
// pitch class 2), pitch class 6 matches interval 4 at position 2, giving degree 3.
int VekNoteInfo::getScaleDegreeFromPitchClass (int pitchClass, const VekScaleValue* scale, const VekKeyValue* key)
{
    if (scale == nullptr || key == nullptr)
        return pitchClass + 1;
    const auto& intervals = scale->getIntervals();
    for (size_t i = 0; i < intervals.size(); ++i)
        if ((key->getPitchClass() + intervals[i]) % 12 == pitchClass)
            return (int) i + 1;
    return 0;
}

int VekNoteInfo::getScaleDegree (int note, const VekScaleValue* scale, const VekKeyValue* key)
{
    if (! isNote (note))
        return 0;
    return getScaleDegreeFromPitchClass (getPitchClass (note), scale, key);
}

std::wstring VekNoteInfo::getScaleDegreeNameFromPitchClass (int pitchClass, const VekScaleValue* scale, const VekKeyValue* key)
{
    const int degree = getScaleDegreeFromPitchClass (pitchClass, scale, key);
    return degree >= 1 && degree <= 12 ? scaleDegreeNames_[degree - 1] : L"";
}

std::wstring VekNoteInfo::getScaleDegreeName (int note, const VekScaleValue* scale, const VekKeyValue* key)
{
    if (! isNote (note))
        return {};
    return getScaleDegreeNameFromPitchClass (getPitchClass (note), scale, key);
}

std::wstring VekNoteInfo::getPitchClassName (int pitchClass, const VekScaleValue* scale, const VekKeyValue* key) const
{
    // getPitchClass reduces a note number to its pitch class, so a note may be passed here too.
    // The name is empty when the scale or key is unknown or the pitch class lies outside the
    // scale.
    const int index = tableIndex (scale, key, getPitchClass (pitchClass));
    const int name = index >= 0 ? noteNameTable[(size_t) index] : -1;
    return name >= 0 ? lineOfFifths_[name] : std::wstring();
}

std::wstring VekNoteInfo::getNoteName (int note, const VekScaleValue* scale, const VekKeyValue* key, bool withOctave) const
{
    if (note < 0 || note > 127)
        return {};
    auto name = getPitchClassName (note, scale, key);
    if (! name.empty() && withOctave)
        name += std::to_wstring (note / 12 - 1);
    return name;
}

// n = 12 gives ceil(3.58) + 1 = 5; n = 18 gives 6.
int VekNoteInfo::calcNumberOfBitsFor (int n)
{
    return (int) std::ceil (std::log2 ((double) n)) + 1;
}

int VekNoteInfo::findInLineOfFifths (const std::wstring& name)
{
    if (name.empty())
        return -1;
    for (int i = 0; i < lineOfFifthsSize_; ++i)
        if (lineOfFifths_[i][0] == name[0] && name == lineOfFifths_[i]) // the letter first: most differ there
            return i;
    return -1;
}

// Only lowercase b counts as flat, so a lone B is natural. Bb gives -1 and Bbb gives -2; a
// three-character name counts as a double accidental.
int VekNoteInfo::getAccidental (const std::wstring& name)
{
    if (name.find (L'b') != std::wstring::npos)
        return name.size() == 3 ? -2 : -1;
    if (name.find (L'#') != std::wstring::npos)
        return name.size() == 3 ? 2 : 1;
    return 0;
}

wchar_t VekNoteInfo::getSuccessor (wchar_t letter)
{
    for (int i = 0; i < 7; ++i)
        if (majorNoteNames_[i] == letter)
            return majorNoteNames_[i + 1];
    return 0;
}

// The registry key is always 0, so whichever call makes the tables decides which domains they are
// built from.
std::shared_ptr<const VekNoteInfo> VekNoteInfo::share (const VekScaleDomain* scales, const VekKeyDomain* keys)
{
    static VekSharedRegistry<int, const VekNoteInfo> registry;
    return registry.share (0, [&]
    {
        auto* info = new VekNoteInfo();
        info->initializeLookupTables (scales, keys);
        return info;
    });
}

void VekNoteInfo::initializeLookupTables (const VekScaleDomain* scales, const VekKeyDomain* keys)
{
    // Null domains leave both counts at 0, so every later lookup answers false or empty.
    if (scales == nullptr || keys == nullptr)
        return;
    // The counts are set before generation because tableIndex checks each id against them.
    numScales = (int) scales->getValues().size();
    numKeys = (int) keys->getValues().size();
    pitchClassBits = calcNumberOfBitsFor (12);
    keyBits = calcNumberOfBitsFor (numKeys);
    scaleBits = calcNumberOfBitsFor (numScales);
    generateScaleKeyLookupTable (scales, keys);
    generateNoteNameLookupTable (scales, keys);
}

void VekNoteInfo::generateScaleKeyLookupTable (const VekScaleDomain* scales, const VekKeyDomain* keys)
{
    // Every entry starts false, and each interval added to the key's pitch class marks one entry
    // true. Key D with Major marks 2, 4, 6, 7, 9, 11 and 1.
    scaleKeyTable.assign ((size_t) (numScales * numKeys * 12), false);
    for (auto* s : scales->getValues())
        for (auto* k : keys->getValues())
        {
            auto* scale = static_cast<const VekScaleValue*> (s);
            auto* key = static_cast<const VekKeyValue*> (k);
            for (int interval : scale->getIntervals())
                scaleKeyTable[(size_t) tableIndex (scale, key, (key->getPitchClass() + interval) % 12)] = true;
        }
}

void VekNoteInfo::generateNoteNameLookupTable (const VekScaleDomain* scales, const VekKeyDomain* keys)
{
    // Starts at -1 so that pitch classes outside the scale have no name.
    noteNameTable.assign ((size_t) (numScales * numKeys * 12), (signed char) -1);
    for (auto* s : scales->getValues())
        for (auto* k : keys->getValues())
            spellScaleInKey (static_cast<const VekScaleValue*> (s), static_cast<const VekKeyValue*> (k));
}

// Every name a spelling can give has its place on the line of fifths: the table keeps the place.
void VekNoteInfo::setName (const VekScaleValue* scale, const VekKeyValue* key, int pitchClass, const std::wstring& name)
{
    // An empty name, left when every candidate was excluded, is stored as -1.
    const int position = findInLineOfFifths (name);
    jassert (position >= 0 || name.empty());
    noteNameTable[(size_t) tableIndex (scale, key, pitchClass)] = (signed char) position;
}

// Walks the scale from the key upwards. In seven-tone scales each degree strongly prefers the
// next letter; otherwise (and among equals) the name nearest to the previous one on the line of
// fifths wins. Sharp keys never use flats and flat keys never use sharps.
void VekNoteInfo::spellScaleInKey (const VekScaleValue* scale, const VekKeyValue* key)
{
    const auto& intervals = scale->getIntervals();
    const int keyPitchClass = key->getPitchClass();

    // Twelve-tone scales skip the letter walk and take the sharp names.
    if (intervals.size() == 12)
    {
        for (int c = 0; c < 12; ++c)
        {
            const int pc = (keyPitchClass + c) % 12;
            setName (scale, key, pc, chromaticNoteNames_[pc]);
        }
        return;
    }

    // The key's own name is rebuilt from its natural letter and accidental: Db is D plus b.
    std::wstring keyName = chromaticNoteNames_[key->getNaturalPitchClass()];
    if (key->getAccidental() == -1)
        keyName += L"b";
    else if (key->getAccidental() == 1)
        keyName += L"#";

    std::wstring previousName;
    int previousPosition = 0;
    for (int interval : intervals)
    {
        // Interval 0 names the key, which becomes the reference for the next degree.
        if (interval == 0)
        {
            setName (scale, key, keyPitchClass, keyName);
            previousName = keyName;
            previousPosition = findInLineOfFifths (keyName);
            continue;
        }

        const int pc = (interval + keyPitchClass) % 12;
        std::wstring best;
        int bestScore = 1000000, bestPosition = -1;
        for (const wchar_t* candidate : nonChromaticNoteNameCandidates_[pc])
        {
            const std::wstring name = candidate;
            if (name.empty())
                continue;
            const int accidental = getAccidental (name);
            // A natural key allows both flats and sharps.
            if ((key->getAccidental() == 1 && accidental < 0) || (key->getAccidental() == -1 && accidental > 0))
                continue;
            const int position = findInLineOfFifths (name);
            // In D major, the degree after E prefers F. F# scores 1 * |21 - 19| = 2, Gb scores 100
            // * |9 - 19| = 1000 and E## scores 100 * |33 - 19| = 1400, so F# wins. Scales of other
            // sizes never count a wrong letter.
            const bool wrongLetter = ! previousName.empty() && intervals.size() == 7 && name[0] != getSuccessor (previousName[0]);
            const int score = (wrongLetter ? 100 : 1) * std::abs (position - previousPosition);
            // The strict comparison keeps the earlier candidate on a tie.
            if (score < bestScore)
            {
                best = name;
                bestScore = score;
                bestPosition = position;
            }
        }
        setName (scale, key, pc, best);
        // The choice becomes the reference for the next degree, so spellings chain along the
        // scale.
        previousName = best;
        previousPosition = bestPosition;
    }
}
