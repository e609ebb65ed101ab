/*
 * Checks the general helpers against fixed answers: common divisors, rounding up to a multiple,
 * integer lists and their bracketed wide text, narrow-to-wide copying with padding, the version
 * string and a spread of colours.
 */
#include "base/VekUtilities.h"
#include <gtest/gtest.h>
#include <memory>

TEST (Utilities, DivisorsAndMultiples)
{
    // The vector starts with a stray 99, so the expected list shows that findCommonDivisors
    // replaces the contents instead of appending to them.
    std::vector<int> out { 99 };
    findCommonDivisors (12, 18, out);
    EXPECT_EQ (out, (std::vector<int> { 1, 2, 3, 6 }));
    EXPECT_DOUBLE_EQ (roundToNextMultiple (7.0, 2.0), 8.0);
    EXPECT_DOUBLE_EQ (roundToNextMultiple (8.0, 2.0), 8.0);
    EXPECT_FALSE (isDivisorOf (0, 5));
}

TEST (Utilities, IntegerListsAndTheirText)
{
    EXPECT_EQ (intVectorToString (nullptr), L"[]");
    std::unique_ptr<std::vector<int>> one (newIntVector (5));
    EXPECT_EQ (intVectorToString (one.get()), L"[5]");
    std::unique_ptr<std::vector<int>> triad (newIntVector (0, 4, 7));
    EXPECT_EQ (intVectorToString (triad.get()), L"[0 4 7]");
    const int values[] = { 1, 2, 3, 4 };
    std::unique_ptr<std::vector<int>> firstTwo (newIntVector (2, values));
    EXPECT_EQ (*firstTwo, (std::vector<int> { 1, 2 }));
}

TEST (Utilities, WideTextAndVersion)
{
    std::wstring out;
    // Asked for five characters from a three-character text, toWide pads the last two with nulls.
    toWide ("abc", out, 5);
    ASSERT_EQ (out.size(), 5u);
    EXPECT_EQ (out.substr (0, 3), L"abc");
    EXPECT_EQ (out[3], L'\0');
    EXPECT_EQ (out[4], L'\0');
    EXPECT_EQ (buildVersionNumber (2, 9, getRevision()), "2.9.20220726.1");
}

TEST (Utilities, ColourRangeSpreadsHues)
{
    // Four colours with hues from 0 to 0.5: the third one sits at 0.25, which fits steps of 0.5 /
    // 4 = 0.125.
    std::unique_ptr<juce::Colour[]> colours (GetColourRange (0.0f, 0.5f, 1.0f, 1.0f, 4));
    EXPECT_NEAR (colours[0].getHue(), 0.0f, 1e-3f);
    EXPECT_NEAR (colours[2].getHue(), 0.25f, 1e-2f);
    EXPECT_EQ (colours[3].getAlpha(), 255);
}
