/*
 * Checks MulDiv, which multiplies two ints and divides by a third, through one table covering
 * rounding, signs, a zero denominator and results at the edge of int.
 */
#include "platform/MathUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroAndReportsFailure)
{
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    // Overflow is judged on the quotient: Max * Max / Max fits, while 65536 * 65536 / 2 is 2^31,
    // one above Max. The failure value -1 is also an ordinary result, as -2 * 1 / 3 rounds to -1,
    // so a caller cannot tell the two apart by value alone.
    struct Case { int number, numerator, denominator, expected; } cases[] = {
        {10, 3, 4, 8},      // 7.5 -> 8
        {-10, 3, 4, -8},    // -7.5 -> -8
        {10, -3, 4, -8},
        {10, 3, -4, -8},
        {-10, -3, -4, -8},
        {-10, -3, 4, 8},
        {5, 1, 2, 3},       // 2.5 -> 3
        {7, 1, 2, 4},       // 3.5 -> 4
        {1, 1, 3, 0},       // 0.33 -> 0
        {2, 1, 3, 1},       // 0.67 -> 1
        {-2, 1, 3, -1},
        {150, 100, 125, 120},
        {96, 72, 96, 72},
        {12, 96, 72, 16},
        {0, 5, 7, 0},
        {1, 1, 0, -1},      // zero denominator
        {0, 0, 0, -1},
        {Max, Max, Max, Max},   // 64-bit intermediate
        {Max, 2, 1, -1},        // overflow
        {Min, 1, 1, Min},
        {Min, -1, 1, -1},       // 2^31 does not fit
        {Min, Min, Min, Min},
        {65536, 65536, 2, -1},
        {Max, Max, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

} // namespace
