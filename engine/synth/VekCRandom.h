#pragma once
// The C library's random() sequence (glibc's additive feedback generator, degree 31), kept in an
// object of its own. The built-in sound was first generated from a fresh process's rand(); this
// gives the same numbers without depending on, or disturbing, the process-wide generator that a
// host or another plug-in may also use.

#include <array>
#include <cstdint>

class VekCRandom
{
public:
    explicit VekCRandom (std::uint32_t seed = 1) { reseed (seed); }

    void reseed (std::uint32_t seed)
    {
        auto word = (std::int32_t) (seed == 0 ? 1 : seed);
        state[0] = (std::uint32_t) word;
        for (size_t i = 1; i < degree; ++i)
        {
            // 16807 * word % 2147483647 without overflow (Schrage's method), as the library does.
            const std::int32_t hi = word / 127773, lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0)
                word += 2147483647;
            state[i] = (std::uint32_t) word;
        }
        front = separation;
        rear = 0;
        for (size_t i = 0; i < degree * 10; ++i)
            next();
    }

    /** The next number, 0 to 2^31 - 1. */
    std::int32_t next()
    {
        state[front] += state[rear];
        const auto result = (std::int32_t) (state[front] >> 1);
        front = front + 1 == degree ? 0 : front + 1;
        rear = rear + 1 == degree ? 0 : rear + 1;
        return result;
    }

    /** Moves past count numbers, as that many calls of next() would. */
    void discard (size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            next();
    }

private:
    static constexpr size_t degree = 31, separation = 3;
    std::array<std::uint32_t, degree> state {};
    size_t front = separation, rear = 0;
};
