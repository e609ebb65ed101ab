/*
 * Tests how VekRealParameter, VekParameterSet, link parameters and VekParameterMap hold values and
 * report changes. It covers when setting a value sends a message, which values are refused, how a
 * parameter reselects its value after its domain changes, the XML round trip, host names, and link
 * sets that follow another program. A context is built by VekMessage::buildContext from an origin
 * and a reason. The parameter fills in ValueChanged, and a context of 0 is reported as coming
 * FromParameter. As elsewhere, messages are counted only after deliverMessages().
 */
#include "TestSupport.h"
#include "params/TestDomains.h"
#include "params/VekParameterSet.h"
#include "params/VekLinkParameter.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
    // The context for editor changes starts with ReasonNone; the parameter supplies the
    // ValueChanged reason itself.
    const int fromEditor = VekMessage::buildContext (FromEditor, ReasonNone);

    std::string xmlText (const juce::XmlElement& xml)
    {
        // The XML is written on one line without a header, so whole documents can be compared as
        // exact strings.
        return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
    }
}

TEST (Parameters, SettingTheSameValueIsSilentUnlessForced)
{
    ListDomain domain { { L"a", 0 }, { L"b", 0 } };
    VekRealParameter p (nullptr, 0, 0, &domain, false);
    RecordingSink sink;
    p.addMessageSink (&sink);

    // The parameter already holds the first value, so this call changes nothing and sends nothing.
    p.setValue (domain.getValues()[0], fromEditor, false, true);
    deliverMessages();
    EXPECT_TRUE (sink.messages.empty());

    // The third argument forces a message even though the value is unchanged.
    p.setValue (domain.getValues()[0], fromEditor, true, true);
    // A context of 0 comes out as FromParameter, as the second expectation shows.
    p.setValue (domain.getValues()[1], 0, false, true);
    deliverMessages();
    ASSERT_EQ (sink.messages.size(), 2u);
    EXPECT_EQ (sink.messages[0].context, VekMessage::buildContext (FromEditor, ValueChanged));
    EXPECT_EQ (sink.messages[1].context, VekMessage::buildContext (FromParameter, ValueChanged));
    EXPECT_EQ (p.getValueIndex(), 1);
    // Index 1 of two values gives host value 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ (p.getFloatValue(), 0.5f);
    p.removeMessageSink (&sink);
}

TEST (Parameters, ValuesFromOtherDomainsAreRefused)
{
    ListDomain domain { { L"a", 0 }, { L"b", 0 } };
    ListDomain other { { L"x", 0 }, { L"y", 0 } };
    VekRealParameter p (nullptr, 0, 0, &domain, false);
    // A value from another domain is refused, and so is nullptr. Both times the parameter keeps
    // its first value.
    p.setValue (other.getValues()[1], fromEditor, false, false);
    p.setValue (nullptr, fromEditor, false, false);
    EXPECT_EQ (p.getValue(), domain.getValues()[0]);
}

TEST (Parameters, InvalidContinuousValuesKeepTheValueButStillNotify)
{
    TempoLikeDomain domain;
    // TempoLikeDomain has no discrete values, so getValue is null and the number alone holds the
    // state, starting at 120.
    VekRealParameter p (nullptr, 0, -1, &domain, false);
    EXPECT_FLOAT_EQ (p.getFloatValue(), 120.0f);
    EXPECT_EQ (p.getValue(), nullptr);

    RecordingSink sink;
    p.addMessageSink (&sink);
    // Each rejected number leaves the value alone but still sends ValueChanged. Four rejected
    // numbers plus the final valid one make 5 messages.
    for (float bad : { 5.0f, 1000.0f, std::nanf (""), INFINITY })
        p.setValue (bad, fromEditor, false, true);
    p.setValue (90.0f, fromEditor, false, true);
    deliverMessages();
    EXPECT_EQ (sink.count (ValueChanged), 5);
    EXPECT_FLOAT_EQ (p.getFloatValue(), 90.0f);
    p.removeMessageSink (&sink);
}

TEST (Parameters, ADomainChangeReselectsByLabelOrFallsBackToTheDefault)
{
    ListDomain devices ({ { L"Synth A", 0 }, { L"Synth B", 0 }, { L"Synth C", 0 } }, true);
    VekRealParameter kept (nullptr, 0, -1, &devices, false);
    VekRealParameter lost (nullptr, 1, -1, &devices, false);
    kept.setValue (devices.getValues()[1], fromEditor, false, false);
    lost.setValue (devices.getValues()[2], fromEditor, false, false);

    RecordingSink sink;
    kept.addMessageSink (&sink);
    // After the rebuild, "Synth B" still exists and is found again by its label, now at index 1.
    // "Synth C" is gone, so that parameter falls back to the default, the new first value.
    devices.rebuild ({ L"Synth X", L"Synth B" });
    deliverMessages();

    EXPECT_EQ (kept.getValue()->getDisplayValue(), L"Synth B");
    EXPECT_EQ (kept.getValueIndex(), 1);
    EXPECT_EQ (lost.getValue()->getDisplayValue(), L"Synth X") << "gone: the default";
    // At least one message is expected, because a rebuild may cause more than one.
    EXPECT_GE (sink.count (DomainValuesChanged), 1) << "the parameter relays the domain's message";
    kept.removeMessageSink (&sink);
}

TEST (Parameters, RefilteringKeepsTheHeldValueWhenItsLabelRepeats)
{
    // Like the chord list: a two-note and a four-note chord share the short label "M6".
    ListDomain chords { { L"M", 3 }, { L"M6", 2 }, { L"m", 3 }, { L"M6", 4 }, { L"m6", 4 } };
    VekFilteredLinkDomain filtered (&chords);
    VekRealParameter chord (nullptr, 0, 1, &filtered, false);

    auto* fourNoteSixth = chords.getValues()[3];
    chord.setValue (fourNoteSixth, fromEditor, false, false);
    // With no filter, the parameter must still hold the exact four-note value it was set to.
    filtered.setValueFilter (0); // as at every bank load
    deliverMessages();
    EXPECT_EQ (chord.getValue(), fourNoteSixth);

    // Filter 4 shows that value, as index 0, and "m6". The parameter keeps the exact value and not
    // just the first value with the label "M6", which is the hidden two-note one.
    filtered.setValueFilter (4);
    deliverMessages();
    EXPECT_EQ (chord.getValue(), fourNoteSixth);
    EXPECT_EQ (chord.getValueIndex(), 0);

    filtered.setValueFilter (3); // the four-note chord is gone, and so is every "M6"
    deliverMessages();
    // Neither "M6" is left in view, so the parameter falls back to the first visible value, source
    // index 0.
    EXPECT_EQ (chord.getValue(), chords.getValues()[0]);
}

TEST (Parameters, XmlRoundTripsForEveryKindOfDomain)
{
    ListDomain list { { L"a", 0 }, { L"b", 0 }, { L"c", 0 } };
    ListDomain names ({ { L"first", 0 }, { L"second", 0 } }, true);
    TempoLikeDomain tempo;
    VekParameterSet set;
    set.addParameter (new VekRealParameter (&set, 0, -1, &list, false));
    set.addParameter (new VekRealParameter (&set, 1, -1, &names, false));
    set.addParameter (new VekRealParameter (&set, 2, -1, &tempo, false));
    // The id map is built after all parameters are added, so setFromXml can find each pv by its
    // id.
    set.initializeIdToIndexMap();
    set.getParameters()[0]->setValue (list.getValues()[2], fromEditor, false, false);
    set.getParameters()[1]->setValue (names.getValues()[1], fromEditor, false, false);
    set.getParameters()[2]->setValue (97.5f, fromEditor, false, false);

    std::unique_ptr<juce::XmlElement> xml (set.getXml());
    // Each domain kind is saved in its own form. The list value is saved as its index "2", the
    // labelled value as its label "second", and the continuous value as the number 97.5.
    EXPECT_EQ (xmlText (*xml), "<ps><pv i=\"0\" v=\"2\"/><pv i=\"1\" v=\"second\"/><pv i=\"2\" v=\"97.5\"/></ps>");

    // The copy is built the same way against the same domains, so every pv finds a parameter and a
    // value.
    VekParameterSet copy;
    copy.addParameter (new VekRealParameter (&copy, 0, -1, &list, false));
    copy.addParameter (new VekRealParameter (&copy, 1, -1, &names, false));
    copy.addParameter (new VekRealParameter (&copy, 2, -1, &tempo, false));
    copy.initializeIdToIndexMap();
    copy.setFromXml (xml.get(), false);
    EXPECT_EQ (copy.getParameters()[0]->getValueIndex(), 2);
    EXPECT_EQ (copy.getParameters()[1]->getValue()->getDisplayValue(), L"second");
    EXPECT_FLOAT_EQ (copy.getParameters()[2]->getFloatValue(), 97.5f);
}

TEST (Parameters, UnknownIdsInXmlAreSkippedOneByOne)
{
    ListDomain list { { L"a", 0 }, { L"b", 0 }, { L"c", 0 } };
    VekParameterSet set;
    set.addParameter (new VekRealParameter (&set, 0, -1, &list, false));
    set.addParameter (new VekRealParameter (&set, 1, -1, &list, false));
    set.initializeIdToIndexMap();

    // The set takes its own id from the ps element, and pv entries are applied in order. Unknown
    // parameter id 5 is skipped. The later pv for id 1 carries value 99, which is past the three
    // values, so id 1 keeps the 2 it got first.
    auto xml = juce::parseXML ("<ps i=\"7\"><pv i=\"0\" v=\"1\"/><pv i=\"1\" v=\"2\"/><pv i=\"5\" v=\"1\"/><pv i=\"1\" v=\"99\"/></ps>");
    set.setFromXml (xml.get(), false);
    EXPECT_EQ (set.getId(), 7);
    EXPECT_EQ (set.getParameters()[0]->getValueIndex(), 1);
    EXPECT_EQ (set.getParameters()[1]->getValueIndex(), 2) << "an unknown value id leaves the value alone";

    auto mismatched = juce::parseXML ("<pv i=\"1\" v=\"0\"/>");
    // A pv whose id is not this parameter's is ignored, so index 1 stays.
    set.getParameters()[0]->setFromXml (mismatched.get(), false, false);
    EXPECT_EQ (set.getParameters()[0]->getValueIndex(), 1);
}

TEST (Parameters, HostNamesJoinPrefixNameAndSuffix)
{
    ListDomain list { { L"a", 0 } };
    VekParameterSet set;
    set.addParameter (new VekRealParameter (&set, 0, 0, &list, false));
    set.addParameter (new VekRealParameter (&set, 1, 1, &list, false, L"Own"));
    // The host name is the prefix, then the parameter's own name or else the domain's name, then
    // the suffix.
    set.setPrefix (L"Syn ");
    set.setSuffix (L" 1");
    // An empty suffix leaves the earlier " 1" in place, as the expected names show.
    set.setSuffix (L"");
    EXPECT_EQ (set.getParameters()[0]->getHostName(), L"Syn List 1");
    EXPECT_EQ (set.getParameters()[1]->getHostName(), L"Syn Own 1");
    EXPECT_EQ (set.getParameters()[0]->getLongName(), L"List domain");
}

TEST (Parameters, LinkSetsFollowTheirTargetAndTheMapCountsHostParameters)
{
    ListDomain list { { L"a", 0 }, { L"b", 0 } };
    VekParameterSet programA, programB;
    for (auto* set : { &programA, &programB })
    {
        set->addParameter (new VekRealParameter (set, 0, 4, &list, false));
        // Parameter 1 has a negative host index, so the map does not expose it to the host.
        set->addParameter (new VekRealParameter (set, 1, -3, &list, false));
        set->initializeIdToIndexMap();
    }
    programB.getParameters()[0]->setValue (list.getValues()[1], fromEditor, false, false);

    VekLinkParameterSet links (&programA);
    VekParameterMap map;
    map.addParameterSet (&links);
    // A null set is accepted and adds nothing.
    map.addParameterSet (nullptr);
    // Only parameter 0, with host index 4, counts as a host parameter; getParameterCount counts
    // both.
    EXPECT_EQ (map.getHostParameterCount(), 1);
    EXPECT_EQ (map.getParameter (4), links.getParameters()[0]);
    EXPECT_EQ (map.getParameter (4)->getValueIndex(), 0);
    EXPECT_EQ (map.getParameter (99), nullptr);
    EXPECT_EQ (map.getParameterCount(), 2);

    // updateLinks points each link at programB's parameter with the same position. The map keeps
    // the same link object, which now reads programB's value index 1.
    links.updateLinks (&programB);
    EXPECT_EQ (map.getParameter (4)->getValueIndex(), 1) << "the map keeps the link; the link follows the program";
    EXPECT_EQ (static_cast<VekLinkParameter*> (links.getParameters()[0])->getInner(), programB.getParameters()[0]);
}
