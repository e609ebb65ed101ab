#pragma once
// When a running sum, one step added at a time, can be computed many steps at once with the very
// same roundings: a voice's position (double) and its release level (float).
//
// Within one binade [2^e, 2^(e+1)) every number is a multiple of its spacing u, so start + step
// rounds to start + s, with s the step rounded to a multiple of u, whatever the start; only a step
// lying exactly half-way between two multiples would round by the start's parity. So while the
// sums stay inside the binade, the sum after j steps is exactly start + j * s (both the product and
// the sum are multiples of u within the binade, so neither rounds).

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

template <typename Number>
class VekExactSteps
{
public:
    /** Finds the rounded step for sums starting at start (positive and normal); afterwards
        holds() says whether a number of steps from a start stays where it applies. */
    void find (Number start, Number increment)
    {
        step = 0;
        if (! (start >= std::numeric_limits<Number>::min() && start <= std::numeric_limits<Number>::max()))
            return;
        low = binadeOf (start);
        high = low * 2;
        const Number spacing = low * std::numeric_limits<Number>::epsilon();
        const Number rounded = (start + increment) - start; // exact while the sum stays in the binade
        const Number offset = increment - rounded;
        if (offset == spacing / 2 || offset == -spacing / 2)
            return; // half-way: the rounding would depend on the start
        step = rounded;
    }

    /** True when count steps from start (found before, in start's binade) give start + j * step(). */
    bool holds (Number start, int count) const
    {
        const Number end = start + (Number) count * step;
        return step != 0 && start >= low && start < high && end > low && end < high;
    }

    Number getStep() const { return step; }
    /** The binade [low, high) where the step holds. */
    Number getLow() const { return low; }
    Number getHigh() const { return high; }

private:
    // 2^e for a positive normal number: its exponent bits alone.
    static Number binadeOf (Number value)
    {
        using Bits = std::conditional_t<sizeof (Number) == 8, std::uint64_t, std::uint32_t>;
        constexpr Bits exponentBits = sizeof (Number) == 8 ? 0x7ff0000000000000ull : 0x7f800000u;
        Bits bits;
        std::memcpy (&bits, &value, sizeof bits);
        bits &= exponentBits;
        Number binade;
        std::memcpy (&binade, &bits, sizeof bits);
        return binade;
    }

    Number step = 0, low = 0, high = 0;
};
