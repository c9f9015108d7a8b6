#include "spreadsheet/formats/xml/XmlDateTime.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/xml/XmlHelper.h"

#include <QDate>

#include <cmath>
#include <exception>

GM_RESOURCESTRING(sgmXMLUnexpectedToken, "Unexpected token was founded (\"%s\" in \"%s\")",
                  "Обнаружена неожиданная лексема (\"%s\" в \"%s\")");

namespace {

constexpr qint64 kMSecsPerDay = 86400000;
const qint64 kJulianDayOfZero = QDate(1899, 12, 30).toJulianDay();
// 0001-01-01 and 10000-01-01 as date-time values.
constexpr double kFirstDay = -693593;
constexpr double kDayAfterLast = 2958466;

// A cursor over the text: digit runs and the characters that stop them.
class TDateCursor
{
public:
    explicit TDateCursor(QStringView text) : FText(text) {}

    // The digits from the cursor (0 for none); moves past the stop character.
    // Only the first `keep` digits are read into the value (and counted).
    quint32 DigitRun(int* digitCount = nullptr, int keep = 10)
    {
        quint64 v = 0;
        int n = 0;
        while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9') {
            if (n < keep) {
                v = v * 10 + quint64(FText[FPos].unicode() - u'0');
                ++n;
            }
            ++FPos;
        }
        if (digitCount)
            *digitCount = n;
        FHasStop = FPos < FText.size();
        FStop = FHasStop ? FText[FPos] : QChar();
        if (FHasStop)
            ++FPos;
        return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : quint32(v);
    }
    // A digit run as a field: values too large for one stay out of range
    // instead of wrapping round into a plausible field.
    quint16 Field() { return quint16(qMin<quint32>(DigitRun(), 0xFFFF)); }
    bool StopIs(char16_t c) const { return FHasStop && FStop == c; }
    bool HasStop() const { return FHasStop; }
    [[noreturn]] void Fail() const
    {
        throw EgmXMLUnexpectedToken(FHasStop ? QString(FStop) : QStringLiteral("#0"), FText.toString());
    }
    void Expect(char16_t c) const
    {
        if (!StopIs(c))
            Fail();
    }

private:
    QStringView FText;
    qsizetype FPos = 0;
    QChar FStop;
    bool FHasStop = false;
};

} // namespace

EgmXMLUnexpectedToken::EgmXMLUnexpectedToken(const QString& token, const QString& stringForParsing)
    : EgmException(uiFormat(sgmXMLUnexpectedToken, {token, stringForParsing}))
{
}

double gmXMLEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const QDate date(year, month, day);
    if (year < 1 || year > 9999 || !date.isValid() || hour > 23 || minute > 59 || second > 59 || msec > 999
        || hour < 0 || minute < 0 || second < 0 || msec < 0)
        throw EgmXMLConvertError(sgmXMLInvalidDate.Text());
    const double days = double(date.toJulianDay() - kJulianDayOfZero);
    const double time = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(kMSecsPerDay);
    // Before day 0 the time of day counts away from zero, as the run time does.
    return days < 0 ? days - time : days + time;
}

void TgmXMLDateTime::Assign(double value, bool isUTC)
{
    Clear();
    // Years 1 to 9999 only: other values have no ISO text here, and their
    // milliseconds would not fit the integer taken from them.
    if (!(value > kFirstDay - 1 && value < kDayAfterLast))
        throw EgmXMLConvertError(sgmXMLInvalidDate.Text());
    const qint64 total = qint64(std::nearbyint(value * double(kMSecsPerDay)));
    const qint64 days = total / kMSecsPerDay;
    const qint64 time = (total < 0 ? -total : total) % kMSecsPerDay;
    const QDate date = QDate::fromJulianDay(kJulianDayOfZero + days);
    Year = quint16(date.year());
    Month = quint16(date.month());
    Day = quint16(date.day());
    Hour = quint16(time / 3600000);
    Minute = quint16(time / 60000 % 60);
    Second = quint16(time / 1000 % 60);
    Millisecond = quint16(time % 1000);
    IsUTC = isUTC;
}

void TgmXMLDateTime::Parse(QStringView text, TgmXMLDateTimeSyntax syntax)
{
    const bool worksheet = syntax == TgmXMLDateTimeSyntax::Worksheet;
    Clear();
    TDateCursor c(text);
    Year = c.Field();
    c.Expect(u'-');
    Month = c.Field();
    c.Expect(u'-');
    Day = c.Field();
    if (c.StopIs(u'T') || (worksheet && (c.StopIs(u't') || c.StopIs(u' ')))) {
        // Strict text has every field; worksheet text may end after the hour
        // or the minute, but not before the hour's digits.
        const auto timeField = [&] {
            int digits = 0;
            const quint32 v = c.DigitRun(&digits);
            if (worksheet && digits == 0)
                c.Fail();
            return quint16(qMin<quint32>(v, 0xFFFF));
        };
        Hour = timeField();
        if (!worksheet || c.StopIs(u':')) {
            c.Expect(u':');
            Minute = timeField();
            if (!worksheet || c.StopIs(u':')) {
                c.Expect(u':');
                Second = timeField();
                if (c.StopIs(u'.') || (worksheet && c.StopIs(u','))) {
                    // Nine digits of the fraction are plenty for milliseconds.
                    int digits = 0;
                    const quint32 fraction = c.DigitRun(&digits, 9);
                    const double ms = double(fraction) * 1000.0 / std::pow(10.0, digits);
                    // Half to even in the default rounding mode; a fraction that rounds
                    // up to a whole second keeps 999 rather than failing later.
                    Millisecond = quint16(qMin(999.0, std::nearbyint(ms)));
                }
            }
        }
        if (worksheet && Hour == 24 && Minute == 0 && Second == 0 && Millisecond == 0) {
            const QDate next = QDate(Year, Month, Day).addDays(1);
            if (next.isValid()) {
                Year = quint16(next.year());
                Month = quint16(next.month());
                Day = quint16(next.day());
                Hour = 0;
            }
        }
    }
    if (c.StopIs(u'+') || c.StopIs(u'-')) {
        const int sign = c.StopIs(u'+') ? 1 : -1;
        int hourDigits = 0;
        const quint32 zoneHours = c.DigitRun(&hourDigits);
        quint32 zoneMinutes = 0;
        if (c.StopIs(u':'))
            zoneMinutes = c.DigitRun();
        if (c.HasStop())
            c.Fail();
        if (worksheet) {
            // "+hh", "+hh:mm" or "+hhmm", dropped: the clock time stands.
            if (hourDigits != 2 && hourDigits != 4)
                c.Fail();
            return;
        }
        const double local = ToDateTime();
        Assign(local - sign * (double(zoneHours) * 60 + zoneMinutes) / 1440.0, true);
        return;
    }
    if (c.StopIs(u'Z')) {
        IsUTC = !worksheet;
        c.DigitRun();
    }
    if (c.HasStop())
        c.Fail();
}

bool gmXMLTryDecodeDateTime(QByteArrayView AText, double& AValue, TgmXMLDateTimeSyntax ASyntax)
{
    try {
        TgmXMLDateTime value;
        value.Parse(QString::fromUtf8(AText.trimmed()), ASyntax);
        const double result = value.ToDateTime();
        if (!std::isfinite(result))
            return false;
        AValue = result;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

double TgmXMLDateTime::ToDateTime() const
{
    return gmXMLEncodeDateTime(Year, Month, Day, Hour, Minute, Second, Millisecond);
}

QString TgmXMLDateTime::ToString() const
{
    QString s = QString::asprintf("%04u-%02u-%02uT%02u:%02u:%02u.%03u", unsigned(Year), unsigned(Month),
                                  unsigned(Day), unsigned(Hour), unsigned(Minute), unsigned(Second),
                                  unsigned(Millisecond));
    if (IsUTC)
        s += u'Z';
    return s;
}
