/*
 * Checks the conversions between numbers, dates and their texts, in both directions. A date is a
 * double: whole days in front of the point and the time of day as the fraction, so 0.75 is 18:00.
 * Every conversion between text and value takes its separators and names from a settings object
 * passed in, not from the machine's locale. The reading calls return a bool and hand the value
 * back through a reference.
 */
#include "platform/DateTime.h"
#include "platform/FloatText.h"
#include "platform/LocaleFormatSettings.h"

#include "support/GlobalFormatSettingsGuard.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

TEST(FloatText, FormatFloatPatterns)
{
    const struct
    {
        const char* Pattern;
        double Value;
        const char* Text;
    } cases[] = {
        {"0.00", 1.005, "1.01"}, // shown digits first, then half away from zero
        {"0.00", -0.001, "0.00"},
        {"0", 0.5, "1"},
        {"0", 2.5, "3"},
        {"0.0", 0.25, "0.3"},
        {"#.##", 0.5, ".5"},
        {"000", 7, "007"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"0.#####E+00", 0, "0E+00"},
        {"0.#####E+00", 123456789, "1.23457E+08"},
        {"0.00E-0", 0.000123, "1.23E-4"},
        {"0.###", 999.9999, "1000"},
    };
    // These settings use a point for decimals and a comma for groups, the form in which the
    // expected texts are written.
    const TuiFormatSettings s = TuiFormatSettings::Invariant();
    for (const auto& c : cases)
        EXPECT_EQ(uiFormatFloat(QString::fromLatin1(c.Pattern), c.Value, s), QString::fromLatin1(c.Text)) << c.Pattern;
}

TEST(FloatText, StrictReading)
{
    const struct
    {
        const char* Text;
        bool Ok;
        double Value;
    } cases[] = {
        {" 1.5 ", true, 1.5}, {"-.5", true, -0.5}, {"+2", true, 2}, {"5.", true, 5}, {"1e3", true, 1000},
        {"2E-2", true, 0.02}, {"1e", false, 0}, {".", false, 0}, {"", false, 0}, {"1,5", false, 0},
        {"1.5.2", false, 0}, {"1 000", false, 0}, {"1e400", false, 0}, {"0x10", false, 0}, {"INF", false, 0},
    };
    const TuiFormatSettings s = TuiFormatSettings::Invariant();
    // Reading is stricter than writing: group separators are refused, although "#,##0.00" writes
    // them. "1e400" is refused because it lies beyond the range of a double.
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(uiTryStrToFloat(QString::fromLatin1(c.Text), v, s), c.Ok) << c.Text;
        // The value is compared only after a successful read; what a failed one leaves in v is not
        // tested.
        if (c.Ok) {
            EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
        }
    }
    double v = 0;
    EXPECT_TRUE(uiTryStrToFloat("1,5", v, gmTestCommaDecimalSettings()));
    EXPECT_DOUBLE_EQ(v, 1.5);
    // The point is no fallback once the settings name the comma as decimal separator.
    EXPECT_FALSE(uiTryStrToFloat("1.5", v, gmTestCommaDecimalSettings()));
}

TEST(DateTime, EncodeDecodeAndFormat)
{
    double v = -1;
    // Day 0 is 30 December 1899. 1 March 1900 is 61 because February 1900 has 28 days here: 1
    // January is 2, 1 February is 33, and 33 + 28 = 61.
    ASSERT_TRUE(uiTryEncodeDate(1899, 12, 30, v));
    EXPECT_EQ(v, 0);
    ASSERT_TRUE(uiTryEncodeDate(1900, 3, 1, v));
    EXPECT_EQ(v, 61);
    ASSERT_TRUE(uiTryEncodeDate(2020, 1, 1, v));
    EXPECT_EQ(v, 43831);
    EXPECT_FALSE(uiTryEncodeDate(2021, 2, 29, v));
    EXPECT_FALSE(uiTryEncodeDate(1900, 2, 29, v));
    EXPECT_TRUE(uiTryEncodeDate(2000, 2, 29, v));
    EXPECT_FALSE(uiTryEncodeTime(24, 0, 0, 0, v));

    int y, m, d, h, n, s, z;
    // The fraction of a negative value still counts forward from midnight: -1.25 is day -1 at
    // 06:00, not a quarter of a day before day -1.
    ASSERT_TRUE(uiDecodeDateTime(-1.25, y, m, d, h, n, s, z));
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(h, 6);
    // 23:59:59.9999 rounds into the next day.
    ASSERT_TRUE(uiDecodeDateTime(43831.99999999999, y, m, d, h, n, s, z));
    EXPECT_EQ(QDate(y, m, d), QDate(2020, 1, 2));
    // Days are numbered so that Sunday is 1.
    EXPECT_EQ(uiDayOfWeek(43831), 4); // Wednesday

    const TuiFormatSettings inv = TuiFormatSettings::Invariant();
    EXPECT_EQ(uiFormatDateTime("dddd, d MMMM yyyy", 43831, inv), "Wednesday, 1 January 2020");
    EXPECT_EQ(uiFormatDateTime("ddd dd-MMM-yy", 43831, inv), "Wed 01-Jan-20");
    EXPECT_EQ(uiFormatDateTime("h:mm tt", 0.75, inv), "6:00 PM");
    // The value is noon plus 1.5 seconds, with 86400 seconds to the day.
    EXPECT_EQ(uiFormatDateTime("HH:mm:ss.zzz", 0.5 + 1.5 / 86400, inv), "12:00:01.500");
    EXPECT_EQ(uiFormatDateTime("yyyy'y'MM", 43831, inv), "2020y01");

    const TuiFormatSettings ru = TuiFormatSettings::Create(1049);
    // Russian month names change their case: the genitive stands beside a day number, the
    // nominative where the month stands without a day.
    EXPECT_EQ(uiFormatDateTime("d MMMM yyyy", 43831, ru), QString::fromUtf8("1 января 2020"));
    EXPECT_EQ(uiFormatDateTime("MMMM yyyy", 43831, ru), QString::fromUtf8("январь 2020"));
}

TEST(DateTime, Reading)
{
    const struct
    {
        const char* Text;
        bool Ok;
        double Value;
    } cases[] = {
        {"1/15/2020", true, 43845},
        {" 01/15/2020 ", true, 43845},
        {"2020/1/15", true, 43845}, // a four-digit first number starts a year
        {"1/15/2020 18:00", true, 43845.75},
        {"6:30 PM", true, 0.75 + 0.5 / 24},
        {"12 AM", true, 0},
        {"12:00:01.5", true, 0.5 + 1.5 / 86400},
        {"15/1/2020", false, 0},
        {"2/29/2021", false, 0},
        {"25:00", false, 0},
        {"13 PM", false, 0},
        {"1-15-2020", false, 0},
        {"1/15/2020 x", false, 0},
        {"18", false, 0},
        {"", false, 0},
    };
    const TuiFormatSettings inv = TuiFormatSettings::Invariant();
    // A bare "18" is neither date nor time, whereas "12 AM" is a time because of its marker, and
    // means midnight, 0.
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(uiTryStrToDateTime(QString::fromLatin1(c.Text), v, inv), c.Ok) << c.Text;
        if (c.Ok) {
            // Times are binary fractions of a day, so exact equality is too strict; 1e-9 of a day
            // is less than a tenth of a millisecond.
            EXPECT_NEAR(v, c.Value, 1e-9) << c.Text;
        }
    }
    double v = 0;
    EXPECT_TRUE(uiTryStrToDate("15.01.2020", v, gmTestCommaDecimalSettings()));
    EXPECT_EQ(v, 43845);
    // The date reader refuses a text that also holds a time, instead of dropping the time.
    EXPECT_FALSE(uiTryStrToDate("15.01.2020 10:00", v, gmTestCommaDecimalSettings()));
    EXPECT_TRUE(uiTryStrToTime("10:00", v, gmTestCommaDecimalSettings()));
    // A two-digit year falls in the century window around the current year.
    ASSERT_TRUE(uiTryStrToDate("1/15/99", v, inv));
    int y, m, d;
    uiDecodeDate(v, y, m, d);
    // Both centuries are accepted because the window moves with the year in which the test runs.
    EXPECT_TRUE(y == 1999 || y == 2099);
    // Two numbers are a day and a month of the current year.
    ASSERT_TRUE(uiTryStrToDate("3/4", v, inv));
    uiDecodeDate(v, y, m, d);
    // The order of the two numbers comes from the settings, here month first.
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(y, QDate::currentDate().year());
}

} // namespace
