/*
 * Checks how locale ids become format settings: separators, date and time patterns, month and day
 * names, and the layout of currency. The invariant settings are compared in detail first and then
 * serve as the measure for an unknown id and for the C locale. The other locales are tested on the
 * fields where they differ, followed by the mapping between ids and QLocale in both directions.
 * The last test changes the process-wide settings and puts them back, so that code run later finds
 * them as they were.
 */
#include "platform/LocaleFormatSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatSettings, InvariantLocaleHasFixedValues)
{
    const TuiFormatSettings s = TuiFormatSettings::Create(LOCALE_INVARIANT);
    EXPECT_EQ(s.DecimalSeparator, u'.');
    EXPECT_EQ(s.ThousandSeparator, u',');
    EXPECT_EQ(s.ListSeparator, u',');
    EXPECT_EQ(s.DateSeparator, u'/');
    EXPECT_EQ(s.TimeSeparator, u':');
    EXPECT_EQ(s.ShortDateFormat, QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(s.LongDateFormat, QStringLiteral("dddd, dd MMMM yyyy"));
    EXPECT_EQ(s.ShortTimeFormat, QStringLiteral("HH:mm"));
    EXPECT_EQ(s.LongTimeFormat, QStringLiteral("HH:mm:ss"));
    // U+00A4 is the generic currency sign, which belongs to no particular country.
    EXPECT_EQ(s.CurrencyString, QString(QChar(0x00A4)));
    EXPECT_EQ(s.CurrencyFormat, 0);
    EXPECT_EQ(s.NegCurrFormat, 0);
    EXPECT_EQ(s.CurrencyDecimals, 2);
    // The name arrays count from zero: months run from January at 0 to December at 11, and days
    // from Sunday at 0 to Saturday at 6.
    EXPECT_EQ(s.LongMonthNames[0], QStringLiteral("January"));
    EXPECT_EQ(s.ShortMonthNames[11], QStringLiteral("Dec"));
    EXPECT_EQ(s.LongDayNames[0], QStringLiteral("Sunday"));
    EXPECT_EQ(s.ShortDayNames[6], QStringLiteral("Sat"));
    // Unknown ids fall back to the invariant settings.
    EXPECT_EQ(TuiFormatSettings::Create(99999), s);
    EXPECT_EQ(TuiFormatSettings::FromLocale(QLocale::c()), s);
}

TEST(FormatSettings, RussianLocale)
{
    const TuiFormatSettings s = TuiFormatSettings::Create(1049);
    EXPECT_EQ(s.DecimalSeparator, u',');
    // The separator is a no-break space, given by its code because it looks just like an ordinary
    // space, which would not match.
    EXPECT_EQ(s.ThousandSeparator, QChar(0x00A0));
    EXPECT_EQ(s.ListSeparator, u';');
    EXPECT_EQ(s.DateSeparator, u'.');
    EXPECT_EQ(s.TimeSeparator, u':');
    EXPECT_EQ(s.ShortDateFormat, QStringLiteral("dd.MM.yyyy"));
    // Both 24-hour patterns are accepted, since the locale data behind Qt can give the hour with
    // or without a leading zero.
    EXPECT_TRUE(s.ShortTimeFormat == QStringLiteral("H:mm") || s.ShortTimeFormat == QStringLiteral("HH:mm")) << s.ShortTimeFormat.toStdString();
    // A t in the pattern would be the AM/PM mark, as in "h:mm tt".
    EXPECT_FALSE(s.LongTimeFormat.contains(u't'));
    EXPECT_EQ(s.CurrencyString, QString(QChar(0x20BD)));
    EXPECT_EQ(s.CurrencyFormat, 3);  // "1 ₽"
    EXPECT_EQ(s.NegCurrFormat, 8);   // "-1 ₽"
    EXPECT_EQ(s.CurrencyDecimals, 2);
    // Capitals are levelled out, so the test accepts the stand-alone name in either spelling.
    EXPECT_EQ(s.LongMonthNames[0].toLower(), QString::fromUtf8("январь"));
    // Russian uses another form of the month beside a day number, as in "1 января", so it has an
    // array of its own.
    EXPECT_EQ(s.LongMonthGenitiveNames[0], QString::fromUtf8("января"));
    EXPECT_EQ(s.LongDayNames[0].toLower(), QString::fromUtf8("воскресенье"));
    EXPECT_EQ(s.LongDayNames[1].toLower(), QString::fromUtf8("понедельник"));
}

TEST(FormatSettings, EnglishUnitedStates)
{
    const TuiFormatSettings s = TuiFormatSettings::Create(1033);
    EXPECT_EQ(s.DecimalSeparator, u'.');
    EXPECT_EQ(s.ThousandSeparator, u',');
    EXPECT_EQ(s.ListSeparator, u',');
    EXPECT_EQ(s.DateSeparator, u'/');
    EXPECT_EQ(s.ShortDateFormat, QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(s.LongDateFormat, QStringLiteral("dddd, MMMM d, yyyy"));
    EXPECT_EQ(s.ShortTimeFormat, QStringLiteral("h:mm tt"));
    EXPECT_EQ(s.LongTimeFormat, QStringLiteral("h:mm:ss tt"));
    EXPECT_EQ(s.TimeAMString, QStringLiteral("AM"));
    EXPECT_EQ(s.TimePMString, QStringLiteral("PM"));
    EXPECT_EQ(s.CurrencyString, QStringLiteral("$"));
    EXPECT_EQ(s.CurrencyFormat, 0);  // "$1"
    EXPECT_EQ(s.NegCurrFormat, 0);   // "($1)"
    EXPECT_EQ(s.LongMonthNames[1], QStringLiteral("February"));
    // English has no separate form, and the genitive array repeats the plain name instead of
    // staying empty.
    EXPECT_EQ(s.LongMonthGenitiveNames[1], QStringLiteral("February"));
    EXPECT_EQ(s.LongDayNames[0], QStringLiteral("Sunday"));
}

TEST(FormatSettings, OtherLocalesAndIdMapping)
{
    // The last row expects no currency decimals, so the number of decimals has to follow the
    // locale and cannot be fixed at 2.
    struct Case { int id; QChar decimal; QChar list; QString shortDate; quint8 currencyDecimals; } cases[] = {
        {1031, u',', u';', QStringLiteral("dd.MM.yyyy"), 2},
        {2057, u'.', u',', QStringLiteral("dd/MM/yyyy"), 2},
        {1036, u',', u';', QStringLiteral("dd/MM/yyyy"), 2},
        {1041, u'.', u',', QStringLiteral("yyyy/MM/dd"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const TuiFormatSettings s = TuiFormatSettings::Create(c.id);
        EXPECT_EQ(s.DecimalSeparator, c.decimal);
        EXPECT_EQ(s.ListSeparator, c.list);
        EXPECT_EQ(s.ShortDateFormat, c.shortDate);
        EXPECT_EQ(s.CurrencyDecimals, c.currencyDecimals);
    }
    // Each id must survive the way to a QLocale and back, so no two ids in this list may share a
    // locale.
    for (int id : {127, 1033, 2057, 1049, 1031, 1036, 1040, 3082, 1046, 1041, 2052, 1058, 1045, 1029, 1043})
        EXPECT_EQ(uiLocaleIdFromLocale(uiLocaleFromId(id)), id);
    // Russian keeps the id 1049 even with another territory. A language with no id of its own,
    // like Swahili in the next check, ends up at 1033.
    EXPECT_EQ(uiLocaleIdFromLocale(QLocale(QLocale::Russian, QLocale::Ukraine)), 1049);
    EXPECT_EQ(uiLocaleIdFromLocale(QLocale(QLocale::Swahili, QLocale::Kenya)), 1033);
}

TEST(FormatSettings, GlobalSettingsAreSettable)
{
    TuiFormatSettings& global = uiGlobalFormatSettings();
    // This has to be a copy and not a reference, or the assignment at the end would restore
    // nothing.
    const TuiFormatSettings saved = global;
    // Holds only as long as nothing run earlier in the process has left the global settings
    // changed.
    EXPECT_EQ(global, TuiFormatSettings::Create(uiThreadLocaleId()));
    global = TuiFormatSettings::Create(1049);
    // Reads through the function again to show that the assignment reached the shared object.
    // EXPECT lets the test go on after a failure, so the settings are restored either way.
    EXPECT_EQ(uiGlobalFormatSettings().DecimalSeparator, u',');
    global = saved;
}

} // namespace
