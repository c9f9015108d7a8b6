#pragma once
// Free routines that every layer uses to interpret values: typed text into a
// cell value, the sort order of cell values, comparison criteria ("<>5"),
// the 1900 and 1904 date systems, EMU drawing units, sheet caption cleaning
// and the default palette lookup. None of them raises: they answer false,
// -1 or an empty text.
//
// The reference-text routines live with the references; the error texts
// with the error codes (FormulaErrors.h); column widths in
// ColumnWidthHelper.h.

#include "platform/Geometry.h"
#include "platform/Variant.h"

enum TgmSpreadSheetDateTimeSystem : quint8;
class TgmSpreadSheetFormatSettings;
enum TgmSpreadSheetFormulaOperation : quint8;
struct TuiFormatSettings;

// Text typed or imported into a value, in this order: empty text is Null; a
// text with the currency sign and a number is a Currency; a number (the
// settings' separators, else the global ones) is a Double; the "True" and
// "False" texts are Booleans; a date or time is a Date in the settings' date
// system (a time alone is the fraction of a day in either system; a date
// before the system's first day stays text). False when the text stays text,
// always for a text holding "=" or a double quote.
bool gmSpreadSheetTryTextToValue(const QString& text, TuiVariant& value, const TgmSpreadSheetFormatSettings& settings);
// How a number was typed, for the cell to show it the same way.
enum TgmSpreadSheetTypedNumberForm : quint8 {
    tnfPlain,
    tnfGrouped,             // with thousand separators: "1,000"
    tnfPercent,             // "50%"
    tnfPercentWithDecimals, // "12.5%"
};
// The same, saying how a number was typed. Besides the forms above, a number
// may carry the settings' thousand separators at every third digit of its
// whole part ("1,000"; "1,00,0" stays text), and a number followed by "%" is
// its hundredth part ("50%" is 0.5).
bool gmSpreadSheetTryTextToValue(const QString& text, TuiVariant& value, const TgmSpreadSheetFormatSettings& settings,
                                 TgmSpreadSheetTypedNumberForm* form);
// A date and time read with the settings, not before 30 December 1899 (a
// run-time date-time, not a serial). When the settings' date separator does
// not fit, "-" retries with "/"; "." with "/" then "-"; "/" with "-".
bool gmSpreadSheetTryStrToDateTime(const QString& text, double& value, const TuiFormatSettings& settings);

// Numeric or date variant.
bool gmSpreadSheetIsNumericValue(const TuiVariant& value);
// Empty or Null variant.
bool gmSpreadSheetIsNullValue(const TuiVariant& value);
bool gmSpreadSheetIsFormulaText(const QString& text);
// Equal ignoring case in the user's locale.
bool gmSpreadSheetSameText(const QString& s1, const QString& s2);

// -1, 0 or 1 in the order of sorting and lookups: numbers (blank counting
// as 0) before texts before Booleans (FALSE before TRUE); the empty text
// equals a blank. Texts compare in the user's locale, ignoring case unless
// asked otherwise. Values that cannot be compared give -1.
int gmSpreadSheetCompareValues(const TuiVariant& value1, const TuiVariant& value2, bool caseSensitive);

// A criterion split into its comparison and its value: ">=10" gives opGE and
// 10, "abc" opEQ and the text "ABC", "<>" opNE and Null.
void gmSpreadSheetParseConditionText(const QString& text, const TgmSpreadSheetFormatSettings& settings,
                                     TuiVariant& value, TgmSpreadSheetFormulaOperation& operation);

// The date value of 1 January 1904, the origin of the 1904 date system.
constexpr double gmSpreadSheetDate1904 = 1462;
// A serial of the date system to a run-time date-time and back (the 1904
// system counts from 1 January 1904; the others are unchanged).
double gmSpreadSheetSerialToDateTime(TgmSpreadSheetDateTimeSystem system, double value);
double gmSpreadSheetDateTimeToSerial(TgmSpreadSheetDateTimeSystem system, double value);
// The 1900 date system counts a 29 February 1900 that never was, so its
// serials before 1 March 1900 lie one below the run-time's date-times.
// DateTimeToSerial1900: 1 January 1900 (2) gives 1, 28 February 1900 noon
// (60.5) gives 59.5. Serial1900ToDateTime is the inverse; the missing day
// (serials 60 to 61) reads as 28 February.
double gmSpreadSheetDateTimeToSerial1900(double value);
double gmSpreadSheetSerial1900ToDateTime(double serial);

// EMU: 9,525 per pixel at 96 dpi.
constexpr qint64 gmSpreadSheetEMUPerPixel = 9525;
// Rounded to the nearest pixel (and into the range of int).
int gmSpreadSheetEMUToPixels(qint64 value);
float gmSpreadSheetEMUToPixelsF(qint64 value);
TRect gmSpreadSheetEMUToPixelsRect(const TRect& rect);
qint64 gmSpreadSheetPixelsToEMU(qint64 value);
// Rounded to the nearest EMU, ties to even.
qint64 gmSpreadSheetPixelsToEMUF(double value);

// Cleans a sheet caption: the characters * / : ? [ \ ] and the control
// characters 0 and 3 become blanks, the text is cut to 31 characters, and
// apostrophes at its start and end are removed.
void gmSpreadSheetValidateCaption(QString& caption);

// The position 0..55 of a colour (a Windows colour value) in the default
// palette; -1 when it is not there.
int gmSpreadSheetColorToPaletteIndex(quint32 color);
