// The factory bank as a musician finds it: every program's name and tone-space settings.
#include "InstrumentFixture.h"
#include "modules/VekProgramModule.h"

// No load call is made here, so the fixture's instrument must already hold the factory bank.
TEST (FactoryBank, EveryProgramHasItsNameAndSpaceSettings)
{
    // Each entry pairs a program index with its expected name and the value ids of the ten space
    // parameters, whose ids are 0 to 9.
    struct Program { int index; const char* name; std::array<int, 10> space; };
    const Program named[] = {
        { 0, "EDU-C Major Scale", { 0, 1, 0, 1, 0, 0, 1, 0, 0, 0 } },
        { 1, "EDU-C Major Chord", { 0, 1, 0, 1, 6, 0, 1, 0, 0, 0 } },
        { 2, "EDU-C Minor Scale", { 0, 1, 0, 6, 0, 0, 1, 0, 0, 0 } },
        { 3, "EDU-C Minor Chord", { 0, 1, 0, 6, 7, 0, 1, 0, 0, 0 } },
        { 4, "EDU-Chromatic Scale", { 0, 0, 0, 0, 0, 0, 1, 0, 0, 0 } },
        { 5, "EDU-Blues Scale", { 0, 1, 0, 13, 0, 0, 1, 0, 0, 0 } },
        { 6, "EDU-Longuet-Higgins", { 3, 0, 0, 0, 0, 0, 1, 0, 0, 0 } },
        { 7, "EDU-Balzano", { 4, 0, 0, 0, 0, 0, 1, 0, 0, 0 } },
        { 8, "BLUES-Dark 2 in G", { 17, 1, 11, 13, 1, 0, 3, 0, 0, 4 } },
        { 9, "BLUES-Dark 3 in G", { 17, 1, 11, 13, 1, 0, 3, 0, 0, 5 } },
        { 10, "BLUES-Dark 4 in G", { 17, 1, 11, 13, 21, 0, 3, 0, 0, 6 } },
        { 11, "BLUES-Dark 2 Open in G", { 17, 1, 11, 13, 4, 5, 3, 0, 0, 4 } },
        { 12, "BLUES-Dark 3 Open in G", { 17, 1, 11, 13, 4, 5, 3, 0, 0, 4 } },
        { 13, "BLUES-Dark 4 Open in G", { 17, 1, 11, 13, 30, 5, 3, 0, 0, 6 } },
        { 14, "BLUES-Lite 2 in C", { 17, 1, 0, 13, 4, 0, 5, 0, 0, 1 } },
        { 15, "BLUES-Lite 3 in C", { 17, 1, 0, 13, 6, 0, 5, 0, 0, 5 } },
        { 16, "BLUES-Lite 4 in C", { 17, 1, 0, 13, 13, 0, 5, 0, 0, 6 } },
        { 17, "CLASS-LoHi 2 in C", { 3, 1, 0, 1, 5, 0, 5, 0, 0, 1 } },
        { 18, "CLASS-LoHi 3 in C", { 3, 1, 0, 1, 11, 0, 5, 0, 0, 2 } },
        { 19, "CLASS-LoHi 4 in C", { 3, 1, 0, 1, 25, 0, 5, 0, 0, 3 } },
        { 20, "CLASS-LoHi 2 Open in C", { 3, 1, 0, 1, 5, 5, 5, 0, 0, 1 } },
        { 21, "CLASS-LoHi 3 Open in C", { 3, 1, 0, 1, 9, 5, 5, 0, 0, 2 } },
        { 22, "CLASS-LoHi 4 Open in C", { 3, 1, 0, 1, 19, 5, 5, 0, 0, 3 } },
        { 23, "CLASS-LoHi Whole", { 3, 1, 0, 8, 0, 0, 1, 0, 0, 0 } },
        { 24, "CLASS-Balz 2 in C", { 4, 1, 0, 1, 1, 0, 5, 0, 0, 1 } },
        { 25, "CLASS-Balz 3 in C", { 4, 1, 0, 1, 9, 0, 5, 0, 0, 2 } },
        { 26, "CLASS-Balz 4 in C", { 4, 1, 0, 1, 19, 0, 5, 0, 0, 3 } },
        { 27, "CLASS-Balz 2 Open in C", { 4, 1, 0, 1, 2, 5, 5, 0, 0, 1 } },
        { 28, "CLASS-Balz 3 Open in C", { 4, 1, 0, 1, 6, 5, 5, 0, 0, 2 } },
        { 29, "CLASS-Balz 4 Open in C", { 4, 1, 0, 1, 24, 5, 5, 0, 0, 3 } },
        { 30, "IDM-Dark 2", { 18, 1, 0, 1, 5, 0, 3, 0, 0, 4 } },
        { 31, "IDM-Dark 3", { 18, 1, 0, 1, 5, 0, 3, 0, 0, 5 } },
        { 32, "IDM-Dark 4", { 18, 1, 0, 1, 30, 0, 3, 0, 0, 6 } },
        { 33, "IDM-Dark 2 Open", { 18, 1, 0, 1, 2, 5, 3, 0, 0, 4 } },
        { 34, "IDM-Dark 3 Open", { 18, 1, 0, 1, 4, 5, 3, 0, 0, 5 } },
        { 35, "IDM-Dark 4 Open", { 18, 1, 0, 1, 17, 5, 3, 0, 0, 6 } },
        { 36, "IDM-Darker 2", { 17, 1, 0, 1, 1, 0, 3, 0, 0, 4 } },
        { 37, "IDM-Darker 3", { 17, 1, 0, 1, 1, 0, 3, 0, 0, 5 } },
        { 38, "IDM-Darker 4", { 17, 1, 0, 1, 15, 0, 3, 0, 0, 6 } },
        { 39, "IDM-Darker 2 Open", { 17, 1, 0, 1, 2, 5, 3, 0, 0, 4 } },
        { 40, "IDM-Darker 3 Open", { 17, 1, 0, 1, 4, 5, 3, 0, 0, 5 } },
        { 41, "IDM-Darker 4 Open", { 17, 1, 0, 1, 15, 5, 3, 0, 0, 6 } },
    };

    // The instrument gives access to the program module, the space, the synth, transport, input
    // and output, so one fixture covers the whole bank.
    Instrument instrument;
    auto* programs = instrument.filter->getContainer()->getProgramModule();
    auto& space = instrument.space();
    auto* synth = instrument.root().getSynthModule();
    // All 128 programs are checked, the 42 named ones and the rest, which use the default
    // settings.
    for (int p = 0; p < 128; ++p)
    {
        SCOPED_TRACE (p);
        // Programs after the table are expected to keep the name "Untitled " followed by their
        // index.
        juce::String name = "Untitled " + juce::String (p);
        // In the default settings every value id is 0 except parameter 6, which is 1. Program 42
        // alone also has 13 on parameter 4.
        std::array<int, 10> expected { 0, 0, 0, 0, p == 42 ? 13 : 0, 0, 1, 0, 0, 0 };
        if (p < 42)
        {
            // This keeps the table in index order, so named[p] really describes program p.
            ASSERT_EQ (named[p].index, p);
            name = named[p].name;
            expected = named[p].space;
        }
        EXPECT_EQ (programs->getProgramName (p), name);
        auto* set = space.getProgramParameterSets()[(size_t) p];
        // Value ids are compared rather than indices, so the check does not depend on any filter
        // on the space domains.
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ (set->getParameterById (k)->getValue()->getId(), expected[(size_t) k]) << "space parameter " << k;
        // Synth parameter 0 holds value id 69 in every program, named or not.
        EXPECT_EQ (synth->getProgramParameterSets()[(size_t) p]->getParameterById (0)->getValue()->getId(), 69);
    }
    // Besides the programs, loading sets the global tempo to 90 and the MIDI input and output
    // routing.
    EXPECT_EQ (instrument.transport().getBpmParameter()->getFloatValue(), 90.0f);
    EXPECT_EQ (instrument.input().getMidiFromDeviceParameter()->getValue()->getDisplayValue(), L"Track");
    EXPECT_EQ (instrument.output().getMidiToDeviceParameter()->getValue()->getDisplayValue(), L"Built-in synth");
}
