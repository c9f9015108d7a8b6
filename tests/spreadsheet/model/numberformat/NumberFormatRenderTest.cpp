// Rendering of values through parsed number formats: tables of value, code
// and the text a spreadsheet shows (checked against LibreOffice where it
// agrees with the rules; where the rules differ on purpose the case says so).

#include "NumberFormatTestSupport.h"
#include "platform/LocaleFormatSettings.h"

#include <gtest/gtest.h>

namespace
{

// The strings are UTF-8 and decoded in ExpectTexts, so the tables can hold Cyrillic text and
// currency signs directly.
struct TCase
{
    double Value;
    const char* Code;
    const char* Text;
};

// Compares the text alone; tests that care about colour, errors or IsText call gmTestRender
// themselves. The settings have no default here, so each table names its locale.
void ExpectTexts(const TCase* ACases, size_t ACount, const TuiFormatSettings& ASettings, bool AIs1904 = false)
{
    for (size_t i = 0; i < ACount; ++i) {
        const TCase& c = ACases[i];
        const TgmTestRendered rendered = gmTestRender(QString::fromUtf8(c.Code), c.Value, ASettings, AIs1904);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the message
        // names the value and code, since the line number is the same for each row.
        EXPECT_EQ(rendered.Text, QString::fromUtf8(c.Text)) << c.Value << " with " << c.Code;
    }
}

// Signs follow the section: with one section the minus goes before the literals ("-$5"), and it
// stays even when the digits round to zero ("-0.00"). With a second section for negatives the
// value arrives without its sign, and the code supplies the parentheses.
TEST(NumberFormatRender, Numbers)
{
    // Scaling comes before rounding: 1250000 under "#,##0,," becomes 1.25 and shows "1", and
    // 1234567 with one comma becomes 1234.567 and shows "1,235K". Percent multiplies first, so
    // 0.125 is 12.5 and rounds up to "13%". "#" drops a lone zero, which leaves nothing for 0.4
    // but "1" for 0.5; "?" puts a blank in its place, and "0" keeps the digit.
    const TCase cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {-1234.5, "#,##0.00;(#,##0.00)", "(1,234.50)"},
        {0, "#.##", "."},
        {0.5, "#.##", ".5"},
        {0, "0.00", "0.00"},
        {0, "#", ""},
        {0, "?", " "},
        {0.5, "0.0#", "0.5"},
        {0.5, "0.00", "0.50"},
        {1250000, "#,##0,,", "1"},
        {1234567, "#,##0,\"K\"", "1,235K"},
        {0.125, "0%", "13%"},
        {0.05, "0.0%", "5.0%"},
        {12345, "#,##0", "12,345"},
        {1234567.891, "#,##0.000", "1,234,567.891"},
        {5, "0,000", "0,005"},
        {12345678, "0,000", "12,345,678"},
        {5, "0,0", "05"},
        {1234, "0,0", "1,234"},
        {0.5, "#", "1"},
        {0.4, "#", ""},
        {0.999, "0.00", "1.00"},
        {999.999, "#,##0.00", "1,000.00"},
        // Noise of the binary value does not decide the rounding.
        {2.675, "0.00", "2.68"},
        {1.45, "0.0", "1.5"},
        {1e20, "0", "100000000000000000000"},
        {123.456, "0.0\" kg\"", "123.5 kg"},
        {5, "$0", "$5"},
        {12345, "\\$0", "$12345"},
        // Digits beyond the placeholders go before the first one, after the
        // literals that lead the section.
        {12.5, "\\$.00", "$12.50"},
        {-5, "\\$0", "-$5"},
        {7, "\"Total: \"0", "Total: 7"},
        {3, "0_)", "3 "},
        {42, "00000", "00042"},
        {-0.001, "0.00", "-0.00"},
    };
    ExpectTexts(cases, std::size(cases), gmTestEnglishSettings());
}

TEST(NumberFormatRender, NumbersUseTheLocaleSymbols)
{
    // Codes are written with "." and "," whatever the locale; only the output takes the symbols of
    // the settings.
    const TCase cases[] = {
        {1234.5, "#,##0.00", "1 234,50"},
        {0.5, "0.0%", "50,0%"},
        {123, "0.00E+00", "1,23E+02"},
    };
    ExpectTexts(cases, std::size(cases), gmTestRussianSettings());
}

TEST(NumberFormatRender, Scientific)
{
    // The number of integer placeholders sets the step of the exponent when optional ones lead.
    // "##0" has three, so exponents are multiples of 3 and 0.5 becomes "500.0E-3"; "#0" has two,
    // so 1234567 becomes "1.2E+6". Rounding can then add a digit: 99960 is 99.96E+3, which rounds
    // to 100.0 and still fits three places, but 999.99 rounds to 1000.0, which does not, and moves
    // on to "1.0E+3".
    const TCase cases[] = {
        {123, "0.00E+00", "1.23E+02"},
        {0.0123, "0.00E+00", "1.23E-02"},
        {-123, "0.00E+00", "-1.23E+02"},
        {0, "0.00E+00", "0.00E+00"},
        // A mantissa rounded up to ten takes the next exponent.
        {999.9, "0.00E+00", "1.00E+03"},
        {9.9999, "0.0E+0", "1.0E+1"},
        {4, "0E+00", "4E+00"},
        {12, "0E+0", "1E+1"},
        {123, "0.0E-00", "1.2E02"},
        {0.0001, "0.0E+00", "1.0E-04"},
        {1, "0.0E+#", "1.0E+0"},
        // Optional integer placeholders: engineering notation.
        {12345, "##0.0E+0", "12.3E+3"},
        {0.0123, "##0.0E+0", "12.3E-3"},
        {999.9, "##0.0E+0", "999.9E+0"},
        {999.99, "##0.0E+0", "1.0E+3"},
        {0.5, "##0.0E+0", "500.0E-3"},
        {1234567, "#0.0E+0", "1.2E+6"},
        // A mantissa that rounds up keeps its exponent while the placeholders
        // hold the carried digit.
        {9.99e10, "##0E+0", "100E+9"},
        {99960, "##0.0E+0", "100.0E+3"},
        {999.9, "#0.0E+0", "10.0E+2"},
        {9.996, "##0.00E+00", "10.00E+00"},
        {99.99, "##0E+0", "100E+0"},
        {0.0999, "##0E+0", "100E-3"},
        {999.9, "##0E+0", "1E+3"},
        // Required integer placeholders fill up for values of 1 or more.
        {12345, "00.0E+00", "12.3E+03"},
        {1, "00.0E+0", "10.0E-1"},
    };
    ExpectTexts(cases, std::size(cases), gmTestEnglishSettings());
}

TEST(NumberFormatRender, Fractions)
{
    const TCase cases[] = {
        // No whole part: its "0" is blanked so that fractions line up.
        {0.75, "# ?/?", "  3/4"},
        {1.5, "# ?/?", "1 1/2"},
        {-1.5, "# ?/?", "-1 1/2"},
        {3, "# ?/?", "3    "},
        {0, "# ?/?", "0    "},
        {0.001, "# ?/?", "0    "},
        {0.99, "# ?/?", "1    "},
        {1.5, "# ?\?/??", "1  1/2 "},
        {0.3, "# ?\?/??", "   3/10"},
        {3.14159265, "# ??\?/???", "3  16/113"},
        {2.5, "?/?", "5/2"},
        {0.333, "?/16", "5/16"},
        {0.5, "# ?/4", "  2/4"},
        {1.26, "# ?/4", "1 1/4"},
        {0.5, "?/?%", "50/1%"},
        // A "0" placeholder shows its digit; only "#" and "?" blank.
        {1.0 / 3, "0 ?/3", "0 1/3"},
        {0.0001, "0 0/0", "0 0/1"},
        {0.0001, "# 0/0", "0 0/1"},
        {0.0001, "0 ?/?", "0    "},
        // Numerators that would not fit 64 bits show the General way.
        {1e18, "# ?/?", "1E+18"},
        {1e14, "# ?/99999", "1E+14"},
        // Past 15 significant digits a whole number shows zeros, as elsewhere.
        {1.2345678901234567e17, "# ?/?", "123456789012346000    "},
        {1.2345678901234567e17, "?/8", "987654312098765000/8"},
    };
    ExpectTexts(cases, std::size(cases), gmTestEnglishSettings());
}

TEST(NumberFormatRender, FractionSearchIsFastForTinyParts)
{
    // The closest fraction with seven-digit denominators to a tiny part
    // lies a million steps down the tree; it is found in a few runs.
    // (The closest fraction as Python's Fraction.limit_denominator finds it.)
    const TgmTestRendered r = gmTestRender(QStringLiteral("?/???????"), 2.0000013);
    EXPECT_EQ(r.Text, QStringLiteral("13846163/6923077"));
}

TEST(NumberFormatRender, Dates)
{
    // Serial 45000 is Wednesday, 15 March 2023. Serial 1 is 1 January 1900, and because 60 is
    // taken by the extra day, 1 March 1900 is 61. Serial 0 has no calendar day and shows as day 00
    // of January. "mmmmm" gives just the first letter of the month, and "bbbb" the Buddhist year,
    // 2023 + 543 = 2566.
    const TCase cases[] = {
        {45000, "dd.mm.yyyy", "15.03.2023"},
        {45000, "yyyy-mm-dd", "2023-03-15"},
        {45000, "d/m/yy", "15/3/23"},
        {45000, "mmm", "Mar"},
        {45000, "mmmm", "March"},
        {45000, "mmmmm", "M"},
        {45000, "ddd", "Wed"},
        {45000, "dddd", "Wednesday"},
        {45000, "aaaa", "Wednesday"},
        {45000, "mm/dd", "03/15"},
        {45000, "eeee", "2023"},
        {45000, "bbbb", "2566"},
        // The 1900 numbering holds a 29 February 1900.
        {60, "d-mmm", "29-Feb"},
        {59, "d-mmm", "28-Feb"},
        {61, "d-mmm-yyyy", "1-Mar-1900"},
        {1, "d-mmm-yyyy", "1-Jan-1900"},
        {0, "dd.mm.yyyy", "00.01.1900"},
        {2958465, "yyyy-mm-dd", "9999-12-31"},
    };
    ExpectTexts(cases, std::size(cases), gmTestEnglishSettings());
}

TEST(NumberFormatRender, DatesUseTheLocaleNamesAndSeparators)
{
    // "/" in a code stands for the date separator of the settings, so it turns into a dot here; a
    // dot in a code is plain text and stays the same in either locale.
    const TCase cases[] = {
        {45000, "dd/mm/yyyy", "15.03.2023"},
        {45000, "d mmmm", "15 марта"},
        {45000, "dddd", "среда"},
        // A locale bracket renders with that locale's names.
        {45000, "[$-409]dddd", "Wednesday"},
    };
    ExpectTexts(cases, std::size(cases), gmTestRussianSettings());
}

TEST(NumberFormatRender, Times)
{
    // Bracketed units count the whole span instead of wrapping: 1.5 days are 36 hours, and 18
    // minutes are 1080 seconds. Rounding takes place before the value is split into parts, so a
    // carry reaches the larger units: 23:59:59.7 becomes the next day at 0:00:00, and 59.96
    // seconds shown with one decimal become "01:00.0". In twelve-hour time midnight and noon both
    // show 12, and "a/p" keeps the case written in the code.
    const TCase cases[] = {
        {1.5, "[h]:mm", "36:00"},
        {2.75, "[h]:mm:ss", "66:00:00"},
        {gmTestTime(0, 30, 0), "[mm]:ss", "30:00"},
        {gmTestTime(0, 18, 0), "[ss]", "1080"},
        {gmTestTime(10, 0, 0, 600), "h:mm:ss", "10:00:01"},
        // Half a second is rounded down.
        {gmTestTime(10, 0, 0, 500), "h:mm:ss", "10:00:00"},
        {gmTestTime(23, 59, 59, 700), "d h:mm:ss", "1 0:00:00"},
        {0.75, "h:mm AM/PM", "6:00 PM"},
        {0.25, "hh:mm AM/PM", "06:00 AM"},
        {0, "h AM/PM", "12 AM"},
        {0.5, "h AM/PM", "12 PM"},
        {0.75, "h:mm a/p", "6:00 p"},
        {0.75, "h:mm A/P", "6:00 P"},
        // The marker may also stand before the hours.
        {0.75, "AM/PM h:mm", "PM 6:00"},
        {0.75, "hh:mm", "18:00"},
        {gmTestTime(1, 2, 3), "mm:ss", "02:03"},
        {gmTestTime(1, 2, 3), "h:m:s", "1:2:3"},
        // Fractions of a second are rounded at their last digit.
        {gmTestTime(0, 0, 10, 560), "mm:ss.0", "00:10.6"},
        {gmTestTime(0, 0, 10, 540), "mm:ss.0", "00:10.5"},
        {gmTestTime(12, 0, 1, 234), "hh:mm:ss.000", "12:00:01.234"},
        {gmTestTime(12, 0, 1, 235), "hh:mm:ss.00", "12:00:01.24"},
        {gmTestTime(0, 0, 59, 960), "mm:ss.0", "01:00.0"},
    };
    ExpectTexts(cases, std::size(cases), gmTestEnglishSettings());
}

TEST(NumberFormatRender, DatesOutOfRangeAreErrors)
{
    // These are the nearest whole serials outside the 1900 range, which runs from 0 to 2958465;
    // the date table above renders both ends.
    for (const double value : {-1.0, 2958466.0}) {
        const TgmTestRendered r = gmTestRender(QStringLiteral("d-mmm"), value);
        EXPECT_EQ(r.Text, QStringLiteral("#")) << value;
        EXPECT_TRUE(r.IsError) << value;
    }
}

TEST(NumberFormatRender, Dates1904)
{
    // Day zero is 1 January 1904. A negative serial is rendered from its absolute value with a
    // minus in front, so -1 shows the date of serial 1, and -0.25 shows six hours.
    const TCase cases[] = {
        {0, "yyyy-mm-dd", "1904-01-01"},
        {1, "yyyy-mm-dd", "1904-01-02"},
        // The 1904 system shows negative dates with a sign.
        {-1, "yyyy-mm-dd", "-1904-01-02"},
        {-0.25, "h:mm", "-6:00"},
    };
    ExpectTexts(cases, std::size(cases), gmTestEnglishSettings(), true);
}

TEST(NumberFormatRender, General)
{
    // 1e11 is still written out, while 1.5e11 and 123456789012 switch to an exponent, the latter
    // cut to six significant digits. The noise in 0.1 + 0.2 is rounded away. In "General;-General"
    // the second section gets 5 without its sign and writes the minus itself. An empty code
    // behaves like General.
    const TCase cases[] = {
        {1.0 / 3, "General", "0.333333333"},
        {1e11, "General", "100000000000"},
        {1.5e11, "General", "1.5E+11"},
        {123456789012.0, "General", "1.23457E+11"},
        {1e-7, "General", "0.0000001"},
        {1.5e-9, "General", "1.5E-09"},
        {1e-11, "General", "1E-11"},
        {-0.5, "General", "-0.5"},
        {0.1 + 0.2, "General", "0.3"},
        {5, "General\" kg\"", "5 kg"},
        {-5, "General;-General", "-5"},
        {1.0 / 3, "", "0.333333333"},
    };
    ExpectTexts(cases, std::size(cases), gmTestEnglishSettings());
}

TEST(NumberFormatRender, GeneralMatchesTheWorkbookFloatText)
{
    // Two separate functions write the General text and must agree, so a change to one needs the
    // same change in the other. The comma of these settings would expose a fixed decimal point,
    // and several values lie around 1e11, where the notation can change.
    const TuiFormatSettings settings = gmTestRussianSettings();
    for (const double value : {0.0, 1.0 / 3, -2.0 / 3, 1e11, 1e11 + 1, 99999999999.5, 1234567.891, 1e-7, 1.5e-9,
                               4e-9, 1e-10, 2.5e-300, 1.7e308, -123456.7891234, 0.000123456789})
        EXPECT_EQ(gmNumberFormatFloatToText(settings, value), gmSpreadSheetFloatToText(settings, value)) << value;
}

TEST(NumberFormatRender, SectionsAndColours)
{
    // A code that names no colour leaves clDefault. The bracket may stand behind the digits as
    // well as before them. The literal values 0x008000 and 0x333333 read the same in RGB and BGR
    // order, so they do not depend on how TColor orders its bytes.
    struct
    {
        double Value;
        const char* Code;
        const char* Text;
        TColor Color;
    } cases[] = {
        {5, "0.00;[Red]-0.00", "5.00", clDefault},
        {-5, "0.00;[Red]-0.00", "-5.00", clRed},
        {-5, "[Red]-0.00", "--5.00", clRed},
        {0, "0;-0;\"zero\";@", "zero", clDefault},
        {-3, "0;(0);\"zero\"", "(3)", clDefault},
        {5, "[Blue]0", "5", clBlue},
        // The CSS colour keywords: Green is the dark green.
        {5, "[Green]0", "5", 0x008000},
        {5, "[Color3]0", "5", clRed},
        {5, "[Color10]0", "5", 0x008000},
        {5, "[Color56]0", "5", 0x333333},
        {5, "0[Magenta]", "5", clFuchsia},
        // Not a colour: an uninterpreted bracket shows as it stands.
        {5, "[Color57]0", "[Color57]5", clDefault},
    };
    for (const auto& c : cases) {
        const TgmTestRendered r = gmTestRender(QString::fromUtf8(c.Code), c.Value);
        EXPECT_EQ(r.Text, QString::fromUtf8(c.Text)) << c.Value << " with " << c.Code;
        EXPECT_EQ(r.Color, c.Color) << c.Value << " with " << c.Code;
    }
}

TEST(NumberFormatRender, ConditionsChooseTheSection)
{
    // Sections are tried in order and the first whose condition holds is used: 5 fails both [>10]
    // and [<0] and so reaches "0.00". The condition also decides the sign. Under [<0] the minus is
    // dropped, so -5 gives "n5", but [>=-10] and [<-10] keep it, giving "-5" and "-50". A value
    // that falls through to the plain second section loses it, so -50 under "[>=-10]0;0" shows
    // "50".
    const TCase cases[] = {
        {150, "[>=100]\"big\";\"small\"", "big"},
        {50, "[>=100]\"big\";\"small\"", "small"},
        {-5, "[>=100]\"big\";\"small\"", "small"},
        {-5, "[<0]\"n\"0;0", "n5"},
        {-5, "[>=-10]0;0", "-5"},
        {-50, "[>=-10]0;0", "50"},
        {-50, "[<-10]0;0", "-50"},
        {-5, "[<-10]0;0", "5"},
        {5, "[>10]0;[<0]0;0.00", "5.00"},
        {-5, "[>10]0;[<0]0;0.00", "5"},
        {-5, "[>0]\"p\"0;\"n\"0;\"z\"0", "n5"},
        {0, "[>0]\"p\"0;\"n\"0;\"z\"0", "z0"},
        // A lone section whose condition fails shows the General way.
        {5, "[>100]0.0", "5"},
        {150, "[>100]0.0", "150.0"},
        {150, "[Red][>100]0;[Blue][<=100]0", "150"},
    };
    ExpectTexts(cases, std::size(cases), gmTestEnglishSettings());
    // Both sections print the same digits, so only the colour proves which one was used: 50 fails
    // [>100] and takes the blue section.
    EXPECT_EQ(gmTestRender(QStringLiteral("[Red][>100]0;[Blue][<=100]0"), 50).Color, clBlue);
}

TEST(NumberFormatRender, ValuesOtherThanNumbers)
{
    // IsText has three answers. It is bTrue where a section with "@" wrote the value, even a
    // number, boolean or error; bFalse where a number or date section formatted a number; and
    // bDefault where the value took the General way, was blank, or met an empty text section. A
    // text without a text section passes through unchanged, including a leading apostrophe.
    struct
    {
        TgmNumberFormatValue Value;
        const char* Code;
        const char* Text;
        TgmDefaultBoolean IsText;
    } cases[] = {
        {TgmNumberFormatValue::FromText(u"abc"), "@", "abc", bTrue},
        {TgmNumberFormatValue::FromText(u"abc"), "\"x\"@\"y\"", "xabcy", bTrue},
        {TgmNumberFormatValue::FromText(u"abc"), "0.00", "abc", bDefault},
        {TgmNumberFormatValue::FromText(u"'abc"), "0.00", "'abc", bDefault},
        {TgmNumberFormatValue::FromText(u"abc"), "0;0;0;", "", bDefault},
        {TgmNumberFormatValue::FromText(u"abc"), "0;-0;\"zero\";\"<\"@\">\"", "<abc>", bTrue},
        {TgmNumberFormatValue::FromText(u"abc"), "0;0;0;General", "abc", bDefault},
        // Literals around General decorate texts only in the text section.
        {TgmNumberFormatValue::FromText(u"abc"), "0;0;0;\"<\"General\">\"", "<abc>", bDefault},
        {TgmNumberFormatValue::FromText(u"abc"), "General\" units\"", "abc", bDefault},
        {TgmNumberFormatValue::FromBoolean(true), "General\" units\"", "TRUE", bDefault},
        {TgmNumberFormatValue::Blank(), "General\" units\"", "", bDefault},
        {TgmNumberFormatValue::FromText(u"abc"), "[>0]General\" units\"", "abc", bDefault},
        {TgmNumberFormatValue::FromText(u"abc"), "dd.mm.yyyy", "abc", bDefault},
        {TgmNumberFormatValue::FromBoolean(true), "0.00", "TRUE", bDefault},
        {TgmNumberFormatValue::FromBoolean(false), "@", "FALSE", bTrue},
        {TgmNumberFormatValue::FromError(2), "0.00", "#DIV/0!", bDefault},
        {TgmNumberFormatValue::FromError(7), "@", "#N/A", bTrue},
        {TgmNumberFormatValue::FromNumber(5), "@", "5", bTrue},
        {TgmNumberFormatValue::FromNumber(5), "0.0", "5.0", bFalse},
        {TgmNumberFormatValue::FromNumber(5), "0.0\" kg\"", "5.0 kg", bFalse},
        {TgmNumberFormatValue::FromNumber(5), "General", "5", bDefault},
        {TgmNumberFormatValue::FromNumber(45000, cdtDateTime), "yyyy", "2023", bFalse},
        {TgmNumberFormatValue::Blank(), "0.00", "", bDefault},
    };
    for (const auto& c : cases) {
        const TgmTestRendered r = gmTestRender(QString::fromUtf8(c.Code), c.Value);
        EXPECT_EQ(r.Text, QString::fromUtf8(c.Text)) << c.Code;
        EXPECT_EQ(r.IsText, c.IsText) << c.Code;
    }
}

TEST(NumberFormatRender, InvalidCodesRenderAsGeneral)
{
    // The parser refuses such codes, and the value still has to appear, so rendering falls back to
    // General and gives "2.5" instead of an error or an empty text.
    for (const char* code : {"0.0.0;;;;;", "ss.0000", "0e+00", "0.5/2", "[abc0", "0;0;0;0", "@;0", "?/123456"})
        EXPECT_EQ(gmTestRender(QString::fromUtf8(code), 2.5).Text, QStringLiteral("2.5")) << code;
}

TEST(NumberFormatRender, SystemDateAndTimeFormats)
{
    const TuiFormatSettings english = gmTestEnglishSettings();
    const TuiFormatSettings russian = gmTestRussianSettings();
    // The fraction 0.75 is 18:00, so the same value tests the date formats and the time formats.
    const double value = 45000 + 0.75;

    // The built-in id 14 follows the short date of the settings given at
    // render time, whatever its code says.
    const TgmSpreadSheetNumberFormat shortDate(QStringLiteral("m/d/yy"), 14);
    TgmSpreadSheetNumberFormatResult result;
    shortDate.FormatValue(TgmNumberFormatValue::FromNumber(value), TgmNumberFormatSettings{english}, result);
    EXPECT_EQ(result.Text, QStringLiteral("3/15/2023"));
    // One result object takes both renderings, so it is cleared in between. The format object is
    // const and gets its settings with each call, which is why it can serve both locales.
    result.Reset();
    shortDate.FormatValue(TgmNumberFormatValue::FromNumber(value), TgmNumberFormatSettings{russian}, result);
    EXPECT_EQ(result.Text, QStringLiteral("15.03.2023"));

    EXPECT_EQ(gmTestRender(QStringLiteral("[$-F800]dddd, mmmm dd, yyyy"), value, english).Text,
              QStringLiteral("Wednesday, March 15, 2023"));
    // The weekday in the code is missing from the output because the long date pattern of the
    // Russian settings has none: the pattern comes from there and not from the code.
    EXPECT_EQ(gmTestRender(QStringLiteral("[$-F800]dddd, mmmm dd, yyyy"), value, russian).Text, QStringLiteral("15 марта 2023 г."));
    EXPECT_EQ(gmTestRender(QStringLiteral("[$-F400]h:mm:ss AM/PM"), value, english).Text,
              QStringLiteral("6:00:00 PM"));
    // The AM/PM marker of the code has no effect either, and the Russian settings give 24-hour
    // time.
    EXPECT_EQ(gmTestRender(QStringLiteral("[$-F400]h:mm:ss AM/PM"), value, russian).Text, QStringLiteral("18:00:00"));
}

TEST(NumberFormatRender, CurrencyBracket)
{
    // The currency text appears where its bracket stands. The locale id in the bracket does not
    // change the number symbols: 407 is German, yet the separators stay those of the English
    // settings.
    EXPECT_EQ(gmTestRender(QStringLiteral("[$€-407]#,##0.00"), 1234.5).Text, QStringLiteral("€1,234.50"));
    EXPECT_EQ(gmTestRender(QStringLiteral("#,##0 [$₽-419]"), -1234).Text, QStringLiteral("-1,234 ₽"));
}

} // namespace
