/*
 * Runs a format code and a value through TgmSpreadSheetNumberFormat and returns the outcome as a
 * plain record to compare. The two settings builders return a new record by value, so a test can
 * alter its copy without affecting another. Settings travel with each render call, since the
 * format object takes only a code and an id.
 */
#pragma once
// Fixed format settings and a rendering helper for the number-format tests:
// the tests never read the machine's locale.

#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/model/numberformat/NumberFormatFacade.h"
#include "support/GlobalFormatSettingsGuard.h"
#include "support/QtPrinters.h"

// English names and separators, US-style patterns in Windows notation.
inline TuiFormatSettings gmTestEnglishSettings()
{
    TuiFormatSettings s = TuiFormatSettings::Invariant();
    s.ShortDateFormat = QStringLiteral("M/d/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    s.ShortTimeFormat = QStringLiteral("h:mm tt");
    s.LongTimeFormat = QStringLiteral("h:mm:ss tt");
    s.CurrencyString = QStringLiteral("$");
    return s;
}

// A Russian-style record: comma decimal, blank grouping, dotted dates,
// Russian names.
inline TuiFormatSettings gmTestRussianSettings()
{
    // Separators, the short date and the long time pattern are not set below, so they come from
    // this base record.
    TuiFormatSettings s = gmTestCommaDecimalSettings();
    // The quotes mark literal text, which keeps it from being read as part of the pattern.
    s.LongDateFormat = QStringLiteral("d MMMM yyyy 'г.'");
    s.ShortTimeFormat = QStringLiteral("H:mm");
    s.CurrencyString = QStringLiteral("₽");
    s.CurrencyFormat = 3;
    s.NegCurrFormat = 8;
    // Months are in the genitive, as needed after a day number: "15 марта".
    const char* months[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                            "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    const char* shortMonths[] = {"янв", "фев", "мар", "апр", "мая", "июн",
                                 "июл", "авг", "сен", "окт", "ноя", "дек"};
    // Index 0 is Sunday, in both day arrays.
    const char* days[] = {"воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"};
    const char* shortDays[] = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
    for (int i = 0; i < 12; ++i) {
        s.LongMonthNames[i] = QString::fromUtf8(months[i]);
        s.ShortMonthNames[i] = QString::fromUtf8(shortMonths[i]);
    }
    for (int i = 0; i < 7; ++i) {
        s.LongDayNames[i] = QString::fromUtf8(days[i]);
        s.ShortDayNames[i] = QString::fromUtf8(shortDays[i]);
    }
    return s;
}

// gmTestRender fills this by position, so the order of the fields must match its return statement.
struct TgmTestRendered
{
    QString Text;
    TColor Color = clDefault;
    bool IsError = false;
    TgmDefaultBoolean IsText = bDefault;
};

inline TgmTestRendered gmTestRender(const QString& ACode, const TgmNumberFormatValue& AValue,
                                    const TuiFormatSettings& ASettings = gmTestEnglishSettings(), bool AIs1904 = false)
{
    // With id -1 the code alone decides; tests of built-in ids create the format object
    // themselves.
    const TgmSpreadSheetNumberFormat format(ACode, -1);
    TgmSpreadSheetNumberFormatResult result;
    format.FormatValue(AValue, TgmNumberFormatSettings{ASettings, AIs1904}, result);
    return {result.Text, result.Color, result.IsError, result.IsText};
}

inline TgmTestRendered gmTestRender(const QString& ACode, double AValue,
                                    const TuiFormatSettings& ASettings = gmTestEnglishSettings(), bool AIs1904 = false)
{
    return gmTestRender(ACode, TgmNumberFormatValue::FromNumber(AValue), ASettings, AIs1904);
}

// Serial of a time of day given in hours, minutes, seconds and milliseconds.
constexpr double gmTestTime(int AHours, int AMinutes, int ASeconds, int AMilliseconds = 0)
{
    // The divisors are floating-point on purpose: 600 / 1000 in integers would lose the
    // milliseconds. Eighteen minutes give 1080 / 86400 = 0.0125 of a day.
    return ((AHours * 60 + AMinutes) * 60 + ASeconds + AMilliseconds / 1000.0) / 86400.0;
}
