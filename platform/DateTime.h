#pragma once
// Date-time values of the run-time library: a double counting days since
// 30 December 1899 (the fraction is the time of day; for negative values the
// fraction is taken without its sign, so -1.25 is 29 December 1899, 6:00),
// on the proleptic Gregorian calendar. Texts are written and read with a
// TuiFormatSettings record, never with the machine's locale.
//
// Patterns use the Windows locale notation of the settings record: d dd ddd
// dddd, M MM MMM MMMM, y yy yyyy, h hh (12-hour), H HH, m mm, s ss, zzz
// (milliseconds), t tt (AM/PM), quoted literals; "/" and ":" stand for the
// settings' date and time separators.
//
// Reading takes numbers only (no month names): the order of day, month and
// year comes from the short date format, a year of one or two digits is
// placed by the settings' two-digit century window, two numbers are a day
// and month of the current year, a first number of three or more digits
// starts a year-month-day date.

#include "platform/LocaleFormatSettings.h"

#include <QString>

constexpr double uiMinDateTime = -693593.0;  // 1 January 0001
constexpr double uiMaxDateTime = 2958465.99999999; // 31 December 9999, 23:59:59.999

bool uiIsLeapYear(int year);
int uiDaysInMonth(int year, int month);
// False for an impossible date or a year outside 1..9999.
bool uiTryEncodeDate(int year, int month, int day, double& value);
bool uiTryEncodeTime(int hour, int minute, int second, int msec, double& value);
// Combines a date and a time of day the way the run-time does for dates
// before 1899 (the time moves away from zero).
double uiCombineDateTime(double date, double time);
// False when the value lies outside 1 January 0001 .. 31 December 9999.
bool uiDecodeDateTime(double value, int& year, int& month, int& day, int& hour, int& minute, int& second, int& msec);
bool uiDecodeDate(double value, int& year, int& month, int& day);
// Day of the week, 1 Sunday .. 7 Saturday.
int uiDayOfWeek(double value);

QString uiFormatDateTime(const QString& pattern, double value, const TuiFormatSettings& settings);
// The short date, then the long time unless the time is midnight; a pure
// time (date part 0) shows the time only.
QString uiDateTimeToStr(double value, const TuiFormatSettings& settings);
QString uiDateToStr(double value, const TuiFormatSettings& settings);
QString uiTimeToStr(double value, const TuiFormatSettings& settings);

bool uiTryStrToDate(const QString& text, double& value, const TuiFormatSettings& settings);
bool uiTryStrToTime(const QString& text, double& value, const TuiFormatSettings& settings);
// A date, a date followed by a time, or a time alone.
bool uiTryStrToDateTime(const QString& text, double& value, const TuiFormatSettings& settings);
// The same with another date separator than the settings' own.
bool uiTryStrToDateTime(const QString& text, double& value, const TuiFormatSettings& settings, QChar dateSeparator);
