/*
 * Pins down how TuiVariant behaves as a value: which type an operation yields, how values convert
 * and print, how they order, and when an array write stays local to one copy. The tests are mostly
 * tables of inputs and expected results, followed by the calls that must raise. They share a
 * fixture that sets the global format settings, because conversions called without explicit
 * settings depend on them.
 */
#include "platform/Currency.h"
#include "platform/LocaleFormatSettings.h"
#include "platform/Variant.h"
#include "platform/VariantErrors.h"

#include "support/GlobalFormatSettingsGuard.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct VariantTest : ::testing::Test
{
    // gtest builds a new fixture for each test, so the guard is constructed before the test body
    // and destroyed after it. Expected texts such as "01/01/2020" rely on these settings.
    TGlobalFormatSettingsGuard Guard{TuiFormatSettings::Invariant()};
};

TEST_F(VariantTest, ValueTypeAndTypeTests)
{
    static_assert(sizeof(TuiVariant) <= 32);
    EXPECT_TRUE(TuiVariant().IsEmpty());
    EXPECT_TRUE(TuiVariant::Null().IsEmptyOrNull());
    EXPECT_TRUE(TuiVariant(5).IsNumeric());
    EXPECT_TRUE(TuiVariant(TCurrency::FromInt(5)).IsNumeric());
    EXPECT_TRUE(TuiVariant::FromByte(5).IsOrdinal());
    EXPECT_FALSE(TuiVariant(true).IsNumeric());
    EXPECT_FALSE(TuiVariant::FromDate(5).IsNumeric());
    EXPECT_TRUE(TuiVariant("x").IsString());
    // A literal decays to a pointer, and C++ prefers pointer to bool over a user-defined
    // conversion to a string class, so a better matching constructor has to take it.
    EXPECT_EQ(TuiVariant("x").VarType(), varString); // not a Boolean
    EXPECT_EQ(TuiVariant(qint64(1)).VarType(), varInt64);
    EXPECT_EQ(TuiVariant(1.0f).VarType(), varSingle);
    EXPECT_EQ(TuiVariant::FromError(7).ErrorValue(), 7u);
    EXPECT_EQ(TuiVariant("a"), TuiVariant(QStringLiteral("a")));
    // Equality looks at the type as well as the number, so the arithmetic table also checks the
    // result type.
    EXPECT_NE(TuiVariant(1), TuiVariant(1.0));
}

TEST_F(VariantTest, Arithmetic)
{
    const qint32 maxInt = std::numeric_limits<qint32>::max();
    const qint64 maxInt64 = std::numeric_limits<qint64>::max();
    // Integer results widen when they no longer fit: 2147483647 + 1 becomes an Int64, and the
    // largest Int64 plus 1 becomes the double 2^63. Two strings are joined by + but turned into
    // numbers by -, so "5" - "3" is 2.0. Empty gives way to the other operand, while Null makes
    // the result Null.
    const struct
    {
        // Evaluated while the table is being initialised, so an operator that throws ends the test
        // before the loop can name a case.
        TuiVariant Result;
        TuiVariant Expected;
    } cases[] = {
        {TuiVariant(2) + TuiVariant(3), TuiVariant(5)},
        {TuiVariant::FromSmallint(2) * TuiVariant::FromByte(3), TuiVariant(6)},
        {TuiVariant(maxInt) + TuiVariant(1), TuiVariant(qint64(maxInt) + 1)},
        {TuiVariant(maxInt64) + TuiVariant(1), TuiVariant(9223372036854775808.0)},
        {TuiVariant(qint64(2)) + TuiVariant(3), TuiVariant(qint64(5))},
        {TuiVariant(2) * TuiVariant(1.5), TuiVariant(3.0)},
        {TuiVariant(7) / TuiVariant(2), TuiVariant(3.5)},
        {TuiVariant("1.5") + TuiVariant(1), TuiVariant(2.5)},
        {TuiVariant("1") + TuiVariant("2"), TuiVariant("12")},
        {TuiVariant("5") - TuiVariant("3"), TuiVariant(2.0)},
        {TuiVariant() + TuiVariant(5), TuiVariant(5)},
        {TuiVariant() + TuiVariant("x"), TuiVariant("x")},
        {TuiVariant() + TuiVariant(), TuiVariant(0)},
        {TuiVariant::Null() + TuiVariant(1), TuiVariant::Null()},
        {TuiVariant(true) + TuiVariant(1), TuiVariant(0)}, // True counts -1
        {TuiVariant::FromDate(43831) + TuiVariant(1), TuiVariant::FromDate(43832)},
        {TuiVariant::FromDate(43832) - TuiVariant::FromDate(43831), TuiVariant(1.0)},
        {TuiVariant(TCurrency::FromDouble(1.5)) + TuiVariant(2), TuiVariant(TCurrency::FromDouble(3.5))},
        {TuiVariant(TCurrency::FromDouble(1.25)) * TuiVariant(TCurrency::FromDouble(0.0002)),
         TuiVariant(TCurrency::FromDouble(0.0002))}, // 0.00025 to even
        {-TuiVariant(std::numeric_limits<qint32>::min()), TuiVariant(qint64(2147483648LL))},
        {-TuiVariant("2"), TuiVariant(-2.0)},
        {-TuiVariant::Null(), TuiVariant::Null()},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].Result, cases[i].Expected) << "case " << i << ": " << cases[i].Result.ToString().toStdString();

    EXPECT_THROW(TuiVariant("abc") + TuiVariant(1), EuiVariantTypeCastError);
    // Division yields a double even for integers (7 / 2 is 3.5), yet a zero divisor raises instead
    // of giving infinity.
    EXPECT_THROW(TuiVariant(1) / TuiVariant(0), EuiVariantZeroDivideError);
    EXPECT_THROW(TuiVariant::FromError(2) + TuiVariant(1), EuiVariantInvalidOpError);
    EXPECT_THROW(TuiVariant::FromArray({1}) * TuiVariant(1), EuiVariantInvalidOpError);
    // Currency has no wider type to move to, unlike Int64 above, so overflow raises.
    EXPECT_THROW(TuiVariant(TCurrency::FromRaw(std::numeric_limits<qint64>::max())) + TuiVariant(TCurrency::FromInt(1)),
                 EuiVariantOverflowError);
}

TEST_F(VariantTest, Conversions)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Truncation would fail the
    // second, rounding away from zero the first.
    EXPECT_EQ(TuiVariant(2.5).ToInteger(), 2);
    EXPECT_EQ(TuiVariant(3.5).ToInteger(), 4);
    EXPECT_EQ(TuiVariant(-2.5).ToInteger(), -2);
    EXPECT_EQ(TuiVariant(" 12 ").ToInteger(), 12);
    EXPECT_EQ(TuiVariant(TCurrency::FromDouble(2.5)).ToInt64(), 2);
    EXPECT_THROW(TuiVariant(3e10).ToInteger(), EuiVariantOverflowError);
    EXPECT_THROW(TuiVariant::Null().ToDouble(), EuiVariantTypeCastError);
    // The comma is refused under the fixture's settings; the same text reads as 1.5 once comma
    // settings are passed.
    EXPECT_THROW(TuiVariant("1,5").ToDouble(), EuiVariantTypeCastError);
    EXPECT_DOUBLE_EQ(TuiVariant("1,5").ToDouble(gmTestCommaDecimalSettings()), 1.5);
    EXPECT_TRUE(TuiVariant("true").ToBoolean());
    EXPECT_FALSE(TuiVariant("0").ToBoolean());
    EXPECT_THROW(TuiVariant("maybe").ToBoolean(), EuiVariantTypeCastError);
    // Currency keeps four decimals as a scaled integer: 1.23456 * 10000 = 12345.6, rounded to
    // 12346.
    EXPECT_EQ(TuiVariant(1.23456).ToCurrency(), TCurrency::FromRaw(12346));
    EXPECT_EQ(TuiVariant(7).ToCurrency(), TCurrency::FromInt(7));
}

TEST_F(VariantTest, Text)
{
    // Doubles print with at most 15 significant digits, which hides the error in 0.1 + 0.2. A
    // 16-digit whole number switches to an exponent and loses its last digit to rounding. Dates
    // are day numbers whose fraction is the time, so .75 prints 18:00:00; a zero fraction omits
    // the time and a zero day omits the date.
    const struct
    {
        TuiVariant Value;
        const char* Text;
    } cases[] = {
        {TuiVariant(), ""},
        {TuiVariant::Null(), ""},
        {TuiVariant(true), "True"},
        {TuiVariant(false), "False"},
        {TuiVariant(-42), "-42"},
        {TuiVariant(1.0 / 3), "0.333333333333333"},
        {TuiVariant(2.0 / 3), "0.666666666666667"},
        {TuiVariant(0.1 + 0.2), "0.3"},
        {TuiVariant(123456789012345.0), "123456789012345"},
        {TuiVariant(1234567890123456.0), "1.23456789012346E15"},
        {TuiVariant(1e20), "1E20"},
        {TuiVariant(0.0001), "0.0001"},
        {TuiVariant(0.000015), "1.5E-5"},
        {TuiVariant(0.1f), "0.1"},
        {TuiVariant(TCurrency::FromDouble(-12.5)), "-12.5"},
        {TuiVariant::FromDate(43831), "01/01/2020"},
        {TuiVariant::FromDate(43831.75), "01/01/2020 18:00:00"},
        {TuiVariant::FromDate(0.5), "12:00:00"},
        {TuiVariant("text"), "text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Value.ToString(), QString::fromUtf8(c.Text));
    EXPECT_EQ(TuiVariant(1.5).ToString(gmTestCommaDecimalSettings()), "1,5");
    EXPECT_EQ(TuiVariant::FromDate(43831).ToString(gmTestCommaDecimalSettings()), "01.01.2020");
    EXPECT_THROW(TuiVariant::FromError(1).ToString(), EuiVariantTypeCastError);
}

TEST_F(VariantTest, Ordering)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the Int64 pair must be compared
    // as integers. "10" against 9 goes by number, since as text "10" would sort first.
    const struct
    {
        TuiVariant A, B;
        int Expected;
    } cases[] = {
        {TuiVariant(), TuiVariant::Null(), -1},
        {TuiVariant(), TuiVariant(), 0},
        {TuiVariant::Null(), TuiVariant(-5), -1},
        {TuiVariant(1), TuiVariant(2.5), -1},
        {TuiVariant(qint64(9007199254740993LL)), TuiVariant(qint64(9007199254740992LL)), 1},
        {TuiVariant("abc"), TuiVariant("abd"), -1},
        {TuiVariant("10"), TuiVariant(9), 1},
        {TuiVariant(false), TuiVariant(true), -1},
        {TuiVariant::FromDate(43831), TuiVariant(43831), 0},
        {TuiVariant(TCurrency::FromInt(2)), TuiVariant(1.5), 1},
        {TuiVariant("abc"), TuiVariant(1), -1}, // cannot be compared
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TuiVariant::CompareOrder(cases[i].A, cases[i].B), cases[i].Expected) << "case " << i;

    // For a pair that cannot be compared, CompareOrder falls back to -1, TryCompareOrder returns
    // false and Compare raises.
    int r = 0;
    EXPECT_FALSE(TuiVariant::TryCompareOrder(TuiVariant("abc"), TuiVariant(1), r));
    EXPECT_THROW(TuiVariant::Compare(TuiVariant("abc"), TuiVariant(1)), EuiVariantTypeCastError);
    // CompareOrder ranks Null below numbers, but Compare reports just inequality.
    EXPECT_EQ(TuiVariant::Compare(TuiVariant::Null(), TuiVariant(1)), vrNotEqual);
    EXPECT_EQ(TuiVariant::Compare(TuiVariant::Null(), TuiVariant::Null()), vrEqual);
    EXPECT_EQ(TuiVariant::Compare(TuiVariant(), TuiVariant(0)), vrEqual);
    EXPECT_EQ(TuiVariant::Compare(TuiVariant("b"), TuiVariant("a")), vrGreaterThan);
}

TEST_F(VariantTest, ArraysCopyOnWrite)
{
    TuiVariant a = TuiVariant::FromArray({TuiVariant(1), TuiVariant("two"), TuiVariant::Null()});
    EXPECT_EQ(a.ArrayDimCount(), 1);
    EXPECT_EQ(a.ArrayLength(), 3);
    TuiVariant b = a;
    // The write must detach b from a, whose first item has to remain 1.
    b.SetArrayItem(0, TuiVariant(10));
    EXPECT_EQ(a.ArrayItem(0), TuiVariant(1));
    EXPECT_EQ(b.ArrayItem(0), TuiVariant(10));
    EXPECT_NE(a, b);
    // An element assigned from its own array.
    b.SetArrayItem(2, b.ArrayItem(1));
    EXPECT_EQ(b.ArrayItem(2), TuiVariant("two"));
    EXPECT_THROW(a.ArrayItem(3), EuiVariantArrayBoundsError);
    EXPECT_THROW(a.SetArrayItem(-1, TuiVariant()), EuiVariantArrayBoundsError);

    TuiVariant m = TuiVariant::CreateArray2D(2, 3);
    EXPECT_EQ(m.ArrayDimCount(), 2);
    EXPECT_EQ(m.ArrayLength(0), 2);
    EXPECT_EQ(m.ArrayLength(1), 3);
    // Indices start at 0, so (1, 2) is the last element of a 2 by 3 array. Index 2 fits the second
    // dimension but raises in the first.
    m.SetArrayItem(1, 2, TuiVariant(5));
    EXPECT_EQ(m.ArrayItem(1, 2), TuiVariant(5));
    EXPECT_TRUE(m.ArrayItem(0, 0).IsEmpty());
    EXPECT_THROW(m.ArrayItem(2, 0), EuiVariantArrayBoundsError);
    EXPECT_THROW(TuiVariant::CreateArray2D(-1, 2), EuiVariantArrayBoundsError);
}

} // namespace
