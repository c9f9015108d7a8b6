/*
 * Checks a fixed-point amount that is held as a qint64 count of ten-thousandths. Conversion from
 * double, the limits of the range, and the way back to double and text are covered in turn.
 * Rounding and overflow results are compared as raw counts, so a difference of a single unit
 * shows.
 */
#include "platform/Currency.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Currency, FromDoubleRoundsToNearestEven)
{
    // 1/32 and 3/32 are exact in binary, so scaling by 10000 gives true ties. For 0.00005 a
    // product already rounded to 0.5 would go to 0 instead of 1.
    struct Case { double value; qint64 raw; } cases[] = {
        {0.0, 0},
        {1.0, 10000},
        {-12.3456, -123456},
        {0.03125, 312},    // exact tie 312.5 -> even
        {0.09375, 938},    // exact tie 937.5 -> even
        {-0.03125, -312},
        {0.00005, 1},      // the double lies just above the tie
        {0.00015, 1},      // ... and this one just below
        {1.00005, 10001},
        {922337203685477.0, 9223372036854770000LL},
        {-922337203685477.0, -9223372036854770000LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TCurrency::FromDouble(c.value).Value, c.raw);
    }
}

TEST(Currency, OutOfRangeRaisesInsteadOfWrapping)
{
    // The largest amount is 922337203685477.5807, so the third value is just past it. NaN fails
    // every ordered comparison, so a plain "too small or too large" test would let it through.
    for (double v : {1e15, -1e15, 922337203685477.6, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(TCurrency::FromDouble(v), EuiArgumentOutOfRange) << v;
    const TCurrency max = TCurrency::FromRaw(std::numeric_limits<qint64>::max());
    const TCurrency min = TCurrency::FromRaw(std::numeric_limits<qint64>::min());
    EXPECT_THROW(max + TCurrency::FromRaw(1), EuiArgumentOutOfRange);
    EXPECT_THROW(min - TCurrency::FromRaw(1), EuiArgumentOutOfRange);
    // The negated minimum would be one more than the maximum.
    EXPECT_THROW(-min, EuiArgumentOutOfRange);
    EXPECT_EQ((max - max).Value, 0);
}

TEST(Currency, ToDoubleAndText)
{
    EXPECT_EQ(TCurrency::FromRaw(-123456).ToDouble(), -12.3456);
    EXPECT_EQ(TCurrency::FromRaw(1).ToDouble(), 0.0001);
    EXPECT_EQ(TCurrency::FromRaw(-125000).ToString(), QStringLiteral("-12.5"));
    EXPECT_EQ(TCurrency::FromRaw(7).ToString(), QStringLiteral("0.0007"));
    // This magnitude does not fit in a qint64, so the text cannot be made by negating the raw
    // value first.
    EXPECT_EQ(TCurrency::FromRaw(std::numeric_limits<qint64>::min()).ToString(), QStringLiteral("-922337203685477.5808"));
    EXPECT_LT(TCurrency::FromInt(-1), TCurrency::FromRaw(0));
}

} // namespace
