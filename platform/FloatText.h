#pragma once
// Numbers to text and back, as the run-time library does it: general
// float-to-text with a fixed number of significant digits, the currency
// text, a pattern formatter for simple numeric patterns and the strict
// text-to-float reading. Separators come from a TuiFormatSettings record,
// never from the machine's locale.
//
// Left out on purpose: multi-section patterns, literals and thousands
// scaling in patterns (number formats have their own engine), and hex or
// "INF"/"NAN" texts when reading.

#include "platform/LocaleFormatSettings.h"

#include <QByteArray>
#include <QString>

// The decimal digits of a value rounded to a number of significant digits:
// value = 0.D1D2D3... x 10^Exponent (the run-time's float record). Digits
// hold no trailing zeros; zero has no digits and exponent 0.
struct TuiFloatDigits
{
    bool Negative = false;
    QByteArray Digits;
    int Exponent = 0;

    static TuiFloatDigits FromDouble(double value, int precision);
    // Rounds half away from zero to the given number of digits after the
    // decimal point (may carry into a new leading digit or give zero).
    void RoundToDecimals(int decimals);
    // Rounds half away from zero to the given number of significant digits.
    void RoundToSignificant(int digits);
    bool IsZero() const { return Digits.isEmpty(); }
};

// The run-time's FloatToStr: general format with 15 significant digits,
// scientific ("1.5E20", "1E-5") only when the value needs more than 15
// integer digits or is below 0.0001.
QString uiFloatToStr(double value, const TuiFormatSettings& settings);
// The same with another number of significant digits (7 for singles).
QString uiFloatToStrPrecision(double value, int precision, const TuiFormatSettings& settings);
// The run-time's CurrToStr of an amount times 10,000: up to four decimals,
// trailing zeros dropped.
QString uiCurrToStr(qint64 amountTimes10000, const TuiFormatSettings& settings);

// The run-time's FormatFloat for one-section patterns built from "0", "#",
// "," (thousand grouping), "." and an exponent "E+00"/"E-00"/"e+0". Values
// are first taken to 15 significant digits, then rounded half away from
// zero, like a spreadsheet shows them.
QString uiFormatFloat(const QString& pattern, double value, const TuiFormatSettings& settings);

// The run-time's TryStrToFloat: optional blanks, sign, digits with the
// settings' decimal separator, optional exponent; nothing else. Overflow
// and texts without digits fail.
bool uiTryStrToFloat(const QString& text, double& value, const TuiFormatSettings& settings);
