#pragma once
// Building and taking apart number-format codes: splitting a code into its
// sections, currency codes from the locale's currency layouts, the default
// code of a date-time value, and conversion of the locale's date, time and
// number patterns into codes.

#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include <QString>
#include <QStringList>

class TgmSpreadSheetNumberFormatSplitter
{
public:
    // Adds each ";"-separated section (possibly empty) to AList. A ";" inside
    // double quotes or escaped by a backslash does not split; an empty code
    // adds nothing.
    static void Split(const QString& AFormatCode, QStringList& AList);
};

class TgmSpreadSheetCurrencyFormatHelper
{
public:
    // The currency placed by a positive currency layout (0 "$1", 1 "1$",
    // 2 "$ 1", 3 "1 $") around APattern; the currency goes in double quotes
    // when AQuoteCurrency and it is not empty.
    static QString GetPositiveFormat(const QString& ACurrency, const QString& APattern, bool AQuoteCurrency,
                                     int APositiveFormat);
    // The same for the sixteen negative currency layouts (0 "($1)" ... 15
    // "(1 $)"); a pattern starting with a fill ("* #,##0") keeps the fill
    // right after the currency for layouts 0, 1 and 14.
    static QString GetNegativeFormat(const QString& ACurrency, const QString& APattern, bool AQuoteCurrency,
                                     int ANegativeFormat);
    // positive;[Red]negative with the settings' currency and layouts.
    static QString GetFormat(const TgmSpreadSheetFormatSettings& ASettings, const QString& APattern);
    static QString GetFormat(const TuiFormatSettings& ASettings, const QString& ACurrency, const QString& APattern);
    static bool IsCurrencySymbolFollowsValue(int ANegativeFormat);
};

class TgmSpreadSheetDateTimeFormatHelper
{
public:
    // The code a date-time value gets by default: date and long time for a
    // value with a whole part and a fraction, the short date for a whole
    // value, the short time for a value below 1; from the given settings or
    // the user's locale.
    static QString GetDefaultFormat(double AValue);
    static QString GetDefaultFormat(double AValue, const TuiFormatSettings& ASettings);
};

class TgmSpreadSheetDisplayFormatConverter
{
public:
    // A run-time date-time pattern ("c", "ddddd", "hh:nn:ss.zzz", "ampm") as
    // a code, for AValue (whose fraction decides whether "c" shows a time).
    static QString ConvertDateTimeDisplayFormat(const QString& APattern, double AValue);
    static QString ConvertDateTimeDisplayFormat(const QString& APattern, double AValue,
                                                const TuiFormatSettings& ASettings);
    // A run-time number pattern ("#,##0.00 'kg'") as a code, section by
    // section: quoted texts in double quotes, other literals escaped, thousands
    // separators normalised to the #,##0 shape.
    static QString ConvertFloatValueDisplayFormat(const QString& APattern);
    // A date or time pattern of the locale settings (Windows notation:
    // "dd.MM.yyyy", "h:mm tt", quotes in apostrophes) as a code.
    static QString ConvertLocaleDateTimePattern(const QString& APattern);
};
