/*
 * Checks the chord-side domains of the shared space domain set: chord values with their persisted
 * ids and texts, which chords each chord filter lets through a VekFilteredLinkDomain, how a
 * voicing's two octave lists move chord intervals in vekAddVoicingsToChord, and the assist,
 * trigger, on-click and voice-leading domains. The last test checks that a parameter bound to the
 * filtered chord list keeps its exact chord while the filter changes. Every test reads the static
 * domains and the chord() helper from SpaceDomainsTest, so values are looked up by display text
 * rather than built here.
 */
#include "SpaceFixture.h"
#include "params/VekFilteredLinkDomain.h"
#include "params/VekParameter.h"
#include "TestSupport.h"
#include <set>

using Chords = SpaceDomainsTest;

TEST_F (Chords, ThirtyNineChordsWithDistinctPersistedIds)
{
    auto* chords = domains->getChordDomain();
    ASSERT_EQ (chords->getValues().size(), 39u);
    // Collecting ids into a set makes any duplicate shrink the count below 39; ids, not list
    // positions, are what the XML check at the end of this suite stores.
    std::set<int> ids;
    for (auto* v : chords->getValues())
        ids.insert (v->getId());
    EXPECT_EQ (ids.size(), 39u);

    EXPECT_EQ (chords->getById (1)->getLongDisplayValue(), L"[2] Minor 2nd") << "stored id 1 keeps meaning the minor second";
    EXPECT_EQ (chords->getById (VekChordDomain::majorSecondId)->getLongDisplayValue(), L"[2] Major 2nd");
    // Index is checked apart from id: it follows the position in getValues(), so the third value
    // has index 2.
    EXPECT_EQ (chords->getValues()[2]->getIndex(), 2);
    EXPECT_EQ (chords->getById (26)->getLongDisplayValue(), L"[4] Major 6th");
    EXPECT_EQ (chords->getDefault()->getLongDisplayValue(), L"[1] Unison");
    EXPECT_EQ (chord (L"[3] Major")->getToolTip(), L"The chord [3] Major is defined by the intervals [0 4 7]");
    EXPECT_EQ (chord (L"[4] Half-diminished 7th")->getPreferenceRank(), 106);
    EXPECT_EQ (chords->getName(), L"Chord");
    // Only the first 27 characters are compared, which is the fixed opening of the domain tooltip.
    EXPECT_EQ (chords->getToolTip().substr (0, 27), L"The chord is defined by the");
}

TEST_F (Chords, FiltersLetThroughTheirFamilies)
{
    auto* filters = domains->getChordFilterDomain();
    ASSERT_EQ (filters->getValues().size(), 10u);
    EXPECT_EQ (filters->getName(), L"Ch Filter");

    VekFilteredLinkDomain filtered (domains->getChordDomain());
    struct Case { const wchar_t* filter; size_t count; const wchar_t* first; const wchar_t* last; };
    // Each row gives a filter's display name, how many chords it lets through, and the short names
    // of the first and last chord in filtered order. The cumulative filters are not plain unions:
    // "<=Dyads" has 6 values, the same count as "Dyads", because it starts at U and, as the
    // raw-filter check below shows, leaves out m2.
    const Case cases[] = {
        { L"All", 39, L"U", L"madd9" },
        { L"Monads", 1, L"U", L"U" },
        { L"Dyads", 6, L"m2", L"P5" },
        { L"Triads", 7, L"M", L"sus4" },
        { L"7ths", 18, L"M7", L"madd9" },
        { L"<=Dyads", 6, L"U", L"P5" },
        { L"<=Triads", 13, L"U", L"sus4" },
        { L"<=7ths", 31, L"U", L"madd9" },
        { L"DyadsMor", 11, L"m2", L"_M7" },
        { L"TriadsMo", 9, L"M", L"add4no5" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.filter));
        auto* filter = filters->getByDisplayValue (c.filter);
        ASSERT_NE (filter, nullptr);
        // A filter's defining set equals its own id, so the id can be passed straight to
        // setValueFilter, as the bare number 4 is below.
        EXPECT_EQ (filter->getDefinesSet(), filter->getId());
        filtered.setValueFilter (filter->getDefinesSet());
        // ASSERT ends the test on a wrong count before front() and back() are read from a possibly
        // empty list.
        ASSERT_EQ (filtered.getValues().size(), c.count);
        EXPECT_EQ (filtered.getValues().front()->getDisplayValue(), c.first);
        EXPECT_EQ (filtered.getValues().back()->getDisplayValue(), c.last);
    }

    // Set 4 is passed as a bare number; the six names that follow match the "<=Dyads" row in count
    // and in first and last entry.
    filtered.setValueFilter (4);
    std::wstring upToDyads;
    for (auto* v : filtered.getValues())
        upToDyads += v->getDisplayValue() + L" ";
    // Each name is followed by one space, hence the trailing space in the expected string.
    EXPECT_EQ (upToDyads, L"U M2 m3 M3 P4 P5 ");
}

TEST_F (Chords, VoicingsMoveChordTonesByOctaves)
{
    auto* voicings = domains->getVoicingDomain();
    ASSERT_EQ (voicings->getValues().size(), 25u);
    // Looks a voicing up by its short name and applies its chord octaves and its result octaves to
    // the given intervals.
    auto voiced = [&] (std::vector<int> chordIntervals, const wchar_t* voicing)
    {
        auto* v = static_cast<VekVoicingValue*> (voicings->getByDisplayValue (voicing));
        // The output starts with a 99 that no expectation contains, so each call must replace out
        // rather than append to it.
        std::vector<int> out { 99 };
        vekAddVoicingsToChord (chordIntervals, v->getOctaves(), v->getResultOctaves(), out);
        return out;
    };
    using V = std::vector<int>;
    // Trace for the triad 0 4 7: "1st inv" raises the first tone by 12, "2nd inv" raises the first
    // two, and "Open" raises only the middle one, from 4 to 16.
    EXPECT_EQ (voiced ({ 0, 4, 7 }, L"1st inv"), (V { 12, 4, 7 }));
    EXPECT_EQ (voiced ({ 0, 4, 7 }, L"2nd inv"), (V { 12, 16, 7 }));
    EXPECT_EQ (voiced ({ 0, 4, 7 }, L"Open"), (V { 0, 16, 7 }));
    // Per its tooltip, "1st open" has chord octaves [12] and result octaves [0 12]. The first step
    // gives 12 4 7, the result is reordered to 4 7 12, and adding 0 and 12 gives 4 19 12.
    EXPECT_EQ (voiced ({ 0, 4, 7 }, L"1st open"), (V { 4, 19, 12 }));
    EXPECT_EQ (voiced ({ 0, 4, 7 }, L"Root-24"), (V { -24, 4, 7 }));
    // On the seventh chord, "Spread" lowers the root by 12 and raises the 10 to 22. "Spread+" also
    // lowers the 4 to -8, and "Spread++" further raises the 7 to 19 and the top to 34.
    EXPECT_EQ (voiced ({ 0, 4, 7, 10 }, L"Spread"), (V { -12, 4, 7, 22 }));
    EXPECT_EQ (voiced ({ 0, 4, 7, 10 }, L"Spread+"), (V { -24, -8, 7, 22 }));
    EXPECT_EQ (voiced ({ 0, 4, 7, 10 }, L"Spread++"), (V { -24, -8, 19, 34 }));
    // A dyad under "4th inv" comes back with two tones, both raised by 12. A single tone or an
    // empty chord comes back with its own size.
    EXPECT_EQ (voiced ({ 0, 5 }, L"4th inv"), (V { 12, 17 }));
    EXPECT_EQ (voiced ({ 0 }, L"Open3"), (V { 0 }));
    EXPECT_EQ (voiced ({}, L"Spread"), (V {}));

    std::vector<int> plain;
    // Null octave lists leave the intervals as given.
    vekAddVoicingsToChord ({ 0, 3, 7 }, nullptr, nullptr, plain);
    EXPECT_EQ (plain, (V { 0, 3, 7 }));

    // The tooltip names the chord octaves and then the result octaves where the voicing has them;
    // "Root" shows the first part alone.
    EXPECT_EQ (voicings->getByDisplayValue (L"1st open")->getToolTip(),
               L"The voicing 1st inversion (open) adds the following octaves to the chord: [12], followed by adding following octaves to the result : [0 12]");
    EXPECT_EQ (voicings->getByDisplayValue (L"Root")->getToolTip(), L"The voicing Root position (closed) adds the following octaves to the chord: [0]");
}

TEST_F (Chords, AssistModesAndTheTriggerDomains)
{
    auto* assists = domains->getChordAssistDomain();
    ASSERT_EQ (assists->getValues().size(), 7u);
    // The default assist is the ChordIfRootInKey entry, fetched here by its enum.
    EXPECT_EQ (assists->getDefault(), assists->getAssist (VekChordAssistDomain::ChordIfRootInKey));
    EXPECT_EQ (assists->getAssist (VekChordAssistDomain::FitBest)->getLongDisplayValue(), L"Fit chord to scale (best)");
    EXPECT_EQ (assists->getAssist (VekChordAssistDomain::FitRandom)->getDisplayValue(), L"Fit Rand");
    EXPECT_EQ (assists->getName(), L"Assist");

    auto* triggers = domains->getCellTriggerDomain();
    ASSERT_EQ (triggers->getValues().size(), 5u);
    EXPECT_EQ (triggers->getLongName(), L"Cell Trigger");
    EXPECT_EQ (triggers->getTrigger (VekCellTriggerDomain::MidiTriggersNote)->getLongDisplayValue(), L"Midi triggers note");
    auto* onClick = domains->getOnClickDomain();
    EXPECT_EQ (onClick->getOnClick (VekOnClickDomain::TriggerAndHoldCell)->getLongDisplayValue(), L"Trigger & hold cell");
    auto* leading = domains->getVoiceLeadingDomain();
    EXPECT_EQ (leading->getDefault(), leading->getSetting (VekVoiceLeadingDomain::Off)) << "off unless asked for";
    EXPECT_EQ (leading->getControlType(), ControlToggle);
    // Eleven domains, the same number as the space parameters the module tests find at host
    // indexes 1 to 11.
    EXPECT_EQ (domains->getDomainSet().size(), 11u);
}

// A stored four-note "[4] Major 6th" shares its short label "M6" with the interval "[2] Major 6th":
// re-filtering the chord list (as every bank load does) must keep the very chord the parameter holds.
TEST_F (Chords, ReFilteringKeepsAFourNoteChordWhoseShortNameRepeats)
{
    VekFilteredLinkDomain filtered (domains->getChordDomain());
    VekRealParameter parameter (nullptr, 4, 5, &filtered, false);
    auto* majorSixth = chord (L"[4] Major 6th");
    parameter.setValue (majorSixth, VekMessage::buildContext (FromEditor, ReasonNone), false, false);

    // The filter moves through three different sets and back to the first one. After each change
    // the parameter must still hold the same pointer, not just a chord with the same short label.
    for (int filter : { 0, 6, 3, 0 })
    {
        filtered.setValueFilter (filter);
        // Pending messages are delivered before the check, so any reaction of the parameter to the
        // re-filter has already run.
        deliverMessages();
        EXPECT_EQ (parameter.getValue(), majorSixth) << "filter " << filter;
    }
    std::unique_ptr<juce::XmlElement> xml (parameter.getXml());
    // 26 is the id that the first test maps to "[4] Major 6th", so the XML carries the four-note
    // chord rather than the interval.
    EXPECT_EQ (xml->getIntAttribute ("v"), 26) << "stored by its own id";
}
