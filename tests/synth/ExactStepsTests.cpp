// Sums of a step taken many at once must be the sums of the step taken one at a time, whenever
// VekExactSteps says they are; and it must say so for the ordinary case, or nothing is gained.
#include <gtest/gtest.h>
#include "synth/VekExactSteps.h"
#include <cmath>
#include <random>

namespace
{
    // Checks every sum of up to count steps that holds() vouches for; returns whether it did.
    template <typename Number>
    bool vouchesAndIsRight (Number start, Number increment, int count)
    {
        VekExactSteps<Number> steps;
        steps.find (start, increment);
        if (! steps.holds (start, count))
            return false;
        Number sum = start;
        for (int j = 1; j <= count; ++j)
        {
            sum = sum + increment;
            const Number atOnce = start + (Number) j * steps.getStep();
            EXPECT_EQ (sum, atOnce) << "start " << start << ", increment " << increment << ", step " << j;
        }
        return true;
    }
}

TEST (ExactSteps, ManyStepsAtOnceAreTheStepsOneByOne)
{
    struct Case { const char* what; double start, increment; bool vouched; };
    const Case positions[] = {
        { "a position well inside its binade", 140000.123, 0.918748, true },
        { "a step of several frames", 70000.5, 2.83, true },
        { "the binade's last steps", 131071.0, 0.918748, false },
        { "from zero", 0.0, 0.918748, false },
        { "exactly half-way between two spacings: rounds up, then down", 1.0 + std::ldexp (1.0, -52), 2.5 * std::ldexp (1.0, -52), false },
        { "a quarter of the way", 1.0, 2.25 * std::ldexp (1.0, -52), true },
        { "a step too small to move", 1.0e6, 1.0e-12, false },
        { "not a number", std::nan (""), 1.0, false },
    };
    for (const auto& c : positions)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (vouchesAndIsRight (c.start, c.increment, 8), c.vouched);
    }

    struct LevelCase { const char* what; float start, increment; bool vouched; };
    const LevelCase levels[] = {
        { "a release from the top of its binade", 0.99f, -1.3e-4f, true },
        { "a release reaching a power of two", 0.5002f, -1.3e-4f, false },
        { "a release from one, into the binade below", 1.0f, -1.3e-4f, false },
        { "a level too small to be normal", 1.0e-39f, -1.0e-42f, false },
    };
    for (const auto& c : levels)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (vouchesAndIsRight (c.start, c.increment, 8), c.vouched);
    }

    // Random starts and steps of either sign, every binade the voices see: whatever is vouched for is right.
    std::mt19937 random (11);
    int vouched = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const double start = std::ldexp (std::uniform_real_distribution<double> (1.0, 2.0) (random), (int) (random() % 20) - 2);
        const double increment = std::uniform_real_distribution<double> (-3.0, 3.0) (random) * std::ldexp (1.0, -(int) (random() % 12));
        vouched += vouchesAndIsRight (start, increment, 8) ? 1 : 0;
        vouched += vouchesAndIsRight ((float) start, (float) increment, 8) ? 1 : 0;
    }
    EXPECT_GT (vouched, 20000);
}
