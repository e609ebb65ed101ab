#pragma once
// Answers every pitch question: is a note in the scale and key, what is its degree, what is it
// called. Names are spelled per scale and key (F# rather than Gb in D major), precomputed once
// into tables so that every answer on the audio thread is a lookup.

#include "VekPitchDomains.h"
#include <memory>
#include <string>
#include <vector>

class VekNoteInfo
{
public:
    VekNoteInfo() = default;

    static int getPitchClass (int note) { return note % 12; }
    static int getOctave (int note) { return note / 12; }
    static bool getIsBlackKey (int note);

    bool isInScaleKey (int note, const VekScaleValue* scale, const VekKeyValue* key) const;
    static int getScaleDegreeFromPitchClass (int pitchClass, const VekScaleValue* scale, const VekKeyValue* key);
    static int getScaleDegree (int note, const VekScaleValue* scale, const VekKeyValue* key);
    static std::wstring getScaleDegreeNameFromPitchClass (int pitchClass, const VekScaleValue* scale, const VekKeyValue* key);
    static std::wstring getScaleDegreeName (int note, const VekScaleValue* scale, const VekKeyValue* key);
    std::wstring getPitchClassName (int pitchClass, const VekScaleValue* scale, const VekKeyValue* key) const;
    std::wstring getNoteName (int note, const VekScaleValue* scale, const VekKeyValue* key, bool withOctave) const;

    void initializeLookupTables (const VekScaleDomain* scales, const VekKeyDomain* keys);
    /** Tables for the built-in scales and keys, made once and shared by every instance of the
        process while any holds them (the scales' intervals and the keys never change). */
    static std::shared_ptr<const VekNoteInfo> share (const VekScaleDomain* scales, const VekKeyDomain* keys);

    static int calcNumberOfBitsFor (int n);
    static int findInLineOfFifths (const std::wstring& name);
    static int getAccidental (const std::wstring& name);
    static wchar_t getSuccessor (wchar_t letter);

    static const wchar_t* const chromaticNoteNames_[12];
    static const wchar_t* const lineOfFifths_[35];
    static constexpr int lineOfFifthsSize_ = 35;
    static const wchar_t* const nonChromaticNoteNameCandidates_[12][3];
    static const wchar_t majorNoteNames_[8];
    static const wchar_t* const scaleDegreeNames_[12];
    static const bool blackKeys_[12];

private:
    void generateScaleKeyLookupTable (const VekScaleDomain* scales, const VekKeyDomain* keys);
    void generateNoteNameLookupTable (const VekScaleDomain* scales, const VekKeyDomain* keys);
    /** Table position of (scale id, key id, pitch class), or -1 when any part is out of range. */
    int tableIndex (const VekScaleValue* scale, const VekKeyValue* key, int pitchClass) const;
    void spellScaleInKey (const VekScaleValue* scale, const VekKeyValue* key);
    void setName (const VekScaleValue* scale, const VekKeyValue* key, int pitchClass, const std::wstring& name);

    // One entry per (scale, key, pitch class): scale-major, then key, then pitch class.
    std::vector<bool> scaleKeyTable;
    std::vector<signed char> noteNameTable; // a place on the line of fifths, -1 for no name
    int pitchClassBits = 0, keyBits = 0, scaleBits = 0;
    int numScales = 0, numKeys = 0;
};
