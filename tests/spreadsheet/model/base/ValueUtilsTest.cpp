/*
 * Checks the conversions between what a user types and what a cell holds, together with the order
 * of values, date systems, drawing units, captions, palette colours and column widths. The fixture
 * provides two sets of settings, one with point decimals and a dollar sign, one with comma
 * decimals, and pins the global settings so that the machine's locale has no say. Typed text goes
 * through a table helper that compares both the success and the resulting variant. Several tables
 * run a conversion in both directions, so a change to one direction has to keep its counterpart in
 * step.
 */
#include "platform/Currency.h"
#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/model/base/DefaultPalette.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/ValueUtils.h"

#include "support/GlobalFormatSettingsGuard.h"

#include <QFont>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct ValueUtilsTest : ::testing::Test
{
    ValueUtilsTest()
    {
        Dollar.Data = TuiFormatSettings::Invariant();
        Dollar.CurrencyFormat = QStringLiteral("$");
        // Called after the data and the currency text are set, since it derives its texts from the
        // settings as they are then.
        Dollar.UpdateOperations();
        Comma.Data = gmTestCommaDecimalSettings();
        Comma.CurrencyFormat = Comma.Data.CurrencyString;
        Comma.UpdateOperations();
    }
    // The machine's locale never matters: the system settings are fixed too.
    TGlobalFormatSettingsGuard Guard{TuiFormatSettings::Invariant()};
    // Declared after the guard, so the global settings are already fixed when these two are
    // constructed.
    TgmSpreadSheetFormatSettings Dollar;
    TgmSpreadSheetFormatSettings Comma;
};

struct TTextCase
{
    const char* Text;
    // When false, Expected is left empty and is not compared.
    bool Converts;
    TuiVariant Expected;
};

// Each variant starts with a text that no case expects, so a conversion that reports success
// without writing a value is noticed. The values are compared only when success was both reported
// and expected.
void CheckTextCases(const std::vector<TTextCase>& cases, const TgmSpreadSheetFormatSettings& settings)
{
    for (const TTextCase& c : cases) {
        TuiVariant v = TuiVariant("unchanged");
        const bool converts = gmSpreadSheetTryTextToValue(QString::fromUtf8(c.Text), v, settings);
        EXPECT_EQ(converts, c.Converts) << c.Text;
        if (converts && c.Converts) {
            EXPECT_EQ(v, c.Expected) << c.Text << " gave " << v.ToString().toStdString() << " of type "
                                     << TuiVariant::TypeName(v.VarType()).toStdString();
        }
    }
}

// Makes a currency value, which keeps the expected variant apart from a plain floating point
// number.
TCurrency Money(double amount)
{
    return TCurrency::FromDouble(amount);
}

// The guard and the settings agree on the point here, so the cases show the rules for signs,
// groups, percentages and dates.
TEST_F(ValueUtilsTest, TypedTextWithPointDecimals)
{
    // A currency amount takes one mark for negative, a minus or parentheses, so ($-5) and -$-5
    // stay text. After the first comma each group needs exactly three digits, which rules out
    // 1,0000 and 12345,678. A percentage is divided by 100 after the groups are read: -1,250%
    // gives -12.5. The date with 18:00 adds 0.75 to the day number 43845.
    CheckTextCases(
        {
            {"12", true, TuiVariant(12.0)},
            {"-1.5e3", true, TuiVariant(-1500.0)},
            {" 0.25 ", true, TuiVariant(0.25)},
            {"", true, TuiVariant::Null()},
            {"=1+2", false, {}},
            {"say \"hi\"", false, {}},
            {"a=b", false, {}},
            {"$1,234.50", true, TuiVariant(Money(1234.5))},
            {"($1,234.50)", true, TuiVariant(Money(-1234.5))},
            {"-$5", true, TuiVariant(Money(-5))},
            {"$-5", true, TuiVariant(Money(-5))},
            {"$5-", true, TuiVariant(Money(-5))},
            {" $ 7 ", true, TuiVariant(Money(7))},
            {"7$", true, TuiVariant(Money(7))},
            {"$5-10", false, {}},
            {"($-5)", false, {}},
            {"-$-5", false, {}},
            {"$", false, {}},
            {"$abc", false, {}},
            {"true", true, TuiVariant(true)},
            {"FALSE", true, TuiVariant(false)},
            {"Truex", false, {}},
            {"1/15/2020", true, TuiVariant::FromDate(43845)},
            {"1-15-2020", true, TuiVariant::FromDate(43845)}, // retried with "-"
            {"1/15/2020 18:00", true, TuiVariant::FromDate(43845.75)},
            {"18:00", true, TuiVariant::FromDate(0.75)},
            // Thousand separators at every third digit, and percentages.
            {"1,000", true, TuiVariant(1000.0)},
            {"-12,345,678.25", true, TuiVariant(-12345678.25)},
            {"1,000e2", true, TuiVariant(100000.0)},
            {"1,00,0", false, {}},
            {"1,0000", false, {}},
            {"12345,678", false, {}},
            {",100", false, {}},
            {"1,", false, {}},
            {"1,,000", false, {}},
            {"50%", true, TuiVariant(0.5)},
            {" 12.5 % ", true, TuiVariant(0.125)},
            {"-1,250%", true, TuiVariant(-12.5)},
            {"%", false, {}},
            {"50%%", false, {}},
            {"%50", false, {}},
            {"abc%", false, {}},
            {"abc", false, {}},
            {"#N/A", false, {}},
        },
        Dollar);
}

TEST_F(ValueUtilsTest, TypedTextWithCommaDecimals)
{
    // 1,000 is one here, not a thousand, because the comma marks the decimals. The space separates
    // groups, so 1 23,5 fails with only two digits in its group. A negative currency amount may
    // use the minus or parentheses, with the currency text inside them.
    CheckTextCases(
        {
            {"1,5", true, TuiVariant(1.5)},
            {"1.5", true, TuiVariant(1.5)}, // the system's settings read it
            {"15.01.2020", true, TuiVariant::FromDate(43845)},
            {"15/01/2020", true, TuiVariant::FromDate(43845)}, // "." retries with "/"
            {"15-01-2020", true, TuiVariant::FromDate(43845)}, // and then with "-"
            {"1 234,5 р.", true, TuiVariant(Money(1234.5))},
            {"(1 234,5р.)", true, TuiVariant(Money(-1234.5))},
            {"-2 р.", true, TuiVariant(Money(-2))},
            {"1 234,5", true, TuiVariant(1234.5)},
            {"1 23,5", false, {}},
            {"1,000", true, TuiVariant(1.0)}, // the decimal separator first
            {"12,5%", true, TuiVariant(0.125)},
        },
        Comma);

    TgmSpreadSheetFormatSettings ruble;
    ruble.Data = gmTestCommaDecimalSettings();
    // U+00A0 is the no-break space. The case has two group separators and the currency sign after
    // the amount.
    ruble.Data.ThousandSeparator = QChar(0x00A0);
    ruble.CurrencyFormat = QString::fromUtf8("₽");
    CheckTextCases({{"1 234 567,89 ₽", true, TuiVariant(Money(1234567.89))}}, ruble);

    // A date before the first day of its system has no serial and stays
    // text; a time alone is the same fraction of a day in both systems.
    CheckTextCases({{"12/31/1899", false, {}}, {"1/1/1900", true, TuiVariant::FromDate(2)}}, Dollar);
    // Day number 1462 is 1 January 1904, the zero of this system, so 15 January 2020 becomes 43845
    // - 1462 = 42383. The last day of 1903 would come out as -1 and therefore stays text.
    Dollar.DateTimeSystem = dts1904;
    CheckTextCases({{"1/15/2020", true, TuiVariant::FromDate(43845 - 1462)},
                    {"1/1/1904 06:00", true, TuiVariant::FromDate(0.25)},
                    {"18:00", true, TuiVariant::FromDate(0.75)},
                    {"12/31/1903", false, {}},
                    {"1/1/1900", false, {}}},
                   Dollar);

    // With no currency text, no text is currency.
    Dollar.CurrencyFormat.clear();
    CheckTextCases({{"5", true, TuiVariant(5.0)}}, Dollar);
}

// Which other separators are tried depends on the one in the settings, so the same text may be
// read with one and refused with another.
TEST_F(ValueUtilsTest, DateTimeRetriesFollowTheSeparator)
{
    double v = 0;
    TuiFormatSettings dash = TuiFormatSettings::Invariant();
    dash.DateSeparator = u'-';
    EXPECT_TRUE(gmSpreadSheetTryStrToDateTime("1/15/2020", v, dash));
    TuiFormatSettings slash = TuiFormatSettings::Invariant();
    EXPECT_FALSE(gmSpreadSheetTryStrToDateTime("1.15.2020", v, slash)); // "/" only retries "-"
    EXPECT_FALSE(gmSpreadSheetTryStrToDateTime("12/29/1899", v, slash)); // before the origin
    // 30 December 1899 is day 0, and a day earlier is refused.
    EXPECT_TRUE(gmSpreadSheetTryStrToDateTime("12/30/1899", v, slash));
    EXPECT_EQ(v, 0);
}

// Different types are ordered by rank, numbers before texts before Booleans, and values are
// compared only within a type.
TEST_F(ValueUtilsTest, CompareValuesOrder)
{
    const TuiVariant empty;
    // An empty value takes on the neutral value of the other side: it equals 0, the empty text and
    // false, is greater than -1 and less than true. Dates and currency count as numbers, and true
    // is above 100 because of its type, not its value.
    const struct
    {
        TuiVariant A, B;
        int Expected;
    } cases[] = {
        {TuiVariant("b"), TuiVariant(5), 1},
        {TuiVariant(5), TuiVariant("b"), -1},
        {TuiVariant(""), empty, 0},
        {empty, TuiVariant(""), 0},
        {TuiVariant::Null(), empty, 0},
        {TuiVariant("a"), empty, 1},
        {TuiVariant("a"), TuiVariant(true), -1},
        {TuiVariant(false), TuiVariant("a"), 1},
        {TuiVariant("abc"), TuiVariant("ABC"), 0},
        {TuiVariant("abc"), TuiVariant("abd"), -1},
        {TuiVariant("a"), TuiVariant::FromDate(3), 1},
        {TuiVariant(1), TuiVariant(2.5), -1},
        {empty, TuiVariant(0), 0},
        {empty, TuiVariant(-1), 1},
        {TuiVariant::FromDate(5), TuiVariant(4), 1},
        {TuiVariant(TCurrency::FromInt(3)), TuiVariant(3), 0},
        {TuiVariant(true), TuiVariant(100), 1},
        {TuiVariant(100), TuiVariant(true), -1},
        {TuiVariant(false), TuiVariant(true), -1},
        {empty, TuiVariant(false), 0},
        {empty, TuiVariant(true), -1},
        {TuiVariant(true), TuiVariant::Null(), 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(gmSpreadSheetCompareValues(cases[i].A, cases[i].B, false), cases[i].Expected) << "case " << i;
    // Only the difference is checked here; which of the two comes first is left open.
    EXPECT_NE(gmSpreadSheetCompareValues(TuiVariant("abc"), TuiVariant("ABC"), true), 0);
    EXPECT_EQ(gmSpreadSheetCompareValues(TuiVariant("b"), TuiVariant(5), true), 1);

    // A consistent order: numbers, texts, Booleans.
    std::vector<TuiVariant> values = {TuiVariant(true), TuiVariant("x"), TuiVariant(5), TuiVariant(false),
                                      TuiVariant(""), TuiVariant(-1)};
    // The sort needs a consistent order. An empty variant is left out of the list because it
    // equals 0, the empty text and false, which are not equal to each other.
    std::stable_sort(values.begin(), values.end(),
                     [](const TuiVariant& a, const TuiVariant& b) { return gmSpreadSheetCompareValues(a, b, false) < 0; });
    const std::vector<TuiVariant> expected = {TuiVariant(-1), TuiVariant(5), TuiVariant(""), TuiVariant("x"),
                                              TuiVariant(false), TuiVariant(true)};
    EXPECT_EQ(values, expected);
}

TEST_F(ValueUtilsTest, ConditionText)
{
    // The longest operator wins, so >=10 is not read as > with the text =10, and only the leading
    // one is taken: <>a=b compares with A=B. Without an operator the condition means equality, and
    // an operator alone compares with Null. Texts are expected in capitals.
    const struct
    {
        const char* Text;
        TgmSpreadSheetFormulaOperation Operation;
        TuiVariant Value;
    } cases[] = {
        {">=10", opGE, TuiVariant(10.0)},
        {"abc", opEQ, TuiVariant("ABC")},
        {"<>", opNE, TuiVariant::Null()},
        {"<=", opLE, TuiVariant::Null()},
        {"<5", opLT, TuiVariant(5.0)},
        {">1/15/2020", opGT, TuiVariant::FromDate(43845)},
        {"=x", opEQ, TuiVariant("X")},
        {"<>a=b", opNE, TuiVariant("A=B")},
        {"true", opEQ, TuiVariant(true)},
        {"", opEQ, TuiVariant::Null()},
    };
    for (const auto& c : cases) {
        TuiVariant value;
        // Starts with an operation that no case expects, so a value that was never written would
        // show up.
        TgmSpreadSheetFormulaOperation op = opAdd;
        gmSpreadSheetParseConditionText(QString::fromLatin1(c.Text), Dollar, value, op);
        EXPECT_EQ(op, c.Operation) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
    }
}

// Date-times count days from 30 December 1899; a serial counts them by the workbook's date system.
TEST_F(ValueUtilsTest, DateSystems)
{
    EXPECT_EQ(gmSpreadSheetSerialToDateTime(dts1904, 0), 1462);
    EXPECT_EQ(gmSpreadSheetDateTimeToSerial(dts1904, 1462.5), 0.5);
    EXPECT_EQ(gmSpreadSheetSerialToDateTime(dts1900, 10), 10);
    EXPECT_EQ(gmSpreadSheetDateTimeToSerial(dtsDefault, 10), 10);

    // 1 January 1900 is day 2 but serial 1, so early dates differ by one: noon on 28 February is
    // 60.5 against 59.5. From 1 March, day 61, both agree, because serial 60 is a leap day that
    // did not exist. A time alone, 0.25, is not shifted.
    const struct
    {
        double DateTime, Serial;
    } leap[] = {{2, 1}, {60.5, 59.5}, {61, 61}, {0.25, 0.25}, {43845, 43845}};
    for (const auto& c : leap) {
        EXPECT_EQ(gmSpreadSheetDateTimeToSerial1900(c.DateTime), c.Serial);
        EXPECT_EQ(gmSpreadSheetSerial1900ToDateTime(c.Serial), c.DateTime);
    }
    // The missing 29 February 1900 reads as the 28th.
    EXPECT_EQ(gmSpreadSheetSerial1900ToDateTime(60.25), 60.25);
}

TEST_F(ValueUtilsTest, Units)
{
    // One pixel is 9525 units. 14287 is just under one and a half pixels and gives 1, 14288 is
    // just over and gives 2; negative values mirror this.
    const struct
    {
        qint64 Emu;
        int Pixels;
    } cases[] = {{0, 0}, {9525, 1}, {19050, 2}, {14287, 1}, {14288, 2}, {-14288, -2}, {-9525, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(gmSpreadSheetEMUToPixels(c.Emu), c.Pixels) << c.Emu;
    EXPECT_FLOAT_EQ(gmSpreadSheetEMUToPixelsF(4762), 4762.0f / 9525.0f);
    EXPECT_EQ(gmSpreadSheetEMUToPixelsRect(TRect(9525, 19050, 95250, 190500)), TRect(1, 2, 10, 20));
    EXPECT_EQ(gmSpreadSheetPixelsToEMU(3), 28575);
    EXPECT_EQ(gmSpreadSheetPixelsToEMUF(0.5), 4762); // 4762.5 to even
    EXPECT_EQ(gmSpreadSheetPixelsToEMUF(1.5), 14288); // 14287.5 to even
    // 2.25 pixels make 21431.25, which is no tie and simply goes to the nearest whole number.
    EXPECT_EQ(gmSpreadSheetPixelsToEMUF(2.25), 21431);
}

TEST_F(ValueUtilsTest, CaptionsAndPalette)
{
    // Characters a caption cannot hold become spaces one for one, and quotes at either end are
    // dropped. The limit is 31 UTF-16 units. With 30 letters and a quote at place 31, the cut
    // comes first and the quote then goes too. The emoji takes two units, so the cut would split
    // it and it is removed whole.
    const struct
    {
        QString In, Out;
    } cases[] = {
        {"'a:b'", "a b"},
        {"x*y?[z]\\/", "x y  z   "},
        {"''quoted''", "quoted"},
        {"Sheet1", "Sheet1"},
        {QString(40, u'a'), QString(31, u'a')},
        {QString(30, u'a') + u'\'' + u'b', QString(30, u'a')},
        {QString(30, u'a') + QString::fromUtf8("😀"), QString(30, u'a')},
        {QString("a") + QChar(3) + QChar(0) + "b", "a  b"},
    };
    for (const auto& c : cases) {
        QString caption = c.In;
        gmSpreadSheetValidateCaption(caption);
        EXPECT_EQ(caption, c.Out) << c.In.toStdString();
    }

    EXPECT_EQ(gmSpreadSheetColorToPaletteIndex(0x000000), 0);
    EXPECT_EQ(gmSpreadSheetColorToPaletteIndex(0x0000FF), 2); // red
    EXPECT_EQ(gmSpreadSheetColorToPaletteIndex(0xFF0000), 4); // blue
    EXPECT_EQ(gmSpreadSheetColorToPaletteIndex(0x333333), 55);
    // A colour that is not in the palette gives -1; no nearest match is looked for.
    EXPECT_EQ(gmSpreadSheetColorToPaletteIndex(0x123456), -1);
    EXPECT_EQ(gmSpreadSheetDefaultPalette[17 - 8], 0x008000u); // dark green
}

TEST(ColumnWidthHelper, Conversions)
{
    TgmSpreadSheetExcelColumnWidthHelper h;
    // The widest digit is 7 pixels and two spaces together are 20, so one space is 10.
    h.SetMetrics(7, 20);
    // 8.43 digits of 7 pixels plus 5 pixels of padding are 64.01 pixels. Divided by 7 and cut down
    // to a multiple of 1/256 this is 2340 / 256 = 9.140625. Back again, (64 - 5) / 7 rounds to
    // 8.43.
    EXPECT_DOUBLE_EQ(h.CharsNumberToWidth(8.43), 9.140625);
    EXPECT_EQ(h.WidthToPixels(9.140625), 64);
    EXPECT_EQ(h.CharsNumberToPixels(8.43), 64);
    EXPECT_DOUBLE_EQ(h.PixelsToWidth(64), 9.140625);
    EXPECT_DOUBLE_EQ(h.WidthToCharsNumber(9.140625), 8.43);
    // Whole characters only: 64 pixels hold 8.43 of them, which gives 8.
    EXPECT_EQ(h.PixelsToCharsNumber(64), 8);
    EXPECT_EQ(h.PixelsToSpacesNumber(30), 3);
    EXPECT_EQ(h.PixelsToSpacesNumber(25), 3); // 2.5 rounds away from zero
    EXPECT_EQ(h.SpacesNumberToPixels(3), 30);
    // Widths survive a trip through pixels.
    for (int px = 10; px < 300; px += 7)
        EXPECT_EQ(h.WidthToPixels(h.PixelsToWidth(px)), px) << px;
}

// Real font widths depend on the machine, so only relations between the measures are tested, not
// exact numbers.
TEST(ColumnWidthHelper, MeasuresTheFontAndForgetsOnChange)
{
    TgmSpreadSheetExcelColumnWidthHelper h;
    h.SetFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    const int small = h.MaxDigitWidth();
    EXPECT_GT(small, 3);
    EXPECT_GT(h.TwoSpaceWidth(), small);
    // Setting another font must discard the widths measured before; otherwise the last check would
    // still see the small digit.
    h.SetFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    EXPECT_GT(h.MaxDigitWidth(), small);
}

} // namespace
