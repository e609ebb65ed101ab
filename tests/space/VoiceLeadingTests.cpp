// Voice leading: each chord voiced to move least from the one before it, and what stops it.
#include "PlayingFixture.h"
#include "space/VekVoiceLeading.h"
#include "modules/VekProgramModule.h"

namespace
{
    struct Step
    {
        int root;
        const wchar_t* chord;
        std::vector<int> notes; // worked out by hand from the candidates and their costs
    };

    /** Plays the steps one click each (released before the next) and returns what each sounded. */
    std::vector<std::vector<int>> play (Clicker& clicker, const std::vector<Step>& steps)
    {
        std::vector<std::vector<int>> played;
        for (const auto& step : steps)
        {
            clicker.set (clicker.space().getChordParameter(), step.chord);
            clicker.touch (step.root);
            clicker.block ({});
            played.push_back (onNotes (clicker.cableB()));
            clicker.releaseAll();
            clicker.block ({});
        }
        return played;
    }

    std::vector<std::vector<int>> expectedOf (const std::vector<Step>& steps)
    {
        std::vector<std::vector<int>> notes;
        for (const auto& step : steps)
            notes.push_back (step.notes);
        return notes;
    }
}

// Progressions clicked in "Octaves" (cells for notes 12 to 119) with the assist "Play chord
// anywhere": the first chord takes the program's voicing (root position), every later one the
// candidate of least cost.
TEST (VoiceLeading, ProgressionsMoveLeast)
{
    struct Progression { const char* name; std::vector<Step> steps; };
    const Progression progressions[] = {
        // F: 2nd inversion an octave down costs 6; G: 1st inversion down costs 10; C: root, 6.
        { "C F G C", { { 60, L"M", { 60, 64, 67 } }, { 65, L"M", { 60, 65, 69 } }, { 67, L"M", { 59, 62, 67 } }, { 60, L"M", { 60, 64, 67 } } } },
        // Dm/A (6), E7/G# (1st inversion down, 6), Am in root position again (6).
        { "Am Dm E7 Am", { { 57, L"m", { 57, 60, 64 } }, { 62, L"m", { 57, 62, 65 } }, { 64, L"7", { 56, 59, 62, 64 } }, { 57, L"m", { 57, 60, 64 } } } },
        // The major third clicked at C5 becomes E4 C5 (1st inversion down), inside the seventh (8).
        { "dyad after a seventh", { { 64, L"7", { 64, 68, 71, 74 } }, { 72, L"M3", { 64, 72 } } } },
        // After 112 116 119 the best major chord on 117 would be 112 117 121, but 121 has no cell
        // in this space: the next best, 109 112 117 (cost 7), sounds.
        { "best cannot be placed", { { 112, L"M", { 112, 116, 119 } }, { 117, L"M", { 109, 112, 117 } } } },
        // A single note goes to the octave nearest the last: the tritone keeps the clicked one
        // (a tie throughout, the unmoved comes first), the fifth above comes down a fourth.
        { "single notes", { { 60, L"U", { 60 } }, { 66, L"U", { 66 } }, { 73, L"U", { 61 } } } },
    };
    for (const auto& progression : progressions)
    {
        SCOPED_TRACE (progression.name);
        Clicker clicker (L"Octaves", L"Ch Anywh", L"M", L"Root");
        clicker.set (clicker.space().getVoiceLeadingParameter(), L"On");
        EXPECT_EQ (play (clicker, progression.steps), expectedOf (progression.steps));
    }
}

// Without the space: the candidates' order, the range check and the tie-break.
TEST (VoiceLeading, CandidatesAreRankedByCostThenBassThenOrder)
{
    const auto ranked = [] (std::vector<int> last, std::vector<int> intervals, int root)
    {
        VekVoiceLeading::Chord chord;
        chord.set (last.data(), (int) last.size());
        VekVoiceLeading::Candidates candidates;
        const int count = VekVoiceLeading::rank (chord, intervals, root, candidates);
        std::vector<std::vector<int>> notes;
        for (int i = 0; i < count; ++i)
        {
            std::vector<int> voiced;
            for (int t = 0; t < candidates[(size_t) i].size; ++t)
                voiced.push_back (root + candidates[(size_t) i].offsets[(size_t) t]);
            std::sort (voiced.begin(), voiced.end());
            notes.push_back (voiced);
        }
        return notes;
    };

    // C major after F/C (60 65 69): root position (0 + 1 + 2, 0 + 1 + 2 = 6), then the 2nd
    // inversion down (12), then the 1st inversion (13); all six candidates are in range.
    const auto fromF = ranked ({ 60, 65, 69 }, { 0, 4, 7 }, 60);
    ASSERT_EQ (fromF.size(), 6u);
    EXPECT_EQ (std::vector<std::vector<int>> (fromF.begin(), fromF.begin() + 3),
               (std::vector<std::vector<int>> { { 60, 64, 67 }, { 55, 60, 64 }, { 64, 67, 72 } }));

    // Near the top: candidates with a note above 127 are left out (four of six here).
    const auto high = ranked ({ 120, 124, 127 }, { 0, 4, 7 }, 125);
    EXPECT_EQ (high, (std::vector<std::vector<int>> { { 117, 120, 125 }, { 113, 117, 120 } }));

    // Equal cost and equal distance between the basses: the earlier candidate (unmoved) wins.
    EXPECT_EQ (ranked ({ 60 }, { 0 }, 66).front(), (std::vector<int> { 66 }));
    // Equal cost (8): the fifth on 54 as 61 66 (bass 1 from 60) before 54 61 (bass 6 from it).
    EXPECT_EQ (ranked ({ 60 }, { 0, 7 }, 54).front(), (std::vector<int> { 61, 66 }));

    EXPECT_TRUE (ranked ({}, { 0, 4, 7 }, 60).empty()) << "no last chord, no candidates";
}

// A panic or a program change forgets the last chord: the next one takes the program's voicing.
// Off, every chord takes the program's voicing, and the voicing control rests while it is on.
TEST (VoiceLeading, PanicProgramChangeAndOffPlayTheProgramsVoicing)
{
    const std::vector<Step> progression = { { 60, L"M", { 60, 64, 67 } }, { 65, L"M", { 60, 65, 69 } } };
    const std::vector<Step> rootPosition = { { 60, L"M", { 60, 64, 67 } }, { 65, L"M", { 65, 69, 72 } } };

    Clicker off (L"Octaves", L"Ch Anywh", L"M", L"Root");
    EXPECT_EQ (play (off, rootPosition), expectedOf (rootPosition));
    EXPECT_TRUE (off.space().getVoicingParameter()->getIsEnabled());

    Clicker panicked (L"Octaves", L"Ch Anywh", L"M", L"Root");
    panicked.set (panicked.space().getVoiceLeadingParameter(), L"On");
    EXPECT_FALSE (panicked.space().getVoicingParameter()->getIsEnabled());
    EXPECT_EQ (play (panicked, progression), expectedOf (progression));
    panicked.transport().panic();
    deliverMessages();
    panicked.block ({});
    EXPECT_EQ (play (panicked, { { 65, L"M", { 65, 69, 72 } } }), (std::vector<std::vector<int>> { { 65, 69, 72 } }));

    // Program 1 and program 0 both with voice leading on: switching forgets the chord.
    Clicker switched (L"Octaves", L"Ch Anywh", L"M", L"Root");
    switched.set (switched.space().getVoiceLeadingParameter(), L"On");
    EXPECT_EQ (play (switched, progression), expectedOf (progression));
    auto* programs = switched.filter->getContainer()->getProgramModule();
    switched.filter->setCurrentProgram (1);
    deliverMessages();
    switched.filter->setCurrentProgram (0);
    deliverMessages();
    switched.block ({});
    ASSERT_EQ (programs->getCurrentProgramIndex(), 0);
    EXPECT_EQ (play (switched, { { 65, L"M", { 65, 69, 72 } } }), (std::vector<std::vector<int>> { { 65, 69, 72 } }));

    switched.set (switched.space().getVoiceLeadingParameter(), L"Off");
    EXPECT_TRUE (switched.space().getVoicingParameter()->getIsEnabled());
}
