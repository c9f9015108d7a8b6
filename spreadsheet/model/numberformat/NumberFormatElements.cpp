// Rendering of the single elements of a number-format section.

#include "spreadsheet/model/numberformat/NumberFormatElements.h"

#include "platform/LocaleFormatSettings.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/numberformat/NumberFormatDecimal.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/base/ValueUtils.h"

#include <charconv>
#include <cmath>

namespace
{

// 1899-12-30, day 0 of the serial numbering, counted from 1970-01-01.
constexpr qint64 SerialEpochDays = -25569;

// Year, month and day of a count of days since 1970-01-01 (proleptic
// Gregorian calendar).
void CivilFromDays(qint64 ADays, int& AYear, int& AMonth, int& ADay)
{
    // Moves day 0 from 1970-01-01 to 0000-03-01. With years that start in March the leap day is
    // the last day of a year, so the month arithmetic below needs no leap-year case.
    ADays += 719468;
    // An era is 400 years, or 146097 days. Integer division truncates toward zero, so negative
    // counts are lowered by 146096 first to round down; dayOfEra then stays within 0 to 146096.
    const qint64 era = (ADays >= 0 ? ADays : ADays - 146096) / 146097;
    const qint64 dayOfEra = ADays - era * 146097;
    // Takes out the leap days passed so far before dividing by 365: one per 1460 days, less one
    // per century, and a last correction for the final day of the era.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counts months from March as 0, using the fact that each run of five months from March has
    // 153 days. Day 304 of such a year gives (5 * 304 + 2) / 153 = 9, which is December.
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    ADay = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    AMonth = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February end a March-based year but belong to the next calendar year. For -25569
    // days the steps give era 4, year 299 of the era, month 12 and day 30: 1899-12-30.
    AYear = int(yearOfEra + era * 400 + (AMonth <= 2 ? 1 : 0));
}

// Follows the true calendar, where serial 61 is 1900-03-01 and serial 60 is 1900-02-28. The day
// and month elements correct for the 1900 numbering themselves.
void SerialDayToDate(qint64 ASerialDay, int& AYear, int& AMonth, int& ADay)
{
    CivilFromDays(ASerialDay + SerialEpochDays, AYear, AMonth, ADay);
}

} // namespace

// Splits a serial once so that the elements of a section can share the parts. Value keeps the
// number as passed in, for the elapsed-time elements; the calendar fields come from the converted
// DateValue. For a value out of range the fields after IsValid are left as they were.
void TgmNumberFormatDateTimeParts::Decode(double AValue, bool AIs1904)
{
    Value = AValue;
    Is1900 = !AIs1904;
    DateValue = gmSpreadSheetSerialToDateTime(AIs1904 ? dts1904 : dts1900, AValue);
    // NaN fails both comparisons and so counts as invalid too.
    IsValid = DateValue >= 0 && DateValue < gmNumberFormatMaxDateValue;
    if (!IsValid)
        return;
    // Rounds to whole milliseconds before anything is split, so a carry reaches all parts: a time
    // less than half a millisecond before midnight becomes 0:00 of the next day rather than
    // 23:59:60.
    const qint64 msecs = qint64(std::nearbyint(DateValue * double(gmNumberFormatMSecsPerDay)));
    const qint64 days = msecs / gmNumberFormatMSecsPerDay;
    qint64 time = msecs % gmNumberFormatMSecsPerDay;
    Days = int(days);
    SerialDayToDate(days, Year, Month, Day);
    // 0 stands for Sunday: day 1 is 1899-12-31, a Sunday. Adding 7 before the second remainder
    // turns the -1 of day 0 into 6, Saturday.
    DayOfWeek = int(((days - 1) % 7 + 7) % 7);
    Hour = int(time / 3600000);
    time %= 3600000;
    Minute = int(time / 60000);
    time %= 60000;
    Second = int(time / 1000);
    Millisecond = int(time % 1000);
}

// Runs the element's own Format with a default-constructed value but the same settings and
// date-time parts. Elements that read only the parts therefore give the same text as for the real
// value.
void TgmNumberFormatElement::FormatEmpty(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const
{
    const TgmNumberFormatValue blank;
    Format(TgmNumberFormatContext{blank, AContext.Settings, AContext.DateTime}, AResult);
}

void gmNumberFormatRenderGeneral(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                                 TgmNumberFormatResult& AResult)
{
    switch (AValue.Kind) {
    case cdtBlank:
        break;
    case cdtBoolean:
        // Booleans and error codes travel in Number, so any non-zero value is TRUE.
        AResult.Append(AValue.Number != 0 ? u"TRUE" : u"FALSE");
        break;
    case cdtError:
        // The range is checked before the cast; a number outside the known error codes appends
        // nothing.
        if (AValue.Number >= int(ecNull) && AValue.Number <= int(ecNA))
            AResult.Append(gmSpreadSheetErrorCodeToString(TgmSpreadSheetFormulaErrorCode(int(AValue.Number))));
        break;
    case cdtCurrency:
    case cdtFloat:
    case cdtDateTime:
    case cdtInteger: {
        // Writes straight into the result's buffer without a temporary string. A date-time value
        // has no special form here and shows its serial number.
        gmNumberFormatFloatToText(ASettings.Data, AValue.Number, AResult.Buffer());
        break;
    }
    case cdtString:
        // Shown as it stands: a leading apostrophe is a marker only where text
        // is typed, and the editor takes it off there; a formula's text result
        // that begins with one shows it.
        AResult.Append(AValue.Text);
        break;
    default:
        throw EgmSpreadSheetNumberFormatError(uiFormat(sgmErrorInternal, {QStringLiteral("cannot format variant")}));
    }
}

void TgmNumberFormatElementGeneral::Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const
{
    gmNumberFormatRenderGeneral(AContext.Value, AContext.Settings, AResult);
}

void TgmNumberFormatElementTextContent::Format(const TgmNumberFormatContext& AContext,
                                               TgmNumberFormatResult& AResult) const
{
    gmNumberFormatRenderGeneral(AContext.Value, AContext.Settings, AResult);
    // Marks the result as text whatever kind of value was rendered, a number included.
    AResult.IsText = bTrue;
}

// Parses the condition once, so that Matches only has to compare. Without a known operator
// followed by a complete number, the operator and operand keep their initial values.
TgmNumberFormatElementExprCondition::TgmNumberFormatElementExprCondition(QString AExpression)
    : FExpression(std::move(AExpression))
{
    // The two-character operators must come before "<" and ">". Otherwise "<=5" would match "<"
    // and leave "=5", which is not a number.
    static const struct
    {
        QStringView Text;
        TgmNumberFormatConditionOperator Operator;
    } operators[] = {{u"<=", ncoLE}, {u">=", ncoGE}, {u"<>", ncoNE}, {u"<", ncoLT}, {u">", ncoGT}, {u"=", ncoEQ}};
    // Views the member, since the parameter has been moved from by now.
    const QStringView expression = QStringView(FExpression).trimmed();
    for (const auto& op : operators) {
        if (!expression.startsWith(op.Text))
            continue;
        const QByteArray operand = expression.mid(op.Text.size()).trimmed().toLatin1();
        double value = 0;
        const auto [end, ec] = std::from_chars(operand.constData(), operand.constData() + operand.size(), value);
        // The number must use up the whole operand, so ">=5" is accepted and ">=5x" is not.
        // from_chars ignores the locale and expects a point as decimal separator.
        if (!operand.isEmpty() && ec == std::errc() && end == operand.constData() + operand.size()) {
            FOperator = op.Operator;
            FOperand = value;
        }
        break;
    }
}

void TgmNumberFormatElementExprCondition::Format(const TgmNumberFormatContext&, TgmNumberFormatResult& AResult) const
{
    // A comparison only helps to choose a section and shows nothing. Any other bracket text is
    // written back with its brackets.
    if (IsComparison())
        return;
    AResult.Append(u'[');
    AResult.Append(FExpression);
    AResult.Append(u']');
    AResult.IsText = bTrue;
}

// Compares exactly, with no tolerance. Without an operator nothing matches.
bool TgmNumberFormatElementExprCondition::Matches(double AValue) const
{
    switch (FOperator) {
    case ncoLT: return AValue < FOperand;
    case ncoLE: return AValue <= FOperand;
    case ncoEQ: return AValue == FOperand;
    case ncoNE: return AValue != FOperand;
    case ncoGE: return AValue >= FOperand;
    case ncoGT: return AValue > FOperand;
    case ncoNone: break;
    }
    return false;
}

// AMinDigits is a minimum: 5 with 2 gives "05", while 12 with 1 is still written in full.
void TgmNumberFormatElementDateBase::AppendNumber(TgmNumberFormatResult& AResult, int ANumber, int AMinDigits) const
{
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, ANumber);
    for (int i = int(end - buffer); i < AMinDigits; ++i)
        AResult.Append(u'0');
    for (const char* p = buffer; p < end; ++p)
        AResult.Append(QChar(char16_t(*p)));
}

// Callers must return at once on false, because DateTime may then be null and they dereference it
// next.
bool TgmNumberFormatElementDateBase::CheckDate(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult)
{
    if (AContext.DateTime && AContext.DateTime->IsValid)
        return true;
    AResult.Append(u'#');
    AResult.IsError = true;
    return false;
}

// One or two letters give the day number, three the short weekday name, and more the long one.
void TgmNumberFormatElementDay::Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const
{
    if (!CheckDate(AContext, AResult))
        return;
    const TgmNumberFormatDateTimeParts& parts = *AContext.DateTime;
    if (FCount >= 3) {
        const auto& names = FCount == 3 ? AContext.Data().ShortDayNames : AContext.Data().LongDayNames;
        AResult.Append(names[parts.DayOfWeek]);
        return;
    }
    int day = parts.Day;
    if (parts.Is1900 && parts.Days < 61) {
        // The 1900 numbering counts a 29 February 1900 (serial 60), so the
        // serials before it lie one day later than the calendar says.
        if (parts.DateValue < 1) {
            // Day 0 of the 1900 numbering has no calendar day, so zeros are written, as many as
            // the code has letters.
            AResult.AppendRepeated(u'0', FCount);
            return;
        }
        if (parts.Days == 60) {
            AResult.Append(u"29");
            return;
        }
        int year = 0, month = 0;
        // Serial 59 is looked up as 60 and gives 28 February; serial 1 is looked up as 2 and gives
        // 1 January 1900.
        SerialDayToDate(qMax(parts.Days + 1, 2), year, month, day);
    }
    AppendNumber(AResult, day, FCount);
}

void TgmNumberFormatElementDayOfWeek::Format(const TgmNumberFormatContext& AContext,
                                             TgmNumberFormatResult& AResult) const
{
    if (!CheckDate(AContext, AResult))
        return;
    const auto& names = FCount <= 3 ? AContext.Data().ShortDayNames : AContext.Data().LongDayNames;
    AResult.Append(names[AContext.DateTime->DayOfWeek]);
}

void TgmNumberFormatElementMonth::Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const
{
    if (!CheckDate(AContext, AResult))
        return;
    const TgmNumberFormatDateTimeParts& parts = *AContext.DateTime;
    int month = parts.Month;
    if (parts.Is1900 && parts.Days < 61) {
        int year = 0, day = 0;
        // Serial 32 is looked up as 33 and gives February. Serial 60 steps back instead, because
        // one day later would already be March.
        SerialDayToDate(qMax(parts.Days < 60 ? parts.Days + 1 : parts.Days - 1, 2), year, month, day);
    }
    const TuiFormatSettings& data = AContext.Data();
    switch (FCount) {
    case 1:
    case 2:
        AppendNumber(AResult, month, FCount);
        break;
    case 3:
        AResult.Append(data.ShortMonthNames[month - 1]);
        break;
    case 5:
        // Five letters show only the first letter of the long name; four, or more than five, fall
        // to the full name below.
        AResult.Append(QStringView(data.LongMonthNames[month - 1]).left(1));
        break;
    default:
        AResult.Append(data.LongMonthNames[month - 1]);
        break;
    }
}

void TgmNumberFormatElementYear::Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const
{
    if (!CheckDate(AContext, AResult))
        return;
    const TgmNumberFormatDateTimeParts& parts = *AContext.DateTime;
    int year = parts.Year;
    // The calendar puts days 0 and 1 in 1899, but they are shown as 1900.
    if (parts.Days <= 2)
        year = 1900;
    // The offset is added before the century is cut off, so the two-digit form shows the shifted
    // year as well.
    year += YearOffset();
    if (FCount <= 2)
        AppendNumber(AResult, year % 100, 2);
    else
        AppendNumber(AResult, year, 4);
}

void TgmNumberFormatElementAmPm::Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const
{
    // Without date-time parts the marker is AM. Hour 12 counts as PM and hour 0 as AM.
    const bool am = !AContext.DateTime || AContext.DateTime->Hour < 12;
    if (FCount >= 2) {
        AResult.Append(am ? u"AM" : u"PM");
        return;
    }
    if (am)
        AResult.Append(FIsAMLower ? u'a' : u'A');
    else
        AResult.Append(FIsPMLower ? u'p' : u'P');
}

// The derived elements supply the number through GetTimeValue; padding to FCount digits is done
// here for all of them.
void TgmNumberFormatElementTimeBase::Format(const TgmNumberFormatContext& AContext,
                                            TgmNumberFormatResult& AResult) const
{
    if (!AContext.DateTime)
        return;
    const qint64 value = GetTimeValue(*AContext.DateTime);
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    for (int i = int(end - buffer); i < FCount; ++i)
        AResult.Append(u'0');
    for (const char* p = buffer; p < end; ++p)
        AResult.Append(QChar(char16_t(*p)));
}

qint64 TgmNumberFormatElementHours::GetTimeValue(const TgmNumberFormatDateTimeParts& AParts) const
{
    // Uses the undivided value, so whole days count: 1.5 gives 36 hours. Rounding to six decimals
    // first keeps a product such as 6.9999999999 from being cut to 6.
    if (FElapsed)
        return qint64(std::trunc(std::round(AParts.Value * 24 * 1e6) / 1e6));
    if (FIs12HourTime) {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour = AParts.Hour % 12;
        return hour == 0 ? 12 : hour;
    }
    return AParts.Hour;
}

qint64 TgmNumberFormatElementMinutes::GetTimeValue(const TgmNumberFormatDateTimeParts& AParts) const
{
    // Counts minutes over the whole value and drops the part minute: 0.0625 gives 90.
    if (FElapsed)
        return qint64(std::trunc(AParts.Value * 24 * 60));
    return AParts.Minute;
}

qint64 TgmNumberFormatElementSeconds::GetTimeValue(const TgmNumberFormatDateTimeParts& AParts) const
{
    if (FElapsed) {
        const long double seconds = static_cast<long double>(AParts.Value) * 24 * 60 * 60;
        const long double whole = std::trunc(seconds);
        // A product less than 1e-9 below the next whole second counts as that second, so
        // 59.9999999995 gives 60 and not 59.
        return qint64(whole + 1 - seconds < 1e-9L ? whole + 1 : whole);
    }
    return AParts.Second;
}

qint64 TgmNumberFormatElementMilliseconds::GetTimeValue(const TgmNumberFormatDateTimeParts& AParts) const
{
    // Digits are cut, not rounded: 987 gives 9, 98 or 987. The base class then pads with zeros, so
    // 5 milliseconds show as "005" with three digits.
    switch (FCount) {
    case 1: return AParts.Millisecond / 100;
    case 2: return AParts.Millisecond / 10;
    default: return AParts.Millisecond;
    }
}

void TgmNumberFormatElementMilliseconds::Format(const TgmNumberFormatContext& AContext,
                                                TgmNumberFormatResult& AResult) const
{
    // The separator belongs to this element and comes from the settings, so ".5" or ",5" depends
    // on them.
    AResult.Append(AContext.Data().DecimalSeparator);
    TgmNumberFormatElementTimeBase::Format(AContext, AResult);
}
