// Naming the notes a player holds: the chord their pitch classes form, its root and bass.
#include "PlayingFixture.h"

// Held note sets and the chord view's texts for them, in C major ("EDU-C Major Scale").
TEST (ChordNaming, HeldNotesAreNamedAsTheChordViewNamesChords)
{
    struct Case { std::vector<int> notes; const wchar_t* root; const wchar_t* chord; };
    const Case cases[] = {
        { { 60, 64, 67 }, L"C", L"M" },                 // root position
        { { 52, 55, 60 }, L"C", L"M/E" },               // E3 G3 C4: first inversion
        { { 55, 60, 64 }, L"C", L"M/G" },               // second inversion
        { { 48, 60, 64, 67, 72, 76 }, L"C", L"M" },     // doublings across octaves
        { { 57, 60, 64 }, L"A", L"m" },
        { { 60, 63, 66 }, L"C", L"dim" },
        { { 64, 68, 72 }, L"E", L"aug" },               // symmetric: the bass is the root
        { { 60, 62, 67 }, L"C", L"sus2" },              // C D G on C...
        { { 55, 60, 62 }, L"G", L"sus4" },              // ...and on G: the bass decides
        { { 60, 67 }, L"C", L"P5" },                    // intervals
        { { 67, 72 }, L"G", L"P4" },
        { { 60, 70 }, L"C", L"_m7" },
        { { 60, 64, 67, 70 }, L"C", L"7" },             // four-note chords
        { { 57, 60, 64, 67 }, L"A", L"m7" },            // A C E G on A...
        { { 60, 64, 67, 69 }, L"C", L"M6" },            // ...on C...
        { { 64, 67, 69, 72 }, L"A", L"m7/E" },          // ...on E: neither root, m7 ranks before M6
        { { 60, 63, 66, 69 }, L"C", L"dim7" },
        { { 59, 62, 65, 69 }, L"B", L"m7b5" },
        { { 60, 62, 64, 67 }, L"C", L"Madd9" },
        { { 60 }, L"C", L"" },                          // a single note: its name alone
        { { 48, 60, 72 }, L"C", L"" },
        { { 60, 61, 62 }, L"", L"C C# D" },             // no chord: the names from the bass up
        { { 62, 60, 73, 61 }, L"", L"C C# D" },
        { {}, L"", L"" },
    };
    Instrument instrument;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (c.notes));
        const auto text = instrument.space().nameNotes (c.notes);
        EXPECT_EQ (text.root, c.root);
        EXPECT_EQ (text.chord, c.chord);
    }
}

// Names follow the key's spelling, as the cell labels do.
TEST (ChordNaming, NamesAreSpelledInTheKey)
{
    Instrument instrument;
    instrument.set (instrument.space().getScaleParameter(), L"Major");
    instrument.set (instrument.space().getKeyParameter(), L"F");
    auto text = instrument.space().nameNotes ({ 58, 62, 65 });
    EXPECT_EQ (text.root, L"Bb");
    EXPECT_EQ (text.chord, L"M");
    text = instrument.space().nameNotes ({ 53, 58, 62 });
    EXPECT_EQ (text.chord, L"M/F");
    instrument.set (instrument.space().getKeyParameter(), L"D");
    EXPECT_EQ (instrument.space().nameNotes ({ 54, 57, 62 }).chord, L"M/F#");
    // Notes outside the scale take the key's accidentals.
    instrument.set (instrument.space().getKeyParameter(), L"Eb");
    EXPECT_EQ (instrument.space().nameNotes ({ 63, 64, 66 }).chord, L"Eb E Gb");
    instrument.set (instrument.space().getKeyParameter(), L"C");
    EXPECT_EQ (instrument.space().nameNotes ({ 60, 61, 62 }).chord, L"C C# D");
}
