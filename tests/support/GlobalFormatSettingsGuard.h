#pragma once
// Replaces the run-time's global format settings for one test and puts the
// previous ones back afterwards, so tests never depend on the machine's
// locale.

#include "platform/LocaleFormatSettings.h"

#include <QLocale>

struct TGlobalFormatSettingsGuard
{
    explicit TGlobalFormatSettingsGuard(const TuiFormatSettings& settings) : Saved(uiGlobalFormatSettings())
    {
        uiGlobalFormatSettings() = settings;
    }
    ~TGlobalFormatSettingsGuard() { uiGlobalFormatSettings() = Saved; }
    TGlobalFormatSettingsGuard(const TGlobalFormatSettingsGuard&) = delete;
    TGlobalFormatSettingsGuard& operator=(const TGlobalFormatSettingsGuard&) = delete;

    TuiFormatSettings Saved;
};

// Invariant settings with the separators of a comma-decimal locale.
inline TuiFormatSettings gmTestCommaDecimalSettings()
{
    TuiFormatSettings s = TuiFormatSettings::Invariant();
    s.DecimalSeparator = u',';
    s.ThousandSeparator = u' ';
    s.ListSeparator = u';';
    s.DateSeparator = u'.';
    s.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    s.LongTimeFormat = QStringLiteral("H:mm:ss");
    s.CurrencyString = QStringLiteral("р.");
    return s;
}

// Puts the program under a locale for one test: Qt's default locale (which
// the workbook's settings and the function names follow) and the global
// format settings made from it. Both come back afterwards. Workbooks made
// inside take the locale's settings.
struct TLocaleGuard
{
    explicit TLocaleGuard(const QLocale& locale)
        : SavedLocale(QLocale()), Settings(TuiFormatSettings::FromLocale(locale))
    {
        QLocale::setDefault(locale);
    }
    ~TLocaleGuard() { QLocale::setDefault(SavedLocale); }
    TLocaleGuard(const TLocaleGuard&) = delete;
    TLocaleGuard& operator=(const TLocaleGuard&) = delete;

    QLocale SavedLocale;
    TGlobalFormatSettingsGuard Settings;
};
