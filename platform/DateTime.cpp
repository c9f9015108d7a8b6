/*
 * Converts between date-time values, calendar fields and text. A value counts days from 30
 * December 1899, with the time of day as its fraction. For output, SplitValue rounds to
 * milliseconds, uiDecodeDateTime makes the fields and uiFormatDateTime walks a pattern over them.
 * For input, a TScanner moves along the text while ScanDateWith and ScanTime read from it, each
 * putting the position back on failure so that another reading can be tried. The public readers
 * accept a text only when it is used up to its end.
 */
#include "platform/DateTime.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace {

constexpr qint64 MSecsPerDay = 86400000;

// The Julian day of day 0. Adding a day number to it gives a date QDate understands, so day 1 is
// 31 December 1899.
qint64 BaseJulianDay()
{
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    return base;
}

// Splits a value into whole days and milliseconds of the day, rounding to
// the millisecond the way the run-time does (23:59:59.9999 is the next day).
bool SplitValue(double value, qint64& days, qint64& msOfDay)
{
    // The limits have a day of slack; uiDecodeDateTime later checks the year exactly.
    if (!std::isfinite(value) || value < uiMinDateTime - 1 || value > uiMaxDateTime + 1)
        return false;
    // Truncation goes towards zero and the fraction counts forward from midnight even in negative
    // values: -1.25 is day -1 at 06:00, not day -2 at 18:00.
    days = qint64(std::trunc(value));
    msOfDay = qint64(std::llround(std::fabs(value - double(days)) * double(MSecsPerDay)));
    // Rounding can fill up the day: 1.9999999999 gives 86,400,000 ms, which becomes day 2 at 0 ms.
    if (msOfDay >= MSecsPerDay) {
        msOfDay -= MSecsPerDay;
        days += value < 0 ? -1 : 1;
    }
    return true;
}

// The month must be 1 to 12, as it indexes the name arrays. A missing genitive falls back to the
// plain name, and a missing plain name to the English one of the C locale.
QString MonthName(const TuiFormatSettings& s, int month, bool longName, bool withDay)
{
    if (longName && withDay && !s.LongMonthGenitiveNames[month - 1].isEmpty())
        return s.LongMonthGenitiveNames[month - 1];
    const QString& name = longName ? s.LongMonthNames[month - 1] : s.ShortMonthNames[month - 1];
    if (!name.isEmpty())
        return name;
    return QLocale::c().monthName(month, longName ? QLocale::LongFormat : QLocale::ShortFormat);
}

// Days run from 1 (Sunday) to 7 (Saturday), as uiDayOfWeek numbers them. Empty settings fall back
// to the C locale, where Sunday 1 becomes 7 and Monday 2 becomes 1.
QString DayName(const TuiFormatSettings& s, int dayOfWeek, bool longName)
{
    const QString& name = longName ? s.LongDayNames[dayOfWeek - 1] : s.ShortDayNames[dayOfWeek - 1];
    if (!name.isEmpty())
        return name;
    // QLocale counts from Monday (1) to Sunday (7).
    const int qtDay = dayOfWeek == 1 ? 7 : dayOfWeek - 1;
    return QLocale::c().dayName(qtDay, longName ? QLocale::LongFormat : QLocale::ShortFormat);
}

// The width is a minimum: 7 at width 2 gives "07", while 12 at width 1 stays "12".
QString Padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}

} // namespace

bool uiIsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Answers 0 for a month outside 1 to 12, so no day number can pass a comparison with it.
int uiDaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && uiIsLeapYear(year) ? 29 : days[month - 1];
}

// Gives a whole number of days, for example 2 for 1 January 1900. On false, value keeps what it
// held.
bool uiTryEncodeDate(int year, int month, int day, double& value)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > uiDaysInMonth(year, month))
        return false;
    value = double(QDate(year, month, day).toJulianDay() - BaseJulianDay());
    return true;
}

// Gives a fraction of a day below 1: 12:00 is 43,200,000 / 86,400,000 = 0.5. Hour 24 and second 60
// are refused.
bool uiTryEncodeTime(int hour, int minute, int second, int msec, double& value)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    value = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(MSecsPerDay);
    return true;
}

double uiCombineDateTime(double date, double time)
{
    return date < 0 ? date - time : date + time;
}

// The outputs are written after both checks, so a false answer leaves the caller's variables as
// they were.
bool uiDecodeDateTime(double value, int& year, int& month, int& day, int& hour, int& minute, int& second, int& msec)
{
    qint64 days = 0;
    qint64 ms = 0;
    if (!SplitValue(value, days, ms))
        return false;
    const QDate date = QDate::fromJulianDay(BaseJulianDay() + days);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return false;
    year = date.year();
    month = date.month();
    day = date.day();
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
    return true;
}

// The date follows the rounded value, so a time within half a millisecond of midnight can give the
// next day.
bool uiDecodeDate(double value, int& year, int& month, int& day)
{
    int h, n, s, z;
    return uiDecodeDateTime(value, year, month, day, h, n, s, z);
}

// From 1 (Sunday) to 7 (Saturday). Day 0 gives 6 + 1 = 7; the second +7 and %7 keep negative days
// in range, so day -8 gives -2, then 5, and answers 6, Friday. A value that cannot be split
// answers 1.
int uiDayOfWeek(double value)
{
    qint64 days = 0;
    qint64 ms = 0;
    if (!SplitValue(value, days, ms))
        return 1;
    // 30 December 1899 was a Saturday.
    return int(((days + 6) % 7 + 7) % 7) + 1;
}

// Reads the pattern in runs of one repeated character; the run length picks the form and i moves
// on by run. Characters without a meaning are copied. A value that cannot be decoded gives an
// empty string.
QString uiFormatDateTime(const QString& pattern, double value, const TuiFormatSettings& settings)
{
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, msec = 0;
    if (!uiDecodeDateTime(value, year, month, day, hour, minute, second, msec))
        return QString();
    // A pattern showing AM/PM makes "h" and "H" count 12 hours.
    const bool twelveHours = pattern.contains(u't');
    // Languages that decline month names use the genitive next to a day
    // ("5 января"), as Windows does when the pattern holds "d" or "dd".
    bool withDay = false;
    // A separate pass, because the month can stand before the day, as in "MMMM d". Three or more
    // d's are a weekday name and do not count as a day.
    for (qsizetype i = 0; i < pattern.size();) {
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == pattern[i])
            ++run;
        withDay = withDay || (pattern[i] == u'd' && run <= 2);
        i += run;
    }
    QString s;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern[i];
        qsizetype run = 1;
        while (i + run < n && pattern[i + run] == c)
            ++run;
        switch (c.unicode()) {
        case u'd':
            if (run == 1 || run == 2)
                s += Padded(day, int(run));
            else
                s += DayName(settings, uiDayOfWeek(value), run >= 4);
            break;
        case u'M':
            if (run == 1 || run == 2)
                s += Padded(month, int(run));
            else
                s += MonthName(settings, month, run >= 4, withDay);
            break;
        case u'y':
            // Year 2005 gives "5" for y, "05" for yy, and "2005" from three y's on.
            s += run <= 2 ? Padded(year % 100, int(run)) : Padded(year, 4);
            break;
        case u'h':
        case u'H': {
            int h = hour;
            // A lower-case h counts 12 hours even without a marker; H does so only with one. Hours
            // 0 and 12 both show as 12, and 13 as 1.
            if (c == u'h' || twelveHours) {
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            s += Padded(h, run >= 2 ? 2 : 1);
            break;
        }
        case u'm':
            s += Padded(minute, run >= 2 ? 2 : 1);
            break;
        case u's':
            s += Padded(second, run >= 2 ? 2 : 1);
            break;
        case u'z':
            // 7 ms gives "7" for z or zz and "007" from zzz on.
            s += run >= 3 ? Padded(msec, 3) : QString::number(msec);
            break;
        case u't': {
            const QString& marker = hour < 12 ? settings.TimeAMString : settings.TimePMString;
            // A single t shows just the first character of the marker.
            s += run >= 2 ? marker : marker.left(1);
            break;
        }
        case u'/':
            s += QString(run, settings.DateSeparator);
            break;
        case u':':
            s += QString(run, settings.TimeSeparator);
            break;
        case u'\'':
        case u'"': {
            // A quoted literal; two quotes in a row stand for one.
            if (run >= 2) {
                // Each pair writes one quote. In a run of three, run is cut to 2 so that the third
                // quote is met on the next turn and opens a literal.
                s += QString(run / 2, c);
                run = run & ~qsizetype(1);
                break;
            }
            // The literal ends at the same kind of quote, so the other kind can stand inside it;
            // without a closing quote it runs to the end of the pattern. The new run covers the
            // quotes as well: 'at' advances by 4.
            qsizetype j = i + 1;
            while (j < n && pattern[j] != c)
                s += pattern[j++];
            run = j - i + (j < n ? 1 : 0);
            break;
        }
        default:
            s += pattern.mid(i, run);
            break;
        }
        i += run;
    }
    return s;
}

QString uiDateToStr(double value, const TuiFormatSettings& settings)
{
    return uiFormatDateTime(settings.ShortDateFormat, value, settings);
}

QString uiTimeToStr(double value, const TuiFormatSettings& settings)
{
    return uiFormatDateTime(settings.LongTimeFormat, value, settings);
}

// Day 0 with a time is shown as a time alone, and midnight as a date alone, so 0 itself shows as a
// date. The test uses rounded milliseconds, so a fraction that rounds to 0 ms adds no time.
QString uiDateTimeToStr(double value, const TuiFormatSettings& settings)
{
    qint64 days = 0;
    qint64 ms = 0;
    if (!SplitValue(value, days, ms))
        return QString();
    if (days == 0 && ms != 0)
        return uiTimeToStr(value, settings);
    QString s = uiDateToStr(value, settings);
    if (ms != 0) {
        s += u' ';
        s += uiTimeToStr(value, settings);
    }
    return s;
}

// Reading

namespace {

enum TDateOrder { doMDY, doDMY, doYMD };

// The first D, M or Y in either case decides: "dd.MM.yyyy" is doDMY. A format with none of them
// counts as doMDY.
TDateOrder DateOrder(const QString& shortDateFormat)
{
    for (QChar c : shortDateFormat) {
        const QChar u = c.toUpper();
        if (u == u'D')
            return doDMY;
        if (u == u'Y')
            return doYMD;
        if (u == u'M')
            return doMDY;
    }
    return doMDY;
}

// A reading position over a text it refers to but does not own, so the text must outlive it. The
// readers skip blanks first and may leave Pos moved when they fail; the scan functions therefore
// remember their start and restore it.
struct TScanner
{
    const QString& Text;
    qsizetype Pos = 0;

    bool AtEnd() const { return Pos >= Text.size(); }
    void SkipBlanks()
    {
        while (Pos < Text.size() && Text[Pos].unicode() <= u' ')
            ++Pos;
    }
    // Reads up to 9 digits; the count goes to length.
    bool Number(int& value, int& length)
    {
        SkipBlanks();
        value = 0;
        length = 0;
        while (Pos < Text.size() && Text[Pos] >= u'0' && Text[Pos] <= u'9') {
            // Nine digits, at most 999,999,999, fit an int; a tenth makes the number fail instead
            // of overflowing.
            if (length == 9)
                return false;
            value = value * 10 + (Text[Pos].unicode() - u'0');
            ++length;
            ++Pos;
        }
        return length > 0;
    }
    bool Char(QChar c)
    {
        SkipBlanks();
        if (Pos < Text.size() && Text[Pos] == c) {
            ++Pos;
            return true;
        }
        return false;
    }
    bool Word(const QString& word)
    {
        SkipBlanks();
        // An empty word must not match, or a language without AM/PM markers would find one in
        // every time.
        if (word.isEmpty() || Text.size() - Pos < word.size())
            return false;
        if (QStringView(Text).mid(Pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        Pos += word.size();
        return true;
    }
};

// Years written with more than two digits stay as they are, so "0024" is year 24. Others land in
// the hundred years starting at the current year minus the window: in 2030 with window 50 the base
// is 1980, so 85 becomes 1985, while 45 becomes 1945 and then 2045. Window 0 uses the current
// century.
int ExpandYear(int year, int length, const TuiFormatSettings& settings)
{
    if (year > 99 || length > 2)
        return year;
    const int currentYear = QDate::currentDate().year();
    const int window = settings.TwoDigitYearCenturyWindow;
    const int centuryBase = currentYear - window;
    year += centuryBase / 100 * 100;
    if (window > 0 && year < centuryBase)
        year += 100;
    return year;
}

// Reads two or three numbers joined by dateSeparator, in the order of the short date format. On
// failure the position returns to the start, which lets uiTryStrToDateTime try the same text as a
// time.
bool ScanDateWith(TScanner& sc, double& value, const TuiFormatSettings& settings, QChar dateSeparator)
{
    const qsizetype start = sc.Pos;
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    auto fail = [&] {
        sc.Pos = start;
        return false;
    };
    if (!sc.Number(n1, l1) || !sc.Char(dateSeparator) || !sc.Number(n2, l2))
        return fail();
    const TDateOrder order = DateOrder(settings.ShortDateFormat);
    int year = 0, month = 0, day = 0;
    // Month and day are checked before the year is made: a short or missing
    // year asks the clock, which costs more than all the rest, and numbers
    // such as "123.25" are no date whatever the year.
    const auto noDate = [&] { return month < 1 || month > 12 || day < 1 || day > 31; };
    const qsizetype afterTwo = sc.Pos;
    if (sc.Char(dateSeparator) && sc.Number(n3, l3)) {
        // A first number of three or more digits can only be a year here, so 2024-03-05 reads as
        // year, month, day whatever the format, given "-" as the separator.
        const bool yearFirst = l1 > 2 || order == doYMD;
        if (yearFirst) {
            month = n2;
            day = n3;
        } else if (order == doMDY) {
            month = n1;
            day = n2;
        } else {
            day = n1;
            month = n2;
        }
        if (noDate())
            return fail();
        year = yearFirst ? ExpandYear(n1, l1, settings) : ExpandYear(n3, l3, settings);
    } else {
        // Steps back over a separator that no number follows; it stays unread for the caller to
        // judge.
        sc.Pos = afterTwo;
        // Without a year, doMDY and doYMD both put the month first. "5.3" under doDMY is 5 March
        // of the current year.
        if (order == doDMY) {
            day = n1;
            month = n2;
        } else {
            month = n1;
            day = n2;
        }
        if (noDate())
            return fail();
        year = QDate::currentDate().year();
    }
    // Catches what the rough check lets through, such as 31 April or 29 February in a common year.
    if (!uiTryEncodeDate(year, month, day, value))
        return fail();
    return true;
}

// Gives ScanDateWith the three-argument form that ReadWhole calls.
bool ScanDate(TScanner& sc, double& value, const TuiFormatSettings& settings)
{
    return ScanDateWith(sc, value, settings, settings.DateSeparator);
}

// Accepts an hour with optional minutes, seconds and milliseconds, then an optional AM or PM
// marker. Each separator taken must be followed by a number, otherwise the scan fails and the
// position goes back.
bool ScanTime(TScanner& sc, double& value, const TuiFormatSettings& settings)
{
    const qsizetype start = sc.Pos;
    auto fail = [&] {
        sc.Pos = start;
        return false;
    };
    int hour = 0, minute = 0, second = 0, msec = 0, len = 0;
    if (!sc.Number(hour, len))
        return fail();
    bool hasSeparator = false;
    if (sc.Char(settings.TimeSeparator)) {
        hasSeparator = true;
        if (!sc.Number(minute, len))
            return fail();
        if (sc.Char(settings.TimeSeparator)) {
            if (!sc.Number(second, len))
                return fail();
            if (sc.Char(settings.DecimalSeparator)) {
                if (!sc.Number(msec, len) || len > 3)
                    return fail();
                // The digits are a decimal fraction of a second: "5" is scaled to 500 ms and "05"
                // to 50 ms.
                while (len++ < 3)
                    msec *= 10;
            }
        }
    }
    int half = -1; // 0 AM, 1 PM
    // The longer word comes before its prefix: trying "A" first on "AM" would leave the "M"
    // unread.
    if (sc.Word(settings.TimeAMString) || sc.Word(QStringLiteral("AM")) || sc.Word(QStringLiteral("A")))
        half = 0;
    else if (sc.Word(settings.TimePMString) || sc.Word(QStringLiteral("PM")) || sc.Word(QStringLiteral("P")))
        half = 1;
    // A bare number is no time: "5" fails, while "5:00" and "5 PM" pass.
    if (!hasSeparator && half < 0)
        return fail();
    if (half >= 0) {
        if (hour < 1 || hour > 12)
            return fail();
        // 12 wraps to 0 before the half is added, so 12 AM is hour 0 and 12 PM hour 12.
        hour = hour % 12 + (half == 1 ? 12 : 0);
    }
    if (!uiTryEncodeTime(hour, minute, second, msec, value))
        return fail();
    return true;
}

} // namespace

namespace {

// Runs one scanner over the whole text; blanks may follow.
template <typename TScan>
bool ReadWhole(const QString& text, double& value, const TuiFormatSettings& settings, TScan scan)
{
    TScanner sc{text};
    // The scan fills a local, so the caller's value changes only once the whole text has been
    // accepted.
    double v = 0;
    if (!scan(sc, v, settings))
        return false;
    sc.SkipBlanks();
    if (!sc.AtEnd())
        return false;
    value = v;
    return true;
}

} // namespace

bool uiTryStrToDate(const QString& text, double& value, const TuiFormatSettings& settings)
{
    return ReadWhole(text, value, settings, ScanDate);
}

bool uiTryStrToTime(const QString& text, double& value, const TuiFormatSettings& settings)
{
    return ReadWhole(text, value, settings, ScanTime);
}

bool uiTryStrToDateTime(const QString& text, double& value, const TuiFormatSettings& settings)
{
    return uiTryStrToDateTime(text, value, settings, settings.DateSeparator);
}

bool uiTryStrToDateTime(const QString& text, double& value, const TuiFormatSettings& settings, QChar dateSeparator)
{
    TScanner sc{text};
    double date = 0;
    double time = 0;
    // The date is tried first, with an optional time after it. When it fails, the scanner is back
    // at the start and the text must be a time alone, which counts as day 0.
    if (ScanDateWith(sc, date, settings, dateSeparator)) {
        sc.SkipBlanks();
        if (!sc.AtEnd() && !ScanTime(sc, time, settings))
            return false;
    } else if (!ScanTime(sc, time, settings)) {
        return false;
    }
    sc.SkipBlanks();
    if (!sc.AtEnd())
        return false;
    // Combined by function rather than plain addition, because dates before day 0 need their time
    // subtracted.
    value = uiCombineDateTime(date, time);
    return true;
}
