/*
 * Tests the domain classes from TestDomains.h and the general domain set: how host values in 0..1,
 * indices, ids and display text map onto each other, the eight fixed general domains, range
 * domains, XML and commands. A VekFilteredLinkDomain shows only the source values whose group
 * number matches its filter, numbers them afresh, and sends its source's messages on as its own.
 * Messages wait in a queue and reach a RecordingSink only after deliverMessages(), so each test
 * calls it before counting. Every sink is removed before the objects it watches go out of scope.
 */
#include "TestSupport.h"
#include "params/TestDomains.h"
#include <gtest/gtest.h>
#include <cmath>

TEST (Domains, HostValuesMapToValuesAndBack)
{
    // The number in each pair is the value's filter group, and no filter is used here. With four
    // values, each value's host value is its index divided by 4. The empty label at index 2 is
    // there to show the numeric fallback checked further down.
    ListDomain domain { { L"a", 0 }, { L"b", 0 }, { L"", 0 }, { L"d", 0 } };
    const auto& v = domain.getValues();
    EXPECT_FLOAT_EQ (v[1]->getHostValue(), 0.25f);
    EXPECT_FLOAT_EQ (v[3]->getHostValue(), 0.75f);

    struct Case { float host; int expected; };
    // A host value maps to the value at floor(host * 4). So 0.24 gives 0.96 and index 0, and 0.74
    // gives 2.96 and index 2. Values of 1.0 and above stay on the last value. A negative value or
    // NaN finds nothing.
    for (auto c : { Case { 0.0f, 0 }, Case { 0.24f, 0 }, Case { 0.25f, 1 }, Case { 0.74f, 2 },
                    Case { 0.75f, 3 }, Case { 1.0f, 3 }, Case { 7.0f, 3 }, Case { -0.01f, -1 },
                    Case { std::nanf (""), -1 } })
    {
        // A null result becomes -1, so "nothing found" can share the index column of the table.
        auto* found = domain.getByHostValue (c.host);
        EXPECT_EQ (found != nullptr ? found->getIndex() : -1, c.expected) << "host value " << c.host;
    }

    // A value with an empty label shows its host value with six decimals: index 2 of 4 gives 0.5,
    // shown as "0.500000".
    EXPECT_EQ (v[2]->getDisplayValue(), L"0.500000");
    EXPECT_EQ (domain.getByDisplayValue (L"b"), v[1]);
    EXPECT_EQ (domain.getById (3), v[3]);
    // Id 4 is one past the last value, so no value is found.
    EXPECT_EQ (domain.getById (4), nullptr);
    // Stepping past either end gives null and does not wrap. A null starting value also gives
    // null.
    EXPECT_EQ (domain.getSuccessor (v[3], 1), nullptr);
    EXPECT_EQ (domain.getPredecessor (v[0], 1), nullptr);
    EXPECT_EQ (domain.getSuccessor (v[0], 2), v[2]);
    EXPECT_EQ (domain.getSuccessor (nullptr, 1), nullptr);
}

TEST (Domains, GeneralDomainsHaveTheirValuesAndDefaults)
{
    VekGeneralDomainSet set;
    // Each Position indexes one of these eight domains.
    ASSERT_EQ (set.getDomainSet().size(), 8u);

    // Each case holds the value count, the default's index and its display text, and the control
    // type the editor uses.
    struct Case { VekGeneralDomainSet::Position position; const wchar_t* name; size_t count; int defaultIndex; const wchar_t* defaultText; int control; };
    // Harmonic defaults to its middle value 31 of 63, shown as "1". SUnitScale defaults to 50 of
    // 101, the midpoint of -1..1, shown as 0.00. Probability defaults to its last value, 100.
    const Case cases[] = {
        { VekGeneralDomainSet::Null, L"null", 1, 0, L"0.000000", ControlCombo },
        { VekGeneralDomainSet::Harmonic, L"Harmonic", 63, 31, L"1", ControlCombo },
        { VekGeneralDomainSet::UnitScale, L"0..1", 101, 0, L"0.00", ControlRotary },
        { VekGeneralDomainSet::SUnitScale, L"-1..1", 101, 50, L"0.00", ControlRotary },
        { VekGeneralDomainSet::Percentage, L"%", 101, 0, L"0 %", ControlRotary },
        { VekGeneralDomainSet::Probability, L"Probability", 101, 100, L"1.00", ControlRotary },
        { VekGeneralDomainSet::OnOffSwitch, L"On/Off", 2, 0, L"Off", ControlToggle },
        { VekGeneralDomainSet::ModulationSource, L"ModSrc", 3, 0, L"None", ControlCombo },
    };
    for (const auto& c : cases)
    {
        auto* domain = set.getDomain (c.position);
        // Failures are labelled with the domain's name, since the loop repeats the same checks.
        SCOPED_TRACE (juce::String (c.name).toStdString());
        EXPECT_EQ (domain->getName(), c.name);
        EXPECT_EQ (domain->getValues().size(), c.count);
        EXPECT_EQ (domain->getDefault()->getIndex(), c.defaultIndex);
        EXPECT_EQ (domain->getDefault()->getDisplayValue(), c.defaultText);
        EXPECT_EQ (domain->getControlType(), c.control);
    }

    auto* harmonic = set.getDomain (VekGeneralDomainSet::Harmonic);
    // A Harmonic value's text is a fraction, while its plugin value is the number itself: "1/32"
    // carries 0.03125.
    EXPECT_EQ (harmonic->getValues().front()->getDisplayValue(), L"1/32");
    EXPECT_DOUBLE_EQ (harmonic->getValues().front()->getPluginValue(), 1.0 / 32.0);
    EXPECT_EQ (harmonic->getValues().back()->getDisplayValue(), L"32");
    EXPECT_EQ (set.getDomain (VekGeneralDomainSet::UnitScale)->getLongName(), L"Scale 0..1");
    // The percentage index equals the percent, so index 55 shows "55 %".
    EXPECT_EQ (set.getDomain (VekGeneralDomainSet::Percentage)->getValues()[55]->getDisplayValue(), L"55 %");
    EXPECT_EQ (set.getDomain (VekGeneralDomainSet::OnOffSwitch)->getValues()[1]->getToolTip(), L"Switched on");
}

TEST (Domains, RangeDomainNamesItsRange)
{
    // From 0.5 to 2.0 in steps of 0.25 gives (2.0 - 0.5) / 0.25 + 1 = 7 values. The default 1.0
    // falls on index 2.
    VekRangeDomain range (nullptr, 0.5, 2.0, 0.25, 1.0);
    EXPECT_EQ (range.getValues().size(), 7u);
    EXPECT_EQ (range.getDefault()->getDisplayValue(), L"1.00");
    EXPECT_EQ (range.getName(), L"0.50..2.00");
    EXPECT_EQ (range.getLongName(), L"Range 0.50..2.00");
    EXPECT_EQ (range.getToolTip(), L"Range from 0.50..2.00");
    // 1.75 = 0.5 + 5 * 0.25, so the numeric lookup finds index 5.
    EXPECT_EQ (range.getByNumericDisplayValue (1.75), range.getValues()[5]);

    // The default 0.3 is not on the grid 0, 0.5, 1.0, so the first value becomes the default.
    VekRangeDomain noDefault (nullptr, 0.0, 1.0, 0.5, 0.3);
    EXPECT_EQ (noDefault.getDefault(), noDefault.getValues().front());
}

TEST (Domains, FilteredLinkDomainShowsOneSetRenumbered)
{
    // Groups 1 and 2 alternate, so filter 2 keeps only b (source index 1) and d (source index 3).
    ListDomain source { { L"a", 1 }, { L"b", 2 }, { L"c", 1 }, { L"d", 2 }, { L"e", 1 } };
    VekFilteredLinkDomain filtered (&source);
    RecordingSink sink;
    filtered.addMessageSink (&sink);

    filtered.setValueFilter (2);
    ASSERT_EQ (filtered.getValues().size(), 2u);
    auto* d = source.getValues()[3];
    // The filtered default is the first value still in view, b, not the source's own first value.
    EXPECT_EQ (filtered.getDefault(), source.getValues()[1]);
    // With the flag false, d is counted in the filtered list as index 1 of 2, giving host value
    // 0.5. With the flag true it is counted in the source as index 3 of 5, giving 0.6.
    EXPECT_EQ (filtered.getValueIndex (d, false), 1);
    EXPECT_EQ (filtered.getValueIndex (d, true), 3);
    EXPECT_FLOAT_EQ (filtered.getHostValue (d, false), 0.5f);
    EXPECT_FLOAT_EQ (filtered.getHostValue (d, true), 0.6f);
    // A value hidden by the filter has no filtered index.
    EXPECT_EQ (filtered.getValueIndex (source.getValues()[0], false), -1);
    // Host values are read in the filtered numbering: 0.9 * 2 = 1.8, which gives index 1, d.
    EXPECT_EQ (filtered.getByHostValue (0.9f), d);
    // Lookup by label searches only the visible values, so the hidden "a" is not found.
    EXPECT_EQ (filtered.getByDisplayValue (L"a"), nullptr);
    // b's successor skips the hidden c and lands on d.
    EXPECT_EQ (filtered.getSuccessor (source.getValues()[1], 1), d);

    // Filter 0 hides nothing, so all five values come back in their source order.
    filtered.setValueFilter (0);
    EXPECT_EQ (filtered.getValues().size(), 5u);
    EXPECT_EQ (filtered.getValueIndex (d, false), 3);

    deliverMessages();
    // Both setValueFilter calls announce a new list, once each.
    EXPECT_EQ (sink.count (DomainValuesChanged), 2) << "both filter changes announce a new list";
    for (const auto& m : sink.messages)
        EXPECT_EQ (m.source, static_cast<void*> (static_cast<VekDomain*> (&filtered)));
    filtered.removeMessageSink (&sink);
}

TEST (Domains, FilteredLinkDomainRelaysItsSourcesMessagesAsItself)
{
    ListDomain source { { L"a", 1 } };
    VekFilteredLinkDomain filtered (&source);
    RecordingSink sink;
    filtered.addMessageSink (&sink);
    // The rename is made on the source value. The filtered domain must resend it with itself as
    // the source and the reason unchanged.
    source.getValues()[0]->setDisplayValue (L"renamed", VekMessage::buildContext (FromEditor, DomainDisplayValuesChanged), true);
    deliverMessages();
    ASSERT_EQ (sink.messages.size(), 1u);
    EXPECT_EQ (sink.messages[0].source, static_cast<void*> (static_cast<VekDomain*> (&filtered)));
    EXPECT_EQ (sink.messages[0].reason(), DomainDisplayValuesChanged);
    filtered.removeMessageSink (&sink);
}

TEST (Domains, XmlCarriesTheLabelsByPosition)
{
    ListDomain domain { { L"a", 0 }, { L"b", 0 }, { L"c", 0 } };
    // The caller owns the element that getXml returns, so the test wraps it in unique_ptr.
    std::unique_ptr<juce::XmlElement> xml (domain.getXml());
    // The dom element is named by the domain's name, and each val carries its position as i and
    // its label as n.
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<dom n=\"List\"><val i=\"0\" n=\"a\"/><val i=\"1\" n=\"b\"/><val i=\"2\" n=\"c\"/></dom>");

    // Labels are given out by child position, not by the i attribute. So the first child goes to
    // index 0 even though it says i="9". The skip element takes position 1, which leaves "b"
    // unchanged. The fourth child has no value to land on and is dropped.
    auto other = juce::parseXML ("<dom><val i=\"9\" n=\"x\"/><skip/><val n=\"z\"/><val n=\"extra\"/></dom>");
    domain.setFromXml (other.get(), false);
    EXPECT_EQ (domain.getValues()[0]->getDisplayValue(), L"x");
    EXPECT_EQ (domain.getValues()[1]->getDisplayValue(), L"b") << "a non-val child still takes its position";
    EXPECT_EQ (domain.getValues()[2]->getDisplayValue(), L"z");
}

TEST (Domains, CommandsAreAnnouncedFromTheDomain)
{
    struct CommandDomain : ListDomain
    {
        // This local subclass exists only to register one command through addCommand.
        CommandDomain() : ListDomain ({ { L"a", 0 } }) { addCommand (new VekDomainCommand (ShowMidiSettings, L"Configure...")); }
    } domain;
    RecordingSink sink;
    domain.addMessageSink (&sink);
    // Only the registered command sends a message. The unregistered command with ReasonNone and
    // the null pointer send nothing, so exactly one message arrives.
    domain.executeCommand (domain.getCommand (ShowMidiSettings));
    VekDomainCommand none (ReasonNone, L"nothing");
    domain.executeCommand (&none);
    domain.executeCommand (nullptr);
    deliverMessages();
    ASSERT_EQ (sink.messages.size(), 1u);
    // A command's message has FromCommand as its origin and the command's reason as its reason.
    EXPECT_EQ (sink.messages[0].context, VekMessage::buildContext (FromCommand, ShowMidiSettings));
    domain.removeMessageSink (&sink);
}
