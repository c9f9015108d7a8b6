#pragma once
// Decimal digits of a double for the number-format renderers, and the
// General text of a number.
//
// A TgmNumberFormatDigits holds the significant digits of a non-negative
// value and its decimal exponent: value = 0.D0 D1 D2 ... x 10^Exponent, so
// Exponent is the number of integer digits of a value of 1 or more and minus
// the number of zeros after the point of a smaller one. Zero has no digits.

#include "spreadsheet/model/numberformat/NumberFormatValue.h"

class TgmSpreadSheetCustomFormatSettings;
struct TuiFormatSettings;

struct TgmNumberFormatDigits
{
    static constexpr int MaxDigits = 20;

    char Digits[MaxDigits] = {}; // '0'..'9'
    int Count = 0;
    int Exponent = 0;

    bool IsZero() const { return Count == 0; }
    // The digit count left of the point (0 for values below 1).
    int IntegerDigitCount() const { return Exponent > 0 ? Exponent : 0; }
    // The I-th integer digit from the left.
    char IntegerDigit(int I) const { return I < Count ? Digits[I] : '0'; }
    // The J-th digit right of the point (0-based).
    char FractionDigit(int J) const
    {
        const int index = Exponent + J;
        return index >= 0 && index < Count ? Digits[index] : '0';
    }
    // The number of digits right of the point up to the last non-zero one.
    int FractionDigitCount() const { return Count > Exponent ? Count - Exponent : 0; }

    // The expansion of |AValue| with at most APrecision (1..18) significant
    // digits, correctly rounded from the exact binary value.
    static TgmNumberFormatDigits FromDouble(double AValue, int APrecision);

    // Rounds to ADecimals digits after the point the way the number formats
    // do: digits are counted from the first significant digit, or from the
    // first decimal digit for values below 1; when the digits after the first
    // dropped one up to the 16th are all 9 (noise of the binary value), the
    // first dropped digit is raised by one before it decides, so 2.675 shows
    // 2.68. A carry out of the first digit raises the exponent.
    void RoundToDecimals(int ADecimals);
    // Rounds half up to at most ASignificant significant digits.
    void RoundToSignificant(int ASignificant);

private:
    void Normalize();
    // Adds one unit at digit position ALength - 1 after truncating to ALength
    // digits (ALength may be 0 or less: the unit is then 10^(Exponent-ALength)).
    void RoundUpAt(int ALength);
};

// The General text of a number: at most ten significant digits in fixed
// notation, or "0.#####E+00" style for magnitudes above 1E11 and below 1E-10
// (and below 1E-8 when the fixed text would be longer than 11 characters),
// with the settings' decimal separator.
void gmNumberFormatFloatToText(const TuiFormatSettings& ASettings, double AValue, QString& AText);
QString gmNumberFormatFloatToText(const TuiFormatSettings& ASettings, double AValue);

// The General text of a number where no column limits it (the TEXT
// function): all 15 significant digits a double holds, in fixed notation
// from 1E-10 up to below 1E15 and in scientific notation ("1.23456789012346E+15")
// outside, with the settings' decimal separator.
QString gmNumberFormatFloatToFullText(const TuiFormatSettings& ASettings, double AValue);

// A number as formula text writes it: the shortest text that reads back to
// the same double ("0.1", "123456789012", "1E-300"), in fixed notation from
// 1E-7 up to below 1E21 and in scientific notation outside, with the given
// decimal separator.
QString gmNumberFormatFloatToRoundTripText(QChar ADecimalSeparator, double AValue);

// A number as the workbook shows it in General format: at most 10
// significant digits in fixed notation, 6 in scientific notation
// ("1.23457E+11"), with the settings' decimal separator.
QString gmSpreadSheetFloatToText(const TuiFormatSettings& settings, double value);
QString gmSpreadSheetFloatToText(const TgmSpreadSheetCustomFormatSettings& settings, double value);
