// The number-format facade: variants and value kinds, settings objects, the
// date system, error reporting and the free formatting functions.

#include "NumberFormatTestSupport.h"
#include "platform/Currency.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include "support/GlobalFormatSettingsGuard.h"

#include <gtest/gtest.h>

namespace
{

// Formats values through TgmSpreadSheetNumberFormat and the free gmSpreadSheet functions, then
// checks the text, colour and flags left in the result object. A call combines a value, often a
// cell data type saying how to read it, and settings that carry the locale and the date system.
// The result is filled in place and can be reused from call to call. FormatText wraps this path
// with English settings and returns the text alone. In the last test gmSpreadSheetFormatValue gets
// no settings argument, so the global settings have to be replaced before it runs.
QString FormatText(const char* ACode, const TuiVariant& AValue, TgmSpreadSheetCellDataType AKind,
                   TgmSpreadSheetDateTimeSystem ASystem = dts1900)
{
    const TgmSpreadSheetNumberFormat format(QString::fromUtf8(ACode), -1);
    const TgmSpreadSheetCustomFormatSettings settings(gmTestEnglishSettings(), ASystem);
    TgmSpreadSheetNumberFormatResult result;
    format.Format(AValue, AKind, result, settings);
    return result.Text;
}

TEST(NumberFormatFacade, VariantsOfEveryKind)
{
    EXPECT_EQ(FormatText("0.00", TuiVariant(5), cdtInteger), QStringLiteral("5.00"));
    EXPECT_EQ(FormatText("0.00", TuiVariant(2.5), cdtFloat), QStringLiteral("2.50"));
    EXPECT_EQ(FormatText("0.00", TuiVariant(TCurrency::FromDouble(1.5)), cdtCurrency), QStringLiteral("1.50"));
    EXPECT_EQ(FormatText("yyyy-mm-dd", TuiVariant::FromDate(45000), cdtDateTime), QStringLiteral("2023-03-15"));
    // The numeric code does not apply to a boolean, which shows as TRUE rather than 1.00.
    EXPECT_EQ(FormatText("0.00", TuiVariant(true), cdtBoolean), QStringLiteral("TRUE"));
    EXPECT_EQ(FormatText("0.00", TuiVariant(QStringLiteral("abc")), cdtString), QStringLiteral("abc"));
    EXPECT_EQ(FormatText("0.00", TuiVariant::Null(), cdtString), QString());
    // For the error kind the number in the variant selects an error text, so 3 gives #VALUE! and
    // not 3.00.
    EXPECT_EQ(FormatText("0.00", TuiVariant(3), cdtError), QStringLiteral("#VALUE!"));
    EXPECT_EQ(FormatText("0.00", TuiVariant::Null(), cdtBlank), QString());
    // A formula's value is formatted by the kind of the variant it holds.
    EXPECT_EQ(FormatText("0.00", TuiVariant(2.5), cdtFormula), QStringLiteral("2.50"));
    EXPECT_EQ(FormatText("0.00", TuiVariant(QStringLiteral("x")), cdtFormula), QStringLiteral("x"));
    // Day zero falls in 1904 under this date system, so the same stored number means a different
    // date in each system.
    EXPECT_EQ(FormatText("yyyy", TuiVariant(0.0), cdtFloat, dts1904), QStringLiteral("1904"));
}

TEST(NumberFormatFacade, FailuresGiveAnErrorWithEmptyText)
{
    const TgmSpreadSheetNumberFormat format(QStringLiteral("0.00"), -1);
    const TgmSpreadSheetCustomFormatSettings settings(gmTestEnglishSettings(), dts1900);
    TgmSpreadSheetNumberFormatResult result;
    // Old text is planted so that the empty text below proves that a failing call clears it.
    result.Text = QStringLiteral("stale");
    // The kind claims a float but the variant holds text that is no number. The failure arrives as
    // a flag in the result, not as an exception.
    format.Format(TuiVariant(QStringLiteral("abc")), cdtFloat, result, settings);
    EXPECT_TRUE(result.IsError);
    EXPECT_TRUE(result.Text.isEmpty());
    EXPECT_EQ(result.Color, clDefault);

    // A kind outside the ones used elsewhere here is an error too, even though the variant holds a
    // usable number.
    format.Format(TuiVariant(1.0), TgmSpreadSheetCellDataType(42), result, settings);
    EXPECT_TRUE(result.IsError);
    EXPECT_TRUE(result.Text.isEmpty());
}

TEST(NumberFormatFacade, FlagsAndTypes)
{
    const TgmSpreadSheetCustomFormatSettings settings(gmTestEnglishSettings(), dts1900);
    TgmSpreadSheetNumberFormatResult result;

    const TgmSpreadSheetNumberFormat text(QStringLiteral("@"), 49);
    EXPECT_TRUE(text.IsText());
    // The text flag follows the code, not the value: the integer 5 is flagged as text under @.
    text.Format(TuiVariant(5), cdtInteger, result, settings);
    EXPECT_EQ(result.IsText, bTrue);

    // IsTime is narrower than IsDateTime: the elapsed-hours code satisfies both, the pure date
    // below only the second.
    const TgmSpreadSheetNumberFormat time(QStringLiteral("[h]:mm:ss"), 46);
    EXPECT_TRUE(time.IsDateTime());
    EXPECT_TRUE(time.IsTime());
    const TgmSpreadSheetNumberFormat date(QStringLiteral("d-mmm-yy"), 15);
    EXPECT_TRUE(date.IsDateTime());
    EXPECT_FALSE(date.IsTime());
    EXPECT_TRUE(TgmSpreadSheetNumberFormat(QStringLiteral("#,##0"), 3).IsNumeric());

    const TgmSpreadSheetNumberFormat red(QStringLiteral("0;[Red]-0"), -1);
    red.Format(TuiVariant(-2), cdtInteger, result, settings);
    // The minus is the literal in the second section; the value's own sign is not added again,
    // which would give two.
    EXPECT_EQ(result.Text, QStringLiteral("-2"));
    EXPECT_EQ(result.Color, clRed);
    EXPECT_EQ(result.IsText, bFalse);
    // The next rendering starts from a reset result.
    red.Format(TuiVariant(2), cdtInteger, result, settings);
    EXPECT_EQ(result.Color, clDefault);
}

TEST(NumberFormatFacade, InvalidCodeFormatsLikeGeneral)
{
    // Construction accepts the malformed code without throwing, and the format falls back to the
    // general type.
    const TgmSpreadSheetNumberFormat format(QStringLiteral("0.0.0;;;;;"), -1);
    EXPECT_EQ(format.GetFormatType(), nftGeneral);
    TgmSpreadSheetNumberFormatResult result;
    format.Format(TuiVariant(1.0 / 3), gmTestEnglishSettings(), result);
    // General output cuts one third to nine decimals, and the fallback is not reported as an
    // error.
    EXPECT_EQ(result.Text, QStringLiteral("0.333333333"));
    EXPECT_FALSE(result.IsError);
}

TEST(NumberFormatFacade, PlainValueEntries)
{
    // The four sections serve positive, negative, zero and text values. The middle two are empty,
    // and the last wraps the text put in place of @ in angle brackets.
    const TgmSpreadSheetNumberFormat format(QStringLiteral("#,##0.00;;;\"<\"@\">\""), -1);
    const TgmSpreadSheetCustomFormatSettings settings(gmTestRussianSettings(), dts1900);
    TgmSpreadSheetNumberFormatResult result;
    // These entries take a plain number or string instead of a variant; the number uses the first
    // section, the string the fourth.
    format.FormatNumber(1234.5, cdtFloat, settings, result);
    EXPECT_EQ(result.Text, QStringLiteral("1 234,50"));
    format.FormatText(u"abc", settings, result);
    EXPECT_EQ(result.Text, QStringLiteral("<abc>"));
}

TEST(NumberFormatFacade, CellDataTypeOfVariants)
{
    // Width does not matter: both integer sizes map to one kind, and so do both floating-point
    // sizes below.
    EXPECT_EQ(gmSpreadSheetGetCellDataType(TuiVariant(1)), cdtInteger);
    EXPECT_EQ(gmSpreadSheetGetCellDataType(TuiVariant(qint64(1))), cdtInteger);
    EXPECT_EQ(gmSpreadSheetGetCellDataType(TuiVariant(1.5)), cdtFloat);
    EXPECT_EQ(gmSpreadSheetGetCellDataType(TuiVariant(1.5f)), cdtFloat);
    EXPECT_EQ(gmSpreadSheetGetCellDataType(TuiVariant(TCurrency::FromInt(1))), cdtCurrency);
    // A date keeps its own kind although it is built from a plain number.
    EXPECT_EQ(gmSpreadSheetGetCellDataType(TuiVariant::FromDate(1)), cdtDateTime);
    EXPECT_EQ(gmSpreadSheetGetCellDataType(TuiVariant(false)), cdtBoolean);
    EXPECT_EQ(gmSpreadSheetGetCellDataType(TuiVariant(QStringLiteral("a"))), cdtString);
    // Unset and null variants count as strings, not as cdtBlank.
    EXPECT_EQ(gmSpreadSheetGetCellDataType(TuiVariant()), cdtString);
    EXPECT_EQ(gmSpreadSheetGetCellDataType(TuiVariant::Null()), cdtString);
}

TEST(NumberFormatFacade, FormatValueFunctions)
{
    TgmSpreadSheetNumberFormatResult result;
    const TgmSpreadSheetCustomFormatSettings russian(gmTestRussianSettings(), dts1900);
    // No kind is passed here, only the variant, the code and the settings.
    gmSpreadSheetFormatValueWithSettings(TuiVariant(1234.5), QStringLiteral("#,##0.00"), russian, result);
    EXPECT_EQ(result.Text, QStringLiteral("1 234,50"));

    // Must stay in scope for the calls below, which take their decimal comma and date separator
    // from the global settings.
    const TGlobalFormatSettingsGuard guard(gmTestCommaDecimalSettings());
    gmSpreadSheetFormatValue(TuiVariant(0.5), QStringLiteral("0.00"), result);
    EXPECT_EQ(result.Text, QStringLiteral("0,50"));
    gmSpreadSheetFormatValue(TuiVariant::FromDate(45000), QStringLiteral("dd/mm/yyyy"), result);
    // The slash in a code stands for the locale's date separator, so it comes out as a point here.
    EXPECT_EQ(result.Text, QStringLiteral("15.03.2023"));
}

} // namespace
