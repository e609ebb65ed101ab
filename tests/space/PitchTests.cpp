/*
 * Checks VekNoteInfo against the fixture's scale and key domains, starting with the domains' sizes
 * and texts and how each scale's tones are spelled in a key. It also checks that no pitch class
 * name holds a double flat and that names are empty exactly for tones outside the scale. Further
 * tests cover the note-name, degree and accidental queries, and the neutral answers for notes
 * outside 0 to 127, for a null scale or key, and for an instance whose lookup tables were never
 * initialised. The spell helper turns one scale and key into the space-separated string the cases
 * compare against.
 */
#include "SpaceFixture.h"
#include "base/VekUtilities.h"

using Pitch = SpaceDomainsTest;

namespace
{
    // Walks the scale's intervals from the key's pitch class, wrapping with % 12. For Fb (pitch
    // class 4) in Major, the last interval 11 gives 15 % 12 = 3, which is named Eb.
    std::wstring spell (const VekNoteInfo& info, VekScaleValue* scale, VekKeyValue* key)
    {
        // A separator goes only between names, so the string has no leading or trailing space.
        std::wstring names;
        for (int interval : scale->getIntervals())
            names += (names.empty() ? L"" : L" ") + info.getPitchClassName ((key->getPitchClass() + interval) % 12, scale, key);
        return names;
    }
}

TEST_F (Pitch, ScalesAndKeysAreDomainsWithTheirTexts)
{
    auto* scales = domains->getScaleDomain();
    auto* keys = domains->getKeyDomain();
    ASSERT_EQ (scales->getValues().size(), 21u);
    ASSERT_EQ (keys->getValues().size(), 18u);
    EXPECT_EQ (scales->getName(), L"Scale");
    EXPECT_EQ (scales->getToolTip(), L"A scale defines a subset of the 12 tones and their relative intervals");
    EXPECT_EQ (keys->getName(), L"Key");
    EXPECT_EQ (keys->getToolTip(), L"The key defines the first tone at which a scale will start");
    EXPECT_EQ (scales->getDefault()->getLongDisplayValue(), L"Chromatic");
    EXPECT_EQ (scales->getMajorScale()->getToolTip(), L"The Major (Ionian) scale consists of the intervals [0 2 4 5 7 9 11]");
    EXPECT_EQ (scales->getValues()[16]->getLongDisplayValue(), L"Major & Minor");
    // The last scale's id equals its position, 20.
    EXPECT_EQ (scales->getValues()[20]->getId(), 20);
    EXPECT_EQ (keys->getCKey()->getDisplayValue(), L"C");
    EXPECT_EQ (key (L"Fb")->getToolTip(), L"The key of Fb starts at pitch class 4");
    EXPECT_EQ (key (L"Db")->getPitchClass(), 1);
    EXPECT_EQ (key (L"Bb")->getPitchClass(), 10);
    // Short display values stay at most 8 characters. The scale() helper looks scales up by these
    // values, as in "Harm Min" or "Blues He".
    for (auto* v : scales->getValues())
        EXPECT_LE (v->getDisplayValue().size(), 8u);
}

TEST_F (Pitch, NotesAreSpelledForTheirScaleAndKey)
{
    struct Case { const wchar_t* scale; const wchar_t* key; const wchar_t* names; };
    // Double sharps appear where a key needs them, as D# Major has F## and C##. Flat keys never
    // use double flats: Fb Major writes A for its fourth tone, and Db Minor writes A and B.
    const Case cases[] = {
        { L"Major", L"D", L"D E F# G A B C#" },
        { L"Major", L"F", L"F G A Bb C D E" },
        { L"Major", L"Gb", L"Gb Ab Bb Cb Db Eb F" },
        { L"Major", L"D#", L"D# E# F## G# A# B# C##" },
        { L"Major", L"C#", L"C# D# E# F# G# A# B#" },
        { L"Major", L"Fb", L"Fb Gb Ab A B Db Eb" },
        { L"Minor", L"Eb", L"Eb F Gb Ab Bb Cb Db" },
        { L"Minor", L"Db", L"Db Eb Fb Gb Ab A B" },
        { L"Harm Min", L"C", L"C D Eb F G Ab B" },
        { L"Locrian", L"B", L"B C D E F G A" },
        { L"Whole", L"C", L"C D E F# G# A#" },
        { L"Whole", L"Ab", L"Ab Bb C D E Gb" },
        { L"Whole", L"A#", L"A# B# C## D## E## G#" },
        { L"Maj Pent", L"Eb", L"Eb F G Bb C" },
        { L"Blues He", L"C", L"C Eb F Gb G Bb" },
        { L"Hindu", L"C", L"C Db E F G Ab Bb" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + " in " + juce::String (c.key));
        EXPECT_EQ (spell (*noteInfo, scale (c.scale), key (c.key)), c.names);
    }

    // In the chromatic scale with key Bb, pitch classes 10 and 1 come out sharp, as A# and C#.
    EXPECT_EQ (noteInfo->getPitchClassName (10, scale (L"Chroma"), key (L"Bb")), L"A#");
    EXPECT_EQ (noteInfo->getPitchClassName (1, scale (L"Chroma"), key (L"Bb")), L"C#");
}

TEST_F (Pitch, NoNameEverUsesADoubleFlatAndEveryScaleToneHasAName)
{
    // Every scale is checked against every key for all 12 pitch classes, which is 21 × 18 × 12 =
    // 4536 names.
    for (auto* s : domains->getScaleDomain()->getValues())
        for (auto* k : domains->getKeyDomain()->getValues())
        {
            auto* sv = static_cast<VekScaleValue*> (s);
            auto* kv = static_cast<VekKeyValue*> (k);
            for (int pc = 0; pc < 12; ++pc)
            {
                const auto name = noteInfo->getPitchClassName (pc, sv, kv);
                // The search is case-sensitive, so a name such as Bb, with one upper and one lower
                // b, does not match; only a double flat would.
                EXPECT_EQ (name.find (L"bb"), std::wstring::npos) << juce::String (name.c_str());
                // An empty name and being outside the scale must coincide, so every in-scale tone
                // has a name and no out-of-scale tone has one.
                EXPECT_EQ (name.empty(), ! noteInfo->isInScaleKey (pc, sv, kv))
                    << juce::String (s->getDisplayValue().c_str()) << " " << juce::String (k->getDisplayValue().c_str()) << " pc " << pc;
            }
        }
}

TEST_F (Pitch, QueriesAnswerMembershipDegreesAndNames)
{
    auto* major = scale (L"Major");
    auto* c = key (L"C");
    // Both octave numbers fit note / 12 - 1: 60 / 12 - 1 = 4 and 21 / 12 - 1 = 0.
    EXPECT_EQ (noteInfo->getNoteName (60, major, c, true), L"C4");
    EXPECT_EQ (noteInfo->getNoteName (21, scale (L"Chroma"), c, true), L"A0");
    EXPECT_EQ (noteInfo->getNoteName (60, major, c, false), L"C");
    // A note outside the scale gets no name, with or without the octave.
    EXPECT_EQ (noteInfo->getNoteName (61, major, c, true), L"");
    EXPECT_EQ (noteInfo->getNoteName (61, major, c, false), L"");
    // Degrees count from 1, so E (64) is the third tone of C Major and shows as III. An
    // out-of-scale note gets 0 and an empty name.
    EXPECT_EQ (VekNoteInfo::getScaleDegree (64, major, c), 3);
    EXPECT_EQ (VekNoteInfo::getScaleDegreeName (64, major, c), L"III");
    EXPECT_EQ (VekNoteInfo::getScaleDegree (61, major, c), 0);
    EXPECT_EQ (VekNoteInfo::getScaleDegreeName (61, major, c), L"");
    // With no scale, 61 still gets degree 2, which is its pitch class 1 plus one.
    EXPECT_EQ (VekNoteInfo::getScaleDegree (61, nullptr, c), 2);
    EXPECT_TRUE (noteInfo->isInScaleKey (61, major, key (L"Db")));
    EXPECT_FALSE (noteInfo->isInScaleKey (61, major, c));
    // 70 has pitch class 10, a black key; 72 has pitch class 0, a white key.
    EXPECT_TRUE (VekNoteInfo::getIsBlackKey (70));
    EXPECT_FALSE (VekNoteInfo::getIsBlackKey (72));
    // The letter after B wraps to C. A character that is not a note letter gives 0.
    EXPECT_EQ (VekNoteInfo::getSuccessor (L'B'), L'C');
    EXPECT_EQ (VekNoteInfo::getSuccessor (L'x'), 0);
    EXPECT_EQ (VekNoteInfo::getAccidental (L"F##"), 2);
    EXPECT_EQ (VekNoteInfo::getAccidental (L"Eb"), -1);
    EXPECT_EQ (VekNoteInfo::findInLineOfFifths (L"C"), 15);
    // For both 12 and 18 the answer is one more than log2 rounded up, which would be 4 and 5.
    EXPECT_EQ (VekNoteInfo::calcNumberOfBitsFor (12), 5);
    EXPECT_EQ (VekNoteInfo::calcNumberOfBitsFor (18), 6);
}

TEST_F (Pitch, BadQueriesGiveNeutralAnswers)
{
    auto* major = scale (L"Major");
    auto* c = key (L"C");
    // INT_MIN is written as -2147483647 - 1 because 2147483648 is not an int literal. The list
    // covers notes below 0, notes just above 127, and both ends of int.
    for (int note : { -1, -12, 128, 132, -2147483647 - 1, 2147483647 })
    {
        SCOPED_TRACE (note);
        EXPECT_EQ (noteInfo->getNoteName (note, major, c, true), L"");
        EXPECT_FALSE (noteInfo->isInScaleKey (note, major, c));
        EXPECT_FALSE (VekNoteInfo::getIsBlackKey (note));
        EXPECT_EQ (VekNoteInfo::getScaleDegree (note, major, c), 0);
        EXPECT_EQ (VekNoteInfo::getScaleDegreeName (note, major, c), L"");
    }
    EXPECT_FALSE (noteInfo->isInScaleKey (60, major, nullptr));
    EXPECT_FALSE (noteInfo->isInScaleKey (60, nullptr, c));
    EXPECT_EQ (noteInfo->getPitchClassName (0, nullptr, c), L"");
    // A negative pitch class gets no name.
    EXPECT_EQ (noteInfo->getPitchClassName (-5, major, c), L"");

    // Without its tables the instance answers with false and an empty name, not with a note.
    VekNoteInfo empty; // never initialised
    EXPECT_FALSE (empty.isInScaleKey (60, major, c));
    EXPECT_EQ (empty.getNoteName (60, major, c, true), L"");
}
