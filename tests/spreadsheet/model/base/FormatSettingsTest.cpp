/*
 * Checks how numbers, separators, function names and error codes turn into text or back, and what
 * a link answers once its target is deleted. Plain format settings start from the invariant
 * locale, while workbook settings take the global ones and ask an owner, if there is one, for the
 * reference style and the date system. Break characters and operator texts are derived from the
 * other fields, so they are rebuilt by a call after a change. Tests that depend on global settings
 * or on the locale change them for a while and then put them back.
 */
#include "platform/LocaleFormatSettings.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/numberformat/NumberFormatDecimal.h"
#include "spreadsheet/model/references/ObjectLink.h"

#include "support/GlobalFormatSettingsGuard.h"

#include <gtest/gtest.h>

namespace {

// The identifier is also the key under which FunctionNames loads the Russian text.
GM_RESOURCESTRING(sTestFunctionSum, "Sum", "");

// Plain fields that a test can change at will. The settings are not told about a change and see it
// when they next ask.
struct TTestOwner final : IgmSpreadSheetFormatSettingsOwner
{
    bool R1C1 = false;
    TgmSpreadSheetDateTimeSystem System = dts1900;
    bool GetR1C1Reference() const override { return R1C1; }
    TgmSpreadSheetDateTimeSystem GetActualDateTimeSystem() const override { return System; }
};

// Plain notation gives way to an exponent when the number gets too long or needs too many
// decimals.
TEST(SpreadSheetFormatSettings, FloatToText)
{
    // 5e-9 fits into nine decimals and is written out, but 1.5e-9 would need ten and gets an
    // exponent. Exponent texts keep six significant digits, so 100000000001 loses its last digit
    // and becomes 1E+11.
    const struct
    {
        double Value;
        const char* Text;
    } cases[] = {
        {0, "0"},
        {0.5, "0.5"},
        {-2.25, "-2.25"},
        // Ten significant digits at most: one digit before the point leaves
        // nine after it.
        {1.0 / 3, "0.333333333"},
        {2.0 / 3, "0.666666667"},
        {1234567.891, "1234567.891"},
        {123456.7891234, "123456.7891"},
        {99999999999.0, "99999999999"},
        {100000000000.0, "100000000000"},
        {100000000001.0, "1E+11"},
        {-123456789012.0, "-1.23457E+11"},
        {1e12, "1E+12"},
        {1e-8, "0.00000001"},
        {5e-9, "0.000000005"},
        {1.5e-9, "1.5E-09"},
        {1.23456789e-11, "1.23457E-11"},
    };
    const TuiFormatSettings s = TuiFormatSettings::Invariant();
    for (const auto& c : cases)
        EXPECT_EQ(gmSpreadSheetFloatToText(s, c.Value), QString::fromLatin1(c.Text)) << c.Value;
    EXPECT_EQ(gmSpreadSheetFloatToText(gmTestCommaDecimalSettings(), 0.5), "0,5");
}

TEST(SpreadSheetFormatSettings, DefaultsOperatorsAndBreakChars)
{
    TgmSpreadSheetFormatSettings s;
    EXPECT_EQ(s.GetLocaleID(), LOCALE_INVARIANT);
    EXPECT_EQ(s.Data, TuiFormatSettings::Invariant());
    EXPECT_EQ(s.DateTimeSystem, dts1900);
    EXPECT_EQ(s.ArraySeparator, u';');
    EXPECT_FALSE(s.R1C1Reference);
    EXPECT_FALSE(s.ExpandExternalLinks());
    EXPECT_EQ(s.CurrencyFormat, s.Data.CurrencyString);
    EXPECT_EQ(s.Operations[opNE], "<>");
    EXPECT_EQ(s.Operations[opIsect], " ");
    EXPECT_EQ(s.Operations[opUplus], "");
    EXPECT_EQ(s.Operations[opRange], ":");
    EXPECT_EQ(s.BreakChars, QStringLiteral("\t\n\r$\"!:'(){};,[]+-*/^&<=> ,:-%"));

    // In this style the brackets belong to references such as R[1]C[1], so they must not end a
    // token. Setting the field does not rebuild the list; BuildBreakChars does.
    s.R1C1Reference = true;
    s.BuildBreakChars();
    EXPECT_FALSE(s.BreakChars.contains(u'['));
    EXPECT_FALSE(s.BreakChars.contains(u']'));
    EXPECT_TRUE(s.IsBreakChar(u'('));

    s.SetListSeparator(u'|');
    // Brings the new list separator into the derived texts, the break characters among them.
    s.UpdateOperations();
    EXPECT_TRUE(s.IsBreakChar(u'|'));
}

// Plain settings give the untranslated name and workbook settings the one in the current language,
// both in capitals.
TEST(SpreadSheetFormatSettings, FunctionNames)
{
    TuiLocalizer& l = TuiLocalizer::Instance();
    l.LoadTranslations(QString::fromUtf8("[1049]\nsTestFunctionSum=Сумм\n"));
    // The localizer is one shared object, so its language has to be put back for the tests that
    // follow.
    const int saved = l.Locale();
    l.SetLocale(TuiLocalizer::LocaleRussian);
    TgmSpreadSheetFormatSettings file;
    TgmSpreadSheetControlFormatSettings workbook(nullptr);
    EXPECT_EQ(file.GetFunctionName(sTestFunctionSum), "SUM");
    EXPECT_EQ(workbook.GetFunctionName(sTestFunctionSum), QString::fromUtf8("СУММ"));
    l.SetLocale(saved);
}

// The list separator gives way to the decimal one, and the array separator gives way to the list
// separator.
TEST(SpreadSheetFormatSettings, WorkbookSeparatorsNeverClash)
{
    // First case: the comma is taken by the decimals, so the list moves to the semicolon and the
    // array has to move on to the bar. In the second the point is taken, so the list gets the
    // comma and the semicolon is free for the array.
    const struct
    {
        QChar Decimal, List, ExpectedList, ExpectedArray;
    } cases[] = {
        {u',', u',', u';', u'|'},
        {u'.', u'.', u',', u';'},
        {u',', u';', u';', u'|'},
        {u'.', u',', u',', u';'},
    };
    for (const auto& c : cases) {
        TuiFormatSettings global = TuiFormatSettings::Invariant();
        global.DecimalSeparator = c.Decimal;
        global.ListSeparator = c.List;
        global.CurrencyString = QStringLiteral("EUR");
        // Must stand before the settings are built, because they read the global values on
        // construction.
        TGlobalFormatSettingsGuard guard(global);
        TgmSpreadSheetControlFormatSettings s(nullptr);
        EXPECT_EQ(s.DecimalSeparator(), c.Decimal);
        EXPECT_EQ(s.ListSeparator(), c.ExpectedList) << c.Decimal.toLatin1() << c.List.toLatin1();
        EXPECT_EQ(s.ArraySeparator, c.ExpectedArray);
        EXPECT_EQ(s.CurrencyFormat, "EUR");
        EXPECT_TRUE(s.IsBreakChar(c.ExpectedList));
        EXPECT_TRUE(s.IsBreakChar(c.ExpectedArray));
    }
}

TEST(SpreadSheetFormatSettings, WorkbookFollowsItsOwnerAndCopiesKeepFormulaFields)
{
    TTestOwner owner;
    owner.R1C1 = true;
    owner.System = dts1904;
    // The owner's fields are set before this line, as the constructor already reads them.
    TgmSpreadSheetControlFormatSettings s(&owner);
    EXPECT_TRUE(s.R1C1Reference);
    EXPECT_EQ(s.DateTimeSystem, dts1904);
    EXPECT_TRUE(s.ExpandExternalLinks());
    EXPECT_FALSE(s.BreakChars.contains(u'['));

    // A parser's copy reads formulas exactly as the workbook does.
    TgmSpreadSheetFormatSettings copy;
    // Takes the derived fields along, so the copy needs no rebuilding of its own.
    copy.Assign(s);
    EXPECT_TRUE(copy.R1C1Reference);
    EXPECT_EQ(copy.DateTimeSystem, dts1904);
    EXPECT_EQ(copy.ListSeparator(), s.ListSeparator());
    EXPECT_EQ(copy.ArraySeparator, s.ArraySeparator);
    EXPECT_EQ(copy.BreakChars, s.BreakChars);
    EXPECT_EQ(copy.Operations, s.Operations);

    owner.R1C1 = false;
    // Changing the owner alone has no effect on the settings; this call fetches its values and
    // rebuilds the break characters.
    s.UpdateSettings();
    EXPECT_FALSE(s.R1C1Reference);
    EXPECT_TRUE(s.BreakChars.contains(u'['));
}

// The function takes no settings, so the guard decides that a comma marks the decimals and that
// the day comes before the month.
TEST(SpreadSheetFormatSettings, TryStrToNumberUsesGlobalSettings)
{
    TGlobalFormatSettingsGuard guard(gmTestCommaDecimalSettings());
    double v = 0;
    EXPECT_TRUE(gmSpreadSheetTryStrToNumber("1,5", v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_TRUE(gmSpreadSheetTryStrToNumber("01.02.2020", v));
    EXPECT_DOUBLE_EQ(v, 43862); // 1 February 2020
    EXPECT_TRUE(gmSpreadSheetTryStrToNumber("18:00", v));
    // A time is a fraction of a day: 18 of 24 hours make 0.75.
    EXPECT_DOUBLE_EQ(v, 0.75);
    EXPECT_FALSE(gmSpreadSheetTryStrToNumber("1.5.x", v));
    EXPECT_FALSE(gmSpreadSheetTryStrToNumber("abc", v));
}

TEST(FormulaErrors, TextsAndReading)
{
    const struct
    {
        TgmSpreadSheetFormulaErrorCode Code;
        const char* Text;
    } cases[] = {{ecNone, ""}, {ecNull, "#NULL!"}, {ecDivByZero, "#DIV/0!"}, {ecValue, "#VALUE!"}, {ecRefErr, "#REF!"},
                 {ecName, "#NAME?"}, {ecNUM, "#NUM!"}, {ecNA, "#N/A"}};
    for (const auto& c : cases)
        EXPECT_EQ(gmSpreadSheetErrorCodeToString(c.Code), QString::fromLatin1(c.Text));

    // Starts at ecNone, so the codes below must have been written by the call.
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    // Upper and lower case do not matter, but the text must match as a whole: one space at the end
    // makes it fail below.
    EXPECT_TRUE(gmSpreadSheetTryTextToErrorCode("#n/a", code));
    EXPECT_EQ(code, ecNA);
    EXPECT_TRUE(gmSpreadSheetTryTextToErrorCode("#Div/0!", code));
    EXPECT_EQ(code, ecDivByZero);
    EXPECT_FALSE(gmSpreadSheetTryTextToErrorCode("#N/A ", code));
    EXPECT_FALSE(gmSpreadSheetTryTextToErrorCode("", code));
}

// The host is a member, so it dies with the sheet, while links taken from it may live on.
struct TTestSheet final : TgmSpreadSheetLinkTarget
{
    TgmSpreadSheetObjectLinkHost LinkHost{this};
};

TEST(ObjectLink, DeletedTargetReportsThePlaceholder)
{
    auto sheet = std::make_unique<TTestSheet>();
    // Held by the test itself, as a formula would hold it, so it outlives the sheet.
    const TgmSpreadSheetObjectLinkRef formulaLink = sheet->LinkHost.Link();
    EXPECT_EQ(formulaLink->GetObject(), sheet.get());
    EXPECT_TRUE(TgmSpreadSheetInvalidObject::IsLive(formulaLink->GetObject()));

    sheet.reset();
    // The link neither dangles nor turns null; it now points to the shared placeholder object.
    TgmSpreadSheetLinkTarget* target = formulaLink->GetObject();
    EXPECT_TRUE(TgmSpreadSheetInvalidObject::IsInvalid(target));
    EXPECT_FALSE(TgmSpreadSheetInvalidObject::IsLive(target));
    // Code that casts to the real sheet type gets null here, just as for a target of another type.
    EXPECT_EQ(dynamic_cast<TTestSheet*>(target), nullptr);

    // Null is not live either, so one call covers both a missing and a deleted target.
    EXPECT_FALSE(TgmSpreadSheetInvalidObject::IsLive(nullptr));
    EXPECT_TRUE(TgmSpreadSheetInvalidObject::IsInvalid(TgmSpreadSheetInvalidObject::Link()->GetObject()));
    TgmSpreadSheetLinkTarget* p = nullptr;
    TgmSpreadSheetInvalidObject::AssignTo(p);
    EXPECT_EQ(p, TgmSpreadSheetInvalidObject::Instance());
}

} // namespace
