#pragma once
// The locale format-settings record: how numbers, currency, dates and times
// are written for one locale. Patterns use the Windows locale notation
// ("dd.MM.yyyy", "H:mm:ss"); names are the locale's own.
//
// Locales are known by their Windows locale ids (1049 Russian, 1033 English
// (US), 127 the invariant locale); TuiFormatSettings::Create maps an id to a
// QLocale and reads the values from it, with fixed values for the invariant
// locale so that files and tests do not depend on the machine's locale.

#include <QLocale>
#include <QString>
#include <array>

struct TuiFormatSettings
{
    // Currency layouts, as the Windows locale settings number them:
    // CurrencyFormat 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $";
    // NegCurrFormat 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$",
    // 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1",
    // 13 "1- $", 14 "($ 1)", 15 "(1 $)".
    quint8 CurrencyFormat = 0;
    quint8 NegCurrFormat = 0;
    quint8 CurrencyDecimals = 2;
    QString CurrencyString = QStringLiteral("\u00A4");
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    QChar ListSeparator = u',';
    QString ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, dd MMMM yyyy");
    QString ShortTimeFormat = QStringLiteral("HH:mm");
    QString LongTimeFormat = QStringLiteral("HH:mm:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    std::array<QString, 12> ShortMonthNames;
    // Month names as the locale lists them on their own (nominative in
    // Russian: "январь"), which is what Windows answers for the month names.
    std::array<QString, 12> LongMonthNames;
    // Month names in the form used inside a date ("января"); equal to
    // LongMonthNames for languages without such a form.
    std::array<QString, 12> LongMonthGenitiveNames;
    std::array<QString, 7> ShortDayNames; // Sunday first
    std::array<QString, 7> LongDayNames;  // Sunday first
    int TwoDigitYearCenturyWindow = 50;

    // The settings of a Windows locale id; unknown ids give the invariant
    // settings.
    static TuiFormatSettings Create(int localeId);
    // The settings of the invariant locale (id 127).
    static TuiFormatSettings Invariant();
    static TuiFormatSettings FromLocale(const QLocale& locale);

    bool operator==(const TuiFormatSettings&) const = default;
};

constexpr int LOCALE_INVARIANT = 127;

// The QLocale of a Windows locale id (QLocale::c() for unknown ids).
QLocale uiLocaleFromId(int localeId);
// The Windows locale id of a QLocale (1033 when there is no match).
int uiLocaleIdFromLocale(const QLocale& locale);
// The locale of the current thread (the user's locale), as a Windows id.
int uiThreadLocaleId();
// The global format settings of the run-time (those of the thread locale);
// settable so that tests and the program can fix them.
TuiFormatSettings& uiGlobalFormatSettings();
