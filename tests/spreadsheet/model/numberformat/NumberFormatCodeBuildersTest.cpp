// Splitting codes into sections and building codes from locale patterns.

#include "NumberFormatTestSupport.h"
#include "platform/LocaleFormatSettings.h"

#include "spreadsheet/model/numberformat/NumberFormatCodeBuilders.h"

#include <gtest/gtest.h>

namespace
{

// Checks the text-level helpers that cut a number-format code into sections and that build codes
// from a currency symbol, a date value or a display pattern. Most expectations compare the
// produced code string literally, so quoting and escaping count as much as the placeholders. Two
// tests go a step further and pass the built code to gmTestRender, which shows that it reads back
// as intended under given locale settings. Split turns the splitter's output-list call into a
// returned list, so that a case fits in one comparison.
QStringList Split(const QString& ACode)
{
    QStringList list;
    TgmSpreadSheetNumberFormatSplitter::Split(ACode, list);
    return list;
}

TEST(NumberFormatCodeBuilders, Splitter)
{
    // Of the four semicolons only two separate sections: one is inside quotes and one is escaped.
    // Quotes and backslashes stay in the sections.
    EXPECT_EQ(Split(QStringLiteral("0;\"a;b\";\\;x")),
              (QStringList{QStringLiteral("0"), QStringLiteral("\"a;b\""), QStringLiteral("\\;x")}));
    // An empty code gives no sections at all, whereas in the next case each trailing separator
    // still opens an empty one, so two separators give three sections.
    EXPECT_EQ(Split(QString()), QStringList());
    EXPECT_EQ(Split(QStringLiteral("0;;")), (QStringList{QStringLiteral("0"), QString(), QString()}));
    // A doubled backslash is one escaped backslash; an escaped quote opens nothing.
    EXPECT_EQ(Split(QStringLiteral("\\\\;\\\";x")),
              (QStringList{QStringLiteral("\\\\"), QStringLiteral("\\\""), QStringLiteral("x")}));
}

TEST(NumberFormatCodeBuilders, CurrencyLayouts)
{
    using Helper = TgmSpreadSheetCurrencyFormatHelper;
    const QString n = QStringLiteral("#,##0.00");
    const QString c = QStringLiteral("$");
    // The third argument puts the symbol in quotes, the fourth picks the layout: 0 and 1 place the
    // symbol before and after the number, 2 and 3 do the same with a space between.
    EXPECT_EQ(Helper::GetPositiveFormat(c, n, true, 0), QStringLiteral("\"$\"#,##0.00"));
    EXPECT_EQ(Helper::GetPositiveFormat(c, n, false, 1), QStringLiteral("#,##0.00$"));
    EXPECT_EQ(Helper::GetPositiveFormat(c, n, false, 2), QStringLiteral("$ #,##0.00"));
    EXPECT_EQ(Helper::GetPositiveFormat(c, n, false, 3), QStringLiteral("#,##0.00 $"));
    // Without a symbol the number pattern comes back unchanged, with no empty pair of quotes
    // although quoting is on.
    EXPECT_EQ(Helper::GetPositiveFormat(QString(), n, true, 0), n);

    // The position in this table is the layout number, so the entries must not be reordered.
    const char* negatives[] = {"($#,##0.00)",  "-$#,##0.00",  "$-#,##0.00",  "$#,##0.00-",
                               "(#,##0.00$)",  "-#,##0.00$",  "#,##0.00-$",  "#,##0.00$-",
                               "-#,##0.00 $",  "-$ #,##0.00", "#,##0.00 $-", "$ #,##0.00-",
                               "$ -#,##0.00", "#,##0.00- $", "($ #,##0.00)", "(#,##0.00 $)"};
    for (int layout = 0; layout < 16; ++layout)
        EXPECT_EQ(Helper::GetNegativeFormat(c, n, false, layout), QString::fromUtf8(negatives[layout])) << layout;
    // Only the symbol is quoted; the sign and the space stay outside.
    EXPECT_EQ(Helper::GetNegativeFormat(c, n, true, 8), QStringLiteral("-#,##0.00 \"$\""));
    // A fill stays next to the currency.
    EXPECT_EQ(Helper::GetNegativeFormat(c, QStringLiteral("* #,##0"), false, 0), QStringLiteral("$* (#,##0)"));
    // With a fill the sign moves behind it: layout 1 otherwise starts with the minus, as in
    // -$#,##0.00.
    EXPECT_EQ(Helper::GetNegativeFormat(c, QStringLiteral("* #,##0"), false, 1), QStringLiteral("$* -#,##0"));

    // The result equals positive layout 3 and negative layout 8 with a quoted symbol, joined by a
    // semicolon, with [Red] opening the negative section.
    EXPECT_EQ(Helper::GetFormat(gmTestRussianSettings(), QStringLiteral("₽"), n),
              QStringLiteral("#,##0.00 \"₽\";[Red]-#,##0.00 \"₽\""));
    for (int layout = 0; layout < 16; ++layout) {
        // These are the entries of the table above with the symbol before the digits. The
        // numbering is that of the negative layouts: layout 1 leads here but trails in
        // GetPositiveFormat.
        const bool follows = !(layout <= 3 || layout == 9 || layout == 11 || layout == 12 || layout == 14);
        EXPECT_EQ(Helper::IsCurrencySymbolFollowsValue(layout), follows) << layout;
    }
}

TEST(NumberFormatCodeBuilders, CurrencyCodeRenders)
{
    const QString code = TgmSpreadSheetCurrencyFormatHelper::GetFormat(gmTestRussianSettings(), QStringLiteral("₽"),
                                                                       QStringLiteral("#,##0.00"));
    // The negative value takes the second section, whose literal minus supplies the sign. The code
    // keeps the neutral comma and point; the Russian separators appear only on rendering.
    const TgmTestRendered negative = gmTestRender(code, -1234.5, gmTestRussianSettings());
    EXPECT_EQ(negative.Text, QStringLiteral("-1 234,50 ₽"));
    EXPECT_EQ(negative.Color, clRed);
}

TEST(NumberFormatCodeBuilders, DefaultDateTimeFormats)
{
    using Helper = TgmSpreadSheetDateTimeFormatHelper;
    const TuiFormatSettings english = gmTestEnglishSettings();
    // The value decides the parts: 2.5 has whole days and a fraction, 45000 has no fraction, and
    // 0.25 has no whole day.
    EXPECT_EQ(Helper::GetDefaultFormat(2.5, english), QStringLiteral("M/d/yyyy h:mm:ss AM/PM"));
    EXPECT_EQ(Helper::GetDefaultFormat(45000, english), QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(Helper::GetDefaultFormat(0.25, english), QStringLiteral("h:mm AM/PM"));
    // Zero has neither part and is treated as a time.
    EXPECT_EQ(Helper::GetDefaultFormat(0, english), QStringLiteral("h:mm AM/PM"));
    EXPECT_EQ(Helper::GetDefaultFormat(0.25, gmTestRussianSettings()), QStringLiteral("h:mm"));

    // The fraction 0.75 is 18 hours, shown as 6 PM or 18:00 depending on the locale.
    EXPECT_EQ(gmTestRender(Helper::GetDefaultFormat(45000.75, english), 45000.75).Text,
              QStringLiteral("3/15/2023 6:00:00 PM"));
    EXPECT_EQ(gmTestRender(Helper::GetDefaultFormat(45000.75, gmTestRussianSettings()), 45000.75,
                           gmTestRussianSettings())
                  .Text,
              QStringLiteral("15.03.2023 18:00:00"));
}

TEST(NumberFormatCodeBuilders, DateTimeDisplayPatterns)
{
    const TuiFormatSettings english = gmTestEnglishSettings();
    const auto convert = [&](const char* APattern, double AValue = 0) {
        return TgmSpreadSheetDisplayFormatConverter::ConvertDateTimeDisplayFormat(QString::fromUtf8(APattern), AValue,
                                                                                  english);
    };
    // Minutes are nn in a display pattern but mm in a code, and each z becomes one zero of
    // fractional seconds.
    EXPECT_EQ(convert("hh:nn:ss.zzz"), QStringLiteral("hh:mm:ss.000"));
    EXPECT_EQ(convert("ss z"), QStringLiteral("ss.0"));
    EXPECT_EQ(convert("ddddd"), QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(convert("dddddd"), QStringLiteral("dddd, MMMM d, yyyy"));
    // The outcome for c depends on the value: the time part is added only when there is a
    // fraction, as with 45000.5.
    EXPECT_EQ(convert("c", 45000), QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(convert("c", 45000.5), QStringLiteral("M/d/yyyy h:mm:ss AM/PM"));
    EXPECT_EQ(convert("t"), QStringLiteral("h:mm"));
    EXPECT_EQ(convert("tt"), QStringLiteral("h:mm:ss"));
    EXPECT_EQ(convert("hh:nn ampm"), QStringLiteral("hh:mm AM/PM"));
    EXPECT_EQ(convert("'at' hh"), QStringLiteral("\"at\" hh"));

    using Converter = TgmSpreadSheetDisplayFormatConverter;
    // In a locale pattern tt is the AM/PM marker, while in the display patterns above it is a time
    // with seconds, so the two converters are not interchangeable.
    EXPECT_EQ(Converter::ConvertLocaleDateTimePattern(QStringLiteral("h:mm:ss tt")), QStringLiteral("h:mm:ss AM/PM"));
    EXPECT_EQ(Converter::ConvertLocaleDateTimePattern(QStringLiteral("HH:mm")), QStringLiteral("hh:mm"));
    EXPECT_EQ(Converter::ConvertLocaleDateTimePattern(QString::fromUtf8("d MMMM yyyy 'г.'")),
              QString::fromUtf8("d MMMM yyyy \"г.\""));
}

TEST(NumberFormatCodeBuilders, FloatDisplayPatterns)
{
    // A comma asks for grouping and the zeros keep their minimum digit count, so 0,0 becomes
    // #,#00. Literals are made explicit: a single character gets a backslash, a longer run gets
    // quotes. The percent sign is escaped too, since a bare one in a code would scale the value by
    // 100.
    const struct
    {
        const char* Pattern;
        const char* Code;
    } cases[] = {
        {"0,", "#,##0"},
        {"#,##0.00", "#,##0.00"},
        {"0,0", "#,#00"},
        {"0.00 'kg'", "0.00 \"kg\""},
        {"0.00 \"kg\"", "0.00 \"kg\""},
        {"0%", "0\\%"},
        {"0 x", "0 \\x"},
        {"0 abc", "0 \"abc\""},
        {"$0.00", "\\$0.00"},
        {"0'", "0\"\""},
        {"#,##0;(#,##0)", "#,##0;\\(#,##0\\)"},
        {"0.00E+00", "0.00E+00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TgmSpreadSheetDisplayFormatConverter::ConvertFloatValueDisplayFormat(QString::fromUtf8(c.Pattern)),
                  QString::fromUtf8(c.Code))
            << c.Pattern;
}

} // namespace
