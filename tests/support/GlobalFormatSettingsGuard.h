#pragma once
// Replaces the run-time's global format settings for one test and puts the
// previous ones back afterwards, so tests never depend on the machine's
// locale.

#include "platform/LocaleFormatSettings.h"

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
