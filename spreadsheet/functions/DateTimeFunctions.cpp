/*
 * Computes the spreadsheet's date and time functions on doubles that hold a day count, with the
 * time of day as the fraction. A gmfn function reads its arguments through small readers near the
 * top, which answer false when it has to stop, then pushes a value or sets an error on Sender. Two
 * numberings meet here: date values, where day 0 is 30 December 1899, and serials in the
 * workbook's own date system. ToSerial and FromSerial convert between them, and PushDate does so
 * for dates on their way out. The working-day functions also share a weekend pattern and a sorted
 * holiday list.
 */
#include "spreadsheet/functions/DateTimeFunctions.h"

#include "platform/DateTime.h"
#include "platform/FloatText.h"
#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/functions/EnumValues.h"
#include "spreadsheet/functions/EvaluatedArguments.h"
#include "spreadsheet/functions/NumericArguments.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/base/ValueUtils.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The last date value a date may have: 31 December 9999.
constexpr double gmMaxDate = 2958465;

bool Is1904(const TgmSpreadSheetFormulaResult* Sender)
{
    return Sender->FormatSettings().DateTimeSystem == dts1904;
}

// Turns a date value into a serial of the workbook's date system. Calendar arithmetic has to be
// finished before this call, since the decode and encode helpers take date values.
double ToSerial(const TgmSpreadSheetFormulaResult* Sender, double ADate)
{
    return gmSpreadSheetDateTimeToSerial(Sender->FormatSettings().DateTimeSystem, ADate);
}

double FromSerial(const TgmSpreadSheetFormulaResult* Sender, double ASerial)
{
    return gmSpreadSheetSerialToDateTime(Sender->FormatSettings().DateTimeSystem, ASerial);
}

// A date value pushed as its serial with the date kind when it lies within
// the calendar, else #NUM!.
void PushDate(TgmSpreadSheetFormulaResult* Sender, double ADate)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // bound is one day past gmMaxDate so that a time on the last day still passes: 2958465.75 is
    // accepted, 2958466 is not.
    if (!(ADate >= 0 && ADate < gmMaxDate + 1))
        Sender->SetError(ecNUM);
    else
        Sender->AddValue(TuiVariant::FromDate(ToSerial(Sender, ADate)));
}

// Splits a date value and sets #NUM! itself when it cannot, so callers simply return on false.
bool Decode(TgmSpreadSheetFormulaResult* Sender, double ADate, int& AYear, int& AMonth, int& ADay)
{
    if (ADate < gmMaxDate + 1 && uiDecodeDate(ADate, AYear, AMonth, ADay))
        return true;
    Sender->SetError(ecNUM);
    return false;
}

// The date AMonths months on (back), the day of month kept and clamped to
// the month's length; false past the calendar.
bool AddMonths(double ADate, double AMonths, double& AResult)
{
    int year = 0;
    int month = 0;
    int day = 0;
    // 240000 months are 20000 years, more than the calendar holds, so nothing reachable is lost.
    // The limit also keeps the cast below in range, and its negated form refuses NaN.
    if (!(std::fabs(AMonths) < 240000) || !uiDecodeDate(std::floor(ADate), year, month, day))
        return false;
    // Months are numbered from zero across the years, which lets a plain addition carry into the
    // year. For 31 January 2024 plus 1 month the total is 24289: year 2024, remainder 1, so
    // February, and the day is clamped from 31 to 29.
    const long long total = year * 12LL + (month - 1) + static_cast<long long>(AMonths);
    // Division rounding down, as integer division in C++ rounds towards zero. A total of -1 must
    // give year -1 and month 12, not year 0 and month 0.
    const long long newYear = total >= 0 ? total / 12 : -((-total + 11) / 12);
    const int newMonth = int(total - newYear * 12) + 1;
    if (newYear < 1 || newYear > 9999)
        return false;
    double date = 0;
    if (!uiTryEncodeDate(int(newYear), newMonth, std::min(day, uiDaysInMonth(int(newYear), newMonth)), date))
        return false;
    // The time of day was left out of the decode and encode, so it is put back here.
    AResult = date + (ADate - std::floor(ADate));
    return true;
}

// Reads a required number. AWithoutBoolean selects the stricter extraction call; AValue keeps its
// old content when the answer is false.
bool Number(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, int AIndex, double& AValue,
            bool AWithoutBoolean = false)
{
    TuiVariant value;
    if (!(AWithoutBoolean ? Sender->ExtractNumericParameterWithoutBoolean(value, AParams, AIndex)
                          : Sender->ExtractNumericParameter(value, AParams, AIndex)))
        return false;
    AValue = value.ToDouble();
    return true;
}

bool OptionalNumber(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, int AIndex,
                    double ADefault, double& AValue, bool AWithoutBoolean = false)
{
    TuiVariant value;
    if (!(AWithoutBoolean
              ? Sender->ExtractNumericParameterDefWithoutBoolean(value, TuiVariant(ADefault), AParams, AIndex)
              : Sender->ExtractNumericParameterDef(value, TuiVariant(ADefault), TuiVariant(ADefault), AParams, AIndex)))
        return false;
    // A value that is still empty after extraction takes the default as well, not zero.
    AValue = value.IsEmptyOrNull() ? ADefault : value.ToDouble();
    return true;
}

// Reads an argument as a date value and checks the upper end of the calendar alone. Negative
// values pass, so a caller that cannot use them has to test for them, as CalculateTimePart does.
bool DateValue(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, int AIndex, double& ADate,
               bool AWithoutBoolean = false)
{
    TuiVariant value;
    if (!(AWithoutBoolean ? Sender->ExtractDateTimeParameterWithoutBoolean(value, AParams, AIndex)
                          : Sender->ExtractDateTimeParameter(value, AParams, AIndex)))
        return false;
    ADate = value.IsDate() ? value.DoubleValue() : value.ToDouble();
    if (ADate >= gmMaxDate + 1) {
        Sender->SetError(ecNUM);
        return false;
    }
    return true;
}

// The serial argument of DAY, WEEKDAY and WEEKNUM as a number (a date
// text gives its serial); negative is #NUM!.
bool SerialNumber(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, bool AWithoutBoolean,
                  double& ASerial)
{
    TuiVariant value;
    if (!Sender->ExtractParameter(value, AParams, 0))
        return false;
    // A date's own number is taken directly; anything else goes through numeric conversion, where
    // AWithoutBoolean applies.
    if (value.IsDate()) {
        ASerial = value.DoubleValue();
    } else {
        if (!Sender->ConvertParameterToNumeric(value, AWithoutBoolean))
            return false;
        ASerial = value.ToDouble();
    }
    // The upper limit is tested on the converted date value, not on the serial, so it is the same
    // last calendar day in both date systems. Infinity and NaN are stopped here as well.
    if (ASerial < 0 || !std::isfinite(ASerial) || FromSerial(Sender, ASerial) >= gmMaxDate + 1) {
        Sender->SetError(ecNUM);
        return false;
    }
    return true;
}

// Monday 0 .. Sunday 6, by arithmetic alone so that it holds for any day
// count (day 0, 30 December 1899, was a Saturday).
int WeekdayIndex(double ADate)
{
    // Adding 5 makes day 0 a Saturday (5) and day 2, 1 January 1900, a Monday (7 mod 7 = 0). fmod
    // keeps the sign of its argument, so day -6 gives -1, which the next line lifts to 6, Sunday.
    const double index = std::fmod(std::floor(ADate) + 5, 7.0);
    return int(index < 0 ? index + 7 : index);
}

// The number WEEKDAY gives a day (Monday 0 .. Sunday 6) for a return type;
// -1 for a type that is none.
int WeekdayNumber(int ADay, int AType)
{
    int firstDay = 0; // the day numbered 1, Monday 0 .. Sunday 6
    switch (AType) {
    case 1:
    case 17: firstDay = 6; break;
    case 2:
    case 11: firstDay = 0; break;
    // Type 3 counts from zero with Monday as 0, which is the incoming index itself, so it skips
    // the shift to 1..7 below.
    case 3: return ADay;
    case 12: case 13: case 14: case 15: case 16: firstDay = AType - 11; break;
    default: return -1;
    }
    // The difference can be as low as -6, so 7 is added before the remainder. With type 1
    // (firstDay 6) Sunday gives (6 - 6 + 7) % 7 + 1 = 1 and Monday gives (0 - 6 + 7) % 7 + 1 = 2.
    return (ADay - firstDay + 7) % 7 + 1;
}

// The weekly pattern of days off. PerWeek must equal the number of true entries in Days, because
// whole weeks are settled by multiplying with it while odd days are looked up one at a time. A
// PerWeek of 7 is possible and has to be handled before Skip is called.
struct TgmWeekend
{
    std::array<bool, 7> Days{}; // Monday first
    int PerWeek = 0;
    bool IsWeekend(double ADate) const { return Days[size_t(WeekdayIndex(ADate))]; }
};

// The weekend of the INTL functions (argument AIndex, default code 1), or of
// the plain ones (AIndex < 0).
bool ExtractWeekend(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, int AIndex,
                    TgmWeekend& AWeekend)
{
    // Starts as code 1, Saturday and Sunday, which stays in force for the plain functions, for a
    // missing argument and for an empty one.
    TuiVariant value(1);
    if (AIndex >= 0 && TgmSpreadSheetFormulaResult::ParameterExists(AParams, AIndex)) {
        if (!Sender->ExtractParameter(value, AParams, AIndex))
            return false;
        if (value.IsEmptyOrNull())
            value = 1;
    }
    if (value.IsString()) {
        const QString mask = value.StringValue();
        // A text is a mask of seven characters, Monday first, where 1 marks a day off: "0000011"
        // is Saturday and Sunday. Another length or character is #VALUE!, whereas an unknown
        // number code is #NUM!.
        if (mask.size() != 7) {
            Sender->SetError(ecValue);
            return false;
        }
        for (int i = 0; i < 7; ++i) {
            if (mask[i] != u'0' && mask[i] != u'1') {
                Sender->SetError(ecValue);
                return false;
            }
            AWeekend.Days[size_t(i)] = mask[i] == u'1';
            AWeekend.PerWeek += mask[i] == u'1';
        }
        return true;
    }
    if (!Sender->ConvertToNumeric(value, true, false))
        return false;
    const double code = std::trunc(value.ToDouble());
    if (code >= 1 && code <= 7) {
        // Codes 1 to 7 are pairs of neighbouring days that move on by one day per code. Code 1
        // gives indices 5 and 6, Saturday and Sunday; code 2 gives 6 and 0, Sunday and Monday.
        AWeekend.Days[size_t((int(code) + 4) % 7)] = true;
        AWeekend.Days[size_t((int(code) + 5) % 7)] = true;
        AWeekend.PerWeek = 2;
    } else if (code >= 11 && code <= 17) {
        // Codes 11 to 17 are single days: 11 gives 6 % 7 = 6, Sunday, 12 gives 7 % 7 = 0, Monday,
        // and 17 gives 5, Saturday.
        AWeekend.Days[size_t((int(code) - 5) % 7)] = true;
        AWeekend.PerWeek = 1;
    } else {
        Sender->SetError(ecNUM);
        return false;
    }
    return true;
}

// What the range walk carries from cell to cell, reached through the callback's untyped data
// pointer. Sender is there to convert serials by the workbook's date system.
struct TgmHolidays
{
    const TgmSpreadSheetFormulaResult* Sender = nullptr;
    std::vector<double> Dates;
    TgmSpreadSheetFormulaErrorCode ErrorCode = ecNone;
};

// Callback of the holiday walk. Blank cells are passed over; a value that is neither a number, a
// date nor a text reading as a date after day 0 sets #VALUE! and answers false.
bool CollectHoliday(const TuiVariant& AValue, bool, TgmSpreadSheetFormulaErrorCode& AErrorCode, void* AData, void*)
{
    auto& holidays = *static_cast<TgmHolidays*>(AData);
    if (AErrorCode != ecNone)
        return false;
    double date = 0;
    if (AValue.IsEmptyOrNull())
        return true;
    // Booleans are excluded by name, so TRUE in a holiday range ends in the error branch instead
    // of counting as serial 1.
    if ((AValue.IsNumeric() || AValue.IsDate()) && !AValue.IsBoolean()) {
        date = FromSerial(holidays.Sender, AValue.IsDate() ? AValue.DoubleValue() : AValue.ToDouble());
    } else if (!(AValue.IsString() && uiTryStrToDateTime(AValue.StringValue().trimmed(), date, uiGlobalFormatSettings()) &&
                 date > 0)) {
        AErrorCode = ecValue;
        return false;
    }
    holidays.Dates.push_back(date);
    return true;
}

// The holidays of argument AIndex, sorted without repeats.
bool ExtractHolidays(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, int AIndex,
                     std::vector<double>& ADates)
{
    // Without the argument ADates stays as the caller gave it and the answer is still true: having
    // no holidays is no error.
    if (!TgmSpreadSheetFormulaResult::ParameterExists(AParams, AIndex))
        return true;
    // The arguments form a linked list, so the token of argument AIndex is reached by stepping
    // from the first one.
    TgmSpreadSheetFormulaToken* holder = AParams;
    for (int i = 0; i < AIndex; ++i)
        holder = holder->Next();
    TgmHolidays holidays;
    holidays.Sender = Sender;
    Sender->ForEach(holder, CollectHoliday, &holidays);
    if (!Sender->Validate())
        return false;
    // Both steps matter to the callers. A date listed twice would be taken off twice, and
    // CalculateWorkDay depends on ascending order to push its result past one holiday after
    // another.
    std::sort(holidays.Dates.begin(), holidays.Dates.end());
    holidays.Dates.erase(std::unique(holidays.Dates.begin(), holidays.Dates.end()), holidays.Dates.end());
    ADates = std::move(holidays.Dates);
    return true;
}

// Counts the working days between two dates with both ends included; the result is negative when
// the end lies before the start.
void CalculateNetworkDays(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, bool AIntl)
{
    double start = 0;
    double end = 0;
    if (!DateValue(Sender, AParams, 0, start, true) || !DateValue(Sender, AParams, 1, end, true))
        return;
    TgmWeekend weekend;
    if (!ExtractWeekend(Sender, AParams, AIntl ? 2 : -1, weekend))
        return;
    // With no working day in the week the count is zero whatever the dates and holidays are.
    if (weekend.PerWeek == 7) {
        Sender->AddValue(qint32(0));
        return;
    }
    const qint64 s = qint64(std::trunc(start));
    const qint64 e = qint64(std::trunc(end));
    const int dir = e < s ? -1 : 1;
    // Signed number of calendar days with both ends counted. From Monday, day 2, to Tuesday, day
    // 10, n is 9: one whole week and a rest of 2.
    const qint64 n = e - s + dir;
    const qint64 weeks = std::llabs(n) / 7;
    const qint64 rest = std::llabs(n) - 7 * weeks;
    qint64 weekendDays = 0;
    // Looks up the days left after the whole weeks, six at most, walking in the direction of the
    // range. In the example these are days 9 and 10, neither a weekend day, so q becomes 9 - (0 +
    // 1 * 2) = 7. With the dates swapped it is -7.
    for (qint64 i = 0; i < rest; ++i)
        weekendDays += weekend.IsWeekend(double(s + 7 * weeks * dir + i * dir));
    qint64 q = n - dir * (weekendDays + weeks * weekend.PerWeek);
    const int holidaysIndex = AIntl ? 3 : 2;
    // When q is already zero the holidays are not read at all, so a bad entry among them raises no
    // error in that case.
    if (q != 0 && TgmSpreadSheetFormulaResult::GetParamsCount(AParams) == holidaysIndex + 1) {
        std::vector<double> holidays;
        if (!ExtractHolidays(Sender, AParams, holidaysIndex, holidays))
            return;
        const double low = std::min(s, e);
        const double high = std::max(s, e);
        // A holiday on a weekend day was already taken off with the weekends. Subtracting dir
        // moves the count towards zero in both directions.
        for (double holiday : holidays)
            if (!weekend.IsWeekend(holiday) && holiday >= low && holiday <= high)
                q -= dir;
    }
    Sender->AddValue(TuiVariant(q));
}

// The number of days from AFrom (excluded) to the ACount-th working day
// after it in direction ADirection: whole weeks at once, the rest a day at
// a time (fewer than eight days).
qint64 Skip(double AFrom, qint64 ACount, int ADirection, const TgmWeekend& AWeekend)
{
    // Callers must have ruled out a PerWeek of 7, or the division below would be by zero. A count
    // of zero moves nothing, even when AFrom is a day off.
    if (ACount <= 0)
        return 0;
    const int perWeek = 7 - AWeekend.PerWeek;
    // Taking one off the count leaves at least one day for the loop, so the walk ends on a working
    // day. Five days on from a Saturday, 5 / 5 would make a full week and land on Saturday again;
    // 4 / 5 leaves all five to the loop, which stops on Friday, six days on.
    const qint64 weeks = (ACount - 1) / perWeek;
    qint64 left = ACount - weeks * perWeek;
    qint64 days = 7 * weeks;
    while (left > 0) {
        ++days;
        if (!AWeekend.IsWeekend(AFrom + double(days * ADirection)))
            --left;
    }
    return days * ADirection;
}

// Finds the working day a number of days before or after the start. It first moves by the weekend
// pattern alone, then pushes the result on for the holidays passed on the way.
void CalculateWorkDay(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, bool AIntl)
{
    TuiVariant first;
    TuiVariant second;
    if (!gmSpreadSheetCheckTwoParameters(Sender, AParams, first, second))
        return;
    double start = 0;
    double days = 0;
    if (!DateValue(Sender, AParams, 0, start, true) || !Number(Sender, AParams, 1, days, true))
        return;
    TgmWeekend weekend;
    if (!ExtractWeekend(Sender, AParams, AIntl ? 2 : -1, weekend))
        return;
    if (weekend.PerWeek == 7) {
        Sender->SetError(ecValue);
        return;
    }
    // Far beyond the calendar either way.
    if (!(std::fabs(days) < 1e7)) {
        Sender->SetError(ecNUM);
        return;
    }
    // Rounds down, not towards zero: 1.5 days count as 1, but -1.5 days count as -2.
    const qint64 g = qint64(std::floor(days));
    const int dir = g < 0 ? -1 : 1;
    double h = std::trunc(start);
    // Zero days answer the start date itself, even if it is a day off, and the holidays are not
    // read.
    if (g == 0) {
        PushDate(Sender, h);
        return;
    }
    std::vector<double> holidays;
    const int holidaysIndex = AIntl ? 3 : 2;
    if (TgmSpreadSheetFormulaResult::ParameterExists(AParams, holidaysIndex) &&
        !ExtractHolidays(Sender, AParams, holidaysIndex, holidays))
        return;
    const qint64 count = std::llabs(g);
    const qint64 weeks = count / 7;
    // Jumps whole calendar weeks first. Their weekend days did no work, so the next step makes up
    // weeks * PerWeek working days and the one after that adds the remainder. Ten days from
    // Friday, day 6: to 13, two working days on to Tuesday 17, then three more to Friday 20.
    h += double(7 * weeks * dir);
    // Checked before each further move, so that a date that has left the calendar stays outside
    // and ends as #NUM! below.
    auto inRange = [&] { return h > 0 && h < gmMaxDate + 1; };
    if (inRange())
        h += double(Skip(h, weeks * weekend.PerWeek, dir, weekend));
    if (inRange())
        h += double(Skip(h, count - 7 * weeks, dir, weekend));
    if (inRange()) {
        // Holidays must be met in the order of travel, since each one hit moves h on and may bring
        // the next into reach. With h on Monday, day 9, and holidays on 9 and 10, the first moves
        // h to 10 and the second to 11; in reverse order day 10 would be missed.
        if (dir < 0)
            std::reverse(holidays.begin(), holidays.end());
        // The start day is not one of the counted days, so a holiday on it costs nothing.
        const double from = std::trunc(start) + dir;
        for (double holiday : holidays) {
            if (h < 1)
                break;
            const bool between = dir > 0 ? holiday >= from && holiday <= h : holiday <= from && holiday >= h;
            if (between && !weekend.IsWeekend(holiday))
                h += double(Skip(h, 1, dir, weekend));
        }
    }
    // PushDate would accept day 0, so a walk that ends there is refused here.
    if (!(h > 0))
        Sender->SetError(ecNUM);
    else
        PushDate(Sender, h);
}

// DAYS360 reads a Boolean as the first days of the calendar.
bool Days360Date(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, int AIndex, double& ADate)
{
    TuiVariant raw;
    if (!Sender->ExtractParameter(raw, AParams, AIndex))
        return false;
    if (raw.IsBoolean()) {
        // TRUE and FALSE stand for serials 1 and 0, converted by the workbook's date system.
        ADate = FromSerial(Sender, raw.BooleanValue() ? 1 : 0);
        return true;
    }
    if (DateValue(Sender, AParams, AIndex, ADate, true))
        return true;
    // #NUM!, a date outside the calendar, is kept; other failures are reported as #VALUE!.
    if (Sender->ErrorCode() != ecNUM)
        Sender->SetError(ecValue);
    return false;
}

// DAYS360 of two date values by the US (NASD) or the European method.
bool Days360(TgmSpreadSheetFormulaResult* Sender, double AStart, double AEnd, bool AEuropean, qint64& AResult)
{
    // The days alone: a time of day never moves a date to the next one.
    AStart = std::floor(AStart);
    AEnd = std::floor(AEnd);
    // Two dates this early differ by their plain day count, without decoding.
    if (AStart <= 2 && AEnd <= 2) {
        AResult = qint64(AEnd - AStart);
        return true;
    }
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    if (!Decode(Sender, AStart, y1, m1, d1) || !Decode(Sender, AEnd, y2, m2, d2))
        return false;
    if (AEuropean) {
        // The European method turns a 31st into a 30th on either side, without looking at the
        // other date.
        d1 = std::min(d1, 30);
        d2 = std::min(d2, 30);
    } else {
        // The US method treats a start on the 31st or on the last day of February as the 30th.
        // This must come before the end is adjusted, as the next rule reads the new d1.
        if (d1 == 31)
            d1 = 30;
        else if (m1 == 2 && d1 == uiDaysInMonth(y1, 2))
            d1 = 30;
        // An end on the 31st becomes the 1st of the next month when the start day is below 30,
        // else the 30th. From 15 January to 31 March the end is read as 1 April: 3 * 30 + 1 - 15 =
        // 76 days.
        if (d2 == 31 && !Decode(Sender, AEnd + (d1 < 30 ? 1 : -1), y2, m2, d2))
            return false;
    }
    AResult = ((y2 - 1900) * 12LL + m2 - ((y1 - 1900) * 12LL + m1)) * 30 + d2 - d1 + (AStart == 0 ? 1 : 0);
    return true;
}

// Whether a date value is the last day of February.
bool IsEndOfFebruary(TgmSpreadSheetFormulaResult* Sender, double ADate, bool& AIsEnd)
{
    int y = 0, m = 0, d = 0;
    if (!Decode(Sender, ADate, y, m, d))
        return false;
    AIsEnd = m == 2 && d == uiDaysInMonth(y, 2);
    return true;
}

// The US day count of YEARFRAC's basis 0: DAYS360's, except that an end on
// the last day of February counts as the 30th when the start is the last day
// of February too, so that 29 February 2024 to 28 February 2025 is one year.
bool YearFracUsDays(TgmSpreadSheetFormulaResult* Sender, double AStart, double AEnd, qint64& ADays)
{
    if (!Days360(Sender, AStart, AEnd, false, ADays))
        return false;
    if (AStart <= 2 && AEnd <= 2)
        return true;
    bool startIsEnd = false;
    bool endIsEnd = false;
    if (!IsEndOfFebruary(Sender, std::nearbyint(AStart), startIsEnd) ||
        !IsEndOfFebruary(Sender, std::nearbyint(AEnd), endIsEnd))
        return false;
    if (startIsEnd && endIsEnd) {
        int y = 0, m = 0, d = 0;
        if (!Decode(Sender, std::nearbyint(AEnd), y, m, d))
            return false;
        // Lifts the end day to 30. From 29 February 2024 to 28 February 2025 Days360 gives 360 +
        // 28 - 30 = 358, and adding 30 - 28 makes it 360.
        ADays += 30 - d;
    }
    return true;
}

// HOUR, MINUTE and SECOND: the time of day rounded to the whole second
// first, so 23:59:59.9991 is midnight in all three.
void CalculateTimePart(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, int ADivisor,
                       int AModulo)
{
    double date = 0;
    if (!DateValue(Sender, AParams, 0, date))
        return;
    if (date < 0) {
        Sender->SetError(ecNUM);
        return;
    }
    const double seconds = std::fmod(std::nearbyint(date * 86400.0), 86400.0);
    // The divisor turns seconds into the wanted unit and the modulo drops the larger ones.
    // 13:30:15 is 48615 seconds: / 3600 gives hour 13, and / 60 = 810, % 60 gives minute 30.
    Sender->AddValue(qint32(qint64(seconds) / ADivisor % AModulo));
}

// MONTH and YEAR: the part of the date that APart picks from its year,
// month and day. Serials up to 2 lie before the first date the calendar
// decodes and answer AFirstDays.
template <typename TPart>
void CalculateDatePart(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, qint32 AFirstDays,
                       TPart APart)
{
    double date = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    if (!DateValue(Sender, AParams, 0, date))
        return;
    if (date <= 2)
        Sender->AddValue(AFirstDays);
    else if (Decode(Sender, date, year, month, day))
        Sender->AddValue(qint32(APart(year, month, day)));
}

// The ISO week number of a date value.
int IsoWeekNumber(double ADate)
{
    int year = 0;
    int month = 0;
    int day = 0;
    uiDecodeDate(ADate, year, month, day);
    // Finds the Monday of ISO week 1, the week that holds the year's first Thursday. If 1 January
    // is a Friday or later, that is the following Monday: 1 January 2021, a Friday (w = 5), gives
    // 4 January. Clamping the year keeps the encode valid at both ends of the calendar.
    auto weekOneMonday = [](int AYear) {
        double january = 0;
        uiTryEncodeDate(std::clamp(AYear, 1, 9999), 1, 1, january);
        const int w = WeekdayIndex(january) + 1; // Monday 1 .. Sunday 7
        return w > 4 ? january + 8 - w : january - w + 1;
    };
    // Tries the next year first, because the last days of December may belong to its week 1: 31
    // December 2024 does, as that week starts on 30 December. Early January can fall back to the
    // year before: 1 January 2021 is 368 days after 30 December 2019, so week 53.
    double b = weekOneMonday(year + 1);
    if (ADate < b)
        b = weekOneMonday(year);
    if (ADate < b)
        b = weekOneMonday(year - 1);
    return int(std::trunc((ADate - b) / 7 + 1));
}

} // namespace

void gmfnDate(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double year = 0;
    double month = 0;
    double day = 0;
    if (!Number(Sender, AParams, 0, year) || !Number(Sender, AParams, 1, month) || !Number(Sender, AParams, 2, day))
        return;
    // These limits lie far beyond the calendar; they keep the casts to integers in range and
    // refuse NaN.
    if (!(std::fabs(year) < 1e6 && std::fabs(month) < 1e7 && std::fabs(day) < 1e8)) {
        Sender->SetError(ecNUM);
        return;
    }
    long long y = static_cast<long long>(std::trunc(year));
    // A year below 1900 counts from 1900: 124 means 2024, and 1899 means 3799.
    if (y < 1900)
        y += 1900;
    // Months outside 1 to 12 carry into the year. For year 2024 and month 0 the total is 124 * 12
    // - 1 = 1487, which gives year 2023 and month 12. The next line rounds down for negative
    // totals.
    const long long total = (y - 1900) * 12 + static_cast<long long>(std::trunc(month)) - 1;
    const long long newYear = 1900 + (total >= 0 ? total / 12 : -((-total + 11) / 12));
    const int newMonth = int(total - (newYear - 1900) * 12) + 1;
    double first = 0;
    if (newYear < 1 || newYear > 9999 || !uiTryEncodeDate(int(newYear), newMonth, 1, first)) {
        Sender->SetError(ecNUM);
        return;
    }
    // The day is added as a plain day count to the first of the month, so it may run over either
    // end: day 0 of March 2024 is 29 February.
    const double date = first + std::trunc(day) - 1;
    if (date < 1 || (Is1904(Sender) && date < gmSpreadSheetDate1904)) {
        Sender->SetError(ecNUM);
        return;
    }
    PushDate(Sender, date);
}

void gmfnDateValue(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    if (!Sender->ExtractDateTimeOnlyParameter(value, AParams, 0)) {
        // A date the workbook reads as typed (2021-01-04 beside the
        // machine's own date format) is a date too; a number text is not.
        if (Sender->ErrorCode() != ecValue)
            return;
        // Clears the error of the first attempt before the text gets its second reading.
        Sender->SetError(ecNone);
        TuiVariant text;
        double date = 0;
        double number = 0;
        const TuiFormatSettings& settings = Sender->FormatSettings().Data;
        // The number test has to stand before the date parser, so that a text which is just a
        // number is turned away before it can be read as a date.
        if (!Sender->ExtractParameter(text, AParams, 0) || !text.IsString() ||
            uiTryStrToFloat(text.StringValue(), number, settings) ||
            !gmSpreadSheetTryStrToDateTime(text.StringValue().trimmed(), date, settings) || date <= 0) {
            Sender->SetError(ecValue);
            return;
        }
        value = TuiVariant::FromDate(date);
    }
    const double x = std::trunc(value.DoubleValue());
    if (x <= 1 || (Is1904(Sender) && x < gmSpreadSheetDate1904)) {
        Sender->SetError(ecValue);
        return;
    }
    // Before 1 March 1900, day 61, the serial is one below the date value and is pushed as a plain
    // integer: 1 January 1900 is day 2 and answers 1.
    if (!Is1904(Sender) && x < 61)
        Sender->AddValue(qint32(x - 1));
    else
        PushDate(Sender, x);
}

void gmfnDay(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double serial = 0;
    if (!SerialNumber(Sender, AParams, false, serial))
        return;
    // In the 1900 system serials up to 60 are worked out without the calendar: 1 to 31 are
    // January, 32 to 60 February. Serial 60 answers 60 - 31 = 29, a 29 February 1900 that the real
    // calendar lacks, and serial 0 answers 0.
    if (!Is1904(Sender) && std::nearbyint(serial) <= 60) {
        const int whole = int(std::trunc(serial));
        Sender->AddValue(qint32(serial < 32 ? whole : whole - 31));
        return;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    if (Decode(Sender, FromSerial(Sender, serial), year, month, day))
        Sender->AddValue(qint32(day));
}

void gmfnMonth(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateDatePart(Sender, AParams, 1, [](int, int AMonth, int) { return AMonth; });
}

void gmfnYear(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateDatePart(Sender, AParams, Is1904(Sender) ? 1904 : 1900, [](int AYear, int, int) { return AYear; });
}

void gmfnHour(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateTimePart(Sender, AParams, 3600, 24);
}

void gmfnMinute(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateTimePart(Sender, AParams, 60, 60);
}

void gmfnSecond(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateTimePart(Sender, AParams, 1, 60);
}

void gmfnDays(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double end = 0;
    double start = 0;
    // The end date is the first argument. Both sides are truncated before subtracting, so times of
    // day cannot change the count.
    if (DateValue(Sender, AParams, 0, end) && DateValue(Sender, AParams, 1, start))
        Sender->AddValue(TuiVariant(qint64(std::trunc(end)) - qint64(std::trunc(start))));
}

void gmfnDays360(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double start = 0;
    double end = 0;
    double method = 0;
    qint64 result = 0;
    // The method is a logical: TRUE, FALSE, a number, or a text spelling one.
    const bool readMethod = !TgmSpreadSheetFormulaResult::ParameterExists(AParams, 2) ||
                            gmArgumentToken(AParams, 2)->FirstChild() == nullptr
                                ? OptionalNumber(Sender, AParams, 2, 0, method)
                                : gmReadFlag(Sender, AParams, 2, method);
    if (!Days360Date(Sender, AParams, 0, start) || !Days360Date(Sender, AParams, 1, end) || !readMethod)
        return;
    // Before March 1900 the serials lie one below the calendar's day
    // numbers: serial 0, January 0, is 31 December 1899.
    if (!Is1904(Sender)) {
        if (start < 61)
            start += 1;
        if (end < 61)
            end += 1;
    }
    if (Days360(Sender, start, end, method != 0, result))
        Sender->AddValue(TuiVariant(result));
}

static void CalculateMonths(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, bool AEndOfMonth)
{
    // An empty cell is serial 0 or no months, as any number argument.
    double start = 0;
    double months = 0;
    if (!DateValue(Sender, AParams, 0, start, true) || !Number(Sender, AParams, 1, months, true))
        return;
    double date = 0;
    if (!Is1904(Sender) && std::trunc(start) == 0) {
        // Serial 0 is January 0, 1900: EDATE(0,1) is January 31 (serial 31),
        // EOMONTH(0,0) too. Serials before March 1900 lie one below the
        // calendar's day numbers.
        const long long total = 1900 * 12LL + static_cast<long long>(std::trunc(months));
        const int year = int(total / 12);
        const int month = int(total % 12) + 1;
        // The order of the tests matters: the month is measured and encoded only once its year is
        // known to lie from 1900 to 9999. Negative month counts end here as #NUM!.
        if (total < 1900 * 12LL || year > 9999 ||
            !uiTryEncodeDate(year, month, AEndOfMonth ? uiDaysInMonth(year, month) : 1, date)) {
            Sender->SetError(ecNUM);
            return;
        }
        // Day 0 of a month is the day before its first. EDATE(0,1) encodes 1 February 1900 as 33,
        // steps back to 32, and the next line lowers that to 31.
        if (!AEndOfMonth)
            date -= 1;
        PushDate(Sender, date < 61 ? date - 1 : date);
        return;
    }
    if (!AddMonths(std::trunc(start), std::trunc(months), date)) {
        Sender->SetError(ecNUM);
        return;
    }
    if (AEndOfMonth) {
        int year = 0;
        int month = 0;
        int day = 0;
        uiDecodeDate(date, year, month, day);
        // Works from the month already reached: 15 January 2024 plus one month is 15 February, and
        // 29 - 15 = 14 more days give the 29th.
        date += uiDaysInMonth(year, month) - day;
    }
    if (date < 0 || (Is1904(Sender) && date < gmSpreadSheetDate1904))
        Sender->SetError(ecNUM);
    else
        PushDate(Sender, date);
}

void gmfnEDate(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateMonths(Sender, AParams, false);
}

void gmfnEOMonth(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateMonths(Sender, AParams, true);
}

void gmfnIsoWeekNum(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double date = 0;
    if (DateValue(Sender, AParams, 0, date))
        Sender->AddValue(qint32(IsoWeekNumber(std::trunc(date))));
}

void gmfnNetworkDays(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateNetworkDays(Sender, AParams, false);
}

void gmfnNetworkDays_Intl(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateNetworkDays(Sender, AParams, true);
}

static double CurrentDateValue()
{
    // The clock is read once for both the date and the time, so a change of day between two
    // readings cannot pair one day with the other's time.
    const QDateTime now = QDateTime::currentDateTime();
    double date = 0;
    uiTryEncodeDate(now.date().year(), now.date().month(), now.date().day(), date);
    return date + now.time().msecsSinceStartOfDay() / 86400000.0;
}

void gmfnNow(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken*)
{
    PushDate(Sender, CurrentDateValue());
}

void gmfnToday(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken*)
{
    PushDate(Sender, std::floor(CurrentDateValue()));
}

void gmfnTime(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double hour = 0;
    double minute = 0;
    double second = 0;
    if (!Number(Sender, AParams, 0, hour) || !Number(Sender, AParams, 1, minute) || !Number(Sender, AParams, 2, second))
        return;
    // Each part is truncated to a whole number first: TIME(3.1,20.7,0.9) is
    // 3:20:00.
    const long double seconds = std::trunc(hour) * 60.0L * 60.0L + std::trunc(minute) * 60.0L + std::trunc(second);
    // The sum is tested, not the parts, so a negative part may be offset by another: TIME(1,-30,0)
    // is 0:30.
    if (seconds < 0) {
        Sender->SetError(ecNUM);
        return;
    }
    const long double days = seconds / 24 / 60 / 60;
    // Whole days are dropped, so 25 hours give 1:00.
    Sender->AddValue(double(days - std::floor(days)));
}

void gmfnTimeValue(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    if (Sender->ExtractDateTimeOnlyParameter(value, AParams, 0))
        Sender->AddValue(value.DoubleValue() - std::floor(value.DoubleValue()));
}

void gmfnWeekDay(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double serial = 0;
    double type = 1;
    if (!SerialNumber(Sender, AParams, false, serial) || !OptionalNumber(Sender, AParams, 1, 1, type))
        return;
    // The size test comes before the cast, which a huge type would overflow. Fractions are cut, so
    // type 2.9 works as 2.
    const int number = std::fabs(type) < 100 ? WeekdayNumber(WeekdayIndex(FromSerial(Sender, serial)), int(type)) : -1;
    if (number < 0)
        Sender->SetError(ecNUM);
    else
        Sender->AddValue(qint32(number));
}

void gmfnWeekNum(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double serial = 0;
    double type = 1;
    if (!SerialNumber(Sender, AParams, true, serial) || !OptionalNumber(Sender, AParams, 1, 1, type, true))
        return;
    // A type too large to cast becomes 0, which the check below refuses with #NUM!.
    const int t = std::fabs(type) < 100 ? int(type) : 0;
    const double date = std::trunc(FromSerial(Sender, serial));
    if (t == 21) {
        Sender->AddValue(qint32(IsoWeekNumber(date)));
        return;
    }
    if (t != 1 && t != 2 && !(t >= 11 && t <= 17)) {
        Sender->SetError(ecNUM);
        return;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    double january = 0;
    if (!Decode(Sender, date, year, month, day) || !uiTryEncodeDate(year, 1, 1, january)) {
        Sender->SetError(ecNUM);
        return;
    }
    // The first day of the week that holds 1 January, often a day in December; that week is number
    // 1. For 2021 and type 1, 1 January is a Friday, number 6, so the week starts on Sunday, 27
    // December. Sunday, 3 January is 7 days later and gives week 2.
    const double weekStart = january - WeekdayNumber(WeekdayIndex(january), t) + 1;
    Sender->AddValue(qint32(std::trunc((date - weekStart) / 7 + 1)));
}

void gmfnWorkDay(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateWorkDay(Sender, AParams, false);
}

void gmfnWorkDay_Intl(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateWorkDay(Sender, AParams, true);
}

void gmfnYearFrac(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double start = 0;
    double end = 0;
    double basis = 0;
    if (!DateValue(Sender, AParams, 0, start, true) || !DateValue(Sender, AParams, 1, end, true) ||
        !OptionalNumber(Sender, AParams, 2, 0, basis, true))
        return;
    start = std::trunc(start);
    end = std::trunc(end);
    basis = std::trunc(basis);
    if (basis < 0 || basis > 4) {
        Sender->SetError(ecNUM);
        return;
    }
    // The order of the two dates does not matter; the fraction is measured from the earlier one.
    if (end < start)
        std::swap(start, end);
    long double result = 0;
    if (basis == 0 || basis == 4) {
        qint64 days = 0;
        const bool european = basis == 4;
        if (!(european ? Days360(Sender, start, end, european, days) : YearFracUsDays(Sender, start, end, days)))
            return;
        result = days / 360.0L;
    } else if (basis == 2) {
        result = (end - start) / 360.0L;
    } else if (basis == 3) {
        result = (end - start) / 365.0L;
    } else {
        int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
        if (!Decode(Sender, start, y1, m1, d1) || !Decode(Sender, end, y2, m2, d2))
            return;
        // 1900 counts as a leap year here, as the 1900 date system has it.
        auto leap = [](int AYear) { return AYear == 1900 || uiIsLeapYear(AYear); };
        double yearLater = 0;
        long double divisor = 365;
        // Beyond one year the divisor is the average length of the calendar years touched. 1
        // January 2023 to 1 July 2024 is 547 days over (365 + 366) / 2 = 365.5. If a year after
        // the start lies past the calendar, the end cannot be later than that, and the other
        // branch applies.
        if (AddMonths(start, 12, yearLater) && end > yearLater) {
            long double days = 0;
            for (int year = y1; year <= y2; ++year)
                days += leap(year) ? 366 : 365;
            divisor = days / (y2 - y1 + 1);
        } else {
            // Tells whether 29 February of AYear lies between the dates, both included.
            auto spansLeapDay = [&](int AYear) {
                double march = 0;
                double february = 0;
                uiTryEncodeDate(AYear, 3, 1, march);
                uiTryEncodeDate(AYear, 2, 28, february);
                return leap(AYear) && start < march && end > february;
            };
            // Within one year's span, two leap years mean the same year, which counts 366 days
            // even when the leap day lies outside the dates: 1 June to 1 July 2024 is 30 / 366.
            // Otherwise the leap day itself must be covered.
            if ((leap(y1) && leap(y2)) || spansLeapDay(y1) || spansLeapDay(y2))
                divisor = 366;
        }
        result = (end - start) / divisor;
    }
    Sender->AddValue(double(result));
}
