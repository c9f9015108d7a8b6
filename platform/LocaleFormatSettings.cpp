// Locale format settings read from QLocale and turned into the Windows
// notation of the locale settings.
//
// Choices where Qt's locale data and Windows differ:
// - Short dates with a two-digit year ("dd.MM.yy") get four digits, as the
//   Windows defaults of these locales have them ("M/d/yyyy" for en-US).
// - Qt's time-zone and millisecond fields have no Windows counterpart and
//   are dropped; "AP" becomes "tt" and an hour field is "h" (12-hour) only
//   when the pattern shows AM/PM, else "H".
// - The list separator is ";" where the decimal separator is ",", else ",":
//   QLocale has none, and this is the rule the Windows locales follow.
// - Month names: LongMonthNames holds the stand-alone (nominative) forms and
//   LongMonthGenitiveNames the forms used inside a date.
// - The currency layouts come from QLocale::toCurrencyString of 1 and -1.

#include "platform/LocaleFormatSettings.h"

namespace {

struct TLocaleEntry
{
    int Id;
    QLocale::Language Language;
    QLocale::Territory Territory;
};

// Windows locale ids we map. The first entry of a language is its primary
// locale, used when only the language of a QLocale matches.
constexpr TLocaleEntry LocaleTable[] = {
    {1033, QLocale::English, QLocale::UnitedStates},
    {2057, QLocale::English, QLocale::UnitedKingdom},
    {3081, QLocale::English, QLocale::Australia},
    {4105, QLocale::English, QLocale::Canada},
    {1049, QLocale::Russian, QLocale::Russia},
    {1031, QLocale::German, QLocale::Germany},
    {3079, QLocale::German, QLocale::Austria},
    {2055, QLocale::German, QLocale::Switzerland},
    {1036, QLocale::French, QLocale::France},
    {3084, QLocale::French, QLocale::Canada},
    {1040, QLocale::Italian, QLocale::Italy},
    {3082, QLocale::Spanish, QLocale::Spain},
    {1046, QLocale::Portuguese, QLocale::Brazil},
    {2070, QLocale::Portuguese, QLocale::Portugal},
    {1041, QLocale::Japanese, QLocale::Japan},
    {2052, QLocale::Chinese, QLocale::China},
    {1028, QLocale::Chinese, QLocale::Taiwan},
    {1042, QLocale::Korean, QLocale::SouthKorea},
    {1058, QLocale::Ukrainian, QLocale::Ukraine},
    {1059, QLocale::Belarusian, QLocale::Belarus},
    {1087, QLocale::Kazakh, QLocale::Kazakhstan},
    {1045, QLocale::Polish, QLocale::Poland},
    {1029, QLocale::Czech, QLocale::CzechRepublic},
    {1038, QLocale::Hungarian, QLocale::Hungary},
    {1043, QLocale::Dutch, QLocale::Netherlands},
    {1053, QLocale::Swedish, QLocale::Sweden},
    {1030, QLocale::Danish, QLocale::Denmark},
    {1044, QLocale::NorwegianBokmal, QLocale::Norway},
    {1035, QLocale::Finnish, QLocale::Finland},
    {1032, QLocale::Greek, QLocale::Greece},
    {1055, QLocale::Turkish, QLocale::Turkey},
    {1037, QLocale::Hebrew, QLocale::Israel},
    {1025, QLocale::Arabic, QLocale::SaudiArabia},
};

bool IsPatternLetter(QChar c)
{
    return c.isLetter();
}

// Converts a QLocale date/time pattern to the Windows picture notation.
QString ToWindowsPattern(const QString& pattern, bool shortDate)
{
    bool hasAmPm = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            const qsizetype close = pattern.indexOf(u'\'', i + 1);
            i = close < 0 ? pattern.size() : close;
        } else if (c == u'A' || c == u'a') {
            hasAmPm = true;
        }
    }

    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            const qsizetype close = pattern.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close + 1;
            out += pattern.mid(i, end - i);
            i = end;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        switch (c.unicode()) {
        case u'h':
        case u'H':
            out += QString(run, hasAmPm && c == u'h' ? u'h' : u'H');
            break;
        case u'A':
        case u'a':
            out += QStringLiteral("tt");
            // "AP"/"ap": the P belongs to the marker.
            if (i + run < pattern.size() && (pattern[i + run] == u'P' || pattern[i + run] == u'p'))
                ++run;
            break;
        case u'y':
            out += shortDate && run == 2 ? QStringLiteral("yyyy") : QString(run, u'y');
            break;
        case u't':
        case u'z':
            // No Windows counterpart: drop the field together with the
            // separator that joined it to the previous field.
            if (c == u'z' && !out.isEmpty() && !IsPatternLetter(out.back()))
                out.chop(1);
            break;
        default:
            out += pattern.mid(i, run);
            break;
        }
        i += run;
    }
    out.replace(QStringLiteral("()"), QString());
    while (out.contains(QStringLiteral("  ")))
        out.replace(QStringLiteral("  "), QStringLiteral(" "));
    return out.trimmed();
}

// The first separator between the fields of a pattern (outside quotes).
QChar FieldSeparator(const QString& pattern, QChar fallback)
{
    bool afterField = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\'')
            return fallback;
        if (IsPatternLetter(c))
            afterField = true;
        else if (afterField && !c.isSpace())
            return c;
    }
    return fallback;
}

// Reduces a currency text to the layout letters C (symbol), n (number),
// - (sign), ( and ), and a blank for any space.
QString CurrencyShape(const QString& text, const QString& symbol)
{
    QString shape;
    for (qsizetype i = 0; i < text.size();) {
        if (!symbol.isEmpty() && text.mid(i, symbol.size()) == symbol) {
            shape += u'C';
            i += symbol.size();
            continue;
        }
        const QChar c = text[i];
        if (c.isDigit()) {
            if (!shape.endsWith(u'n'))
                shape += u'n';
        } else if (c == u'-' || c == QChar(0x2212)) {
            shape += u'-';
        } else if (c == u'(' || c == u')') {
            shape += c;
        } else if (c.isSpace()) {
            if (!shape.endsWith(u' '))
                shape += u' ';
        } else if (!shape.endsWith(u'n')) {
            // Decimal and group separators inside the number stay in it.
            shape += u'?';
        }
        ++i;
    }
    return shape.trimmed();
}

int CountCurrencyDecimals(const QString& text, QChar decimalSeparator)
{
    const qsizetype point = text.indexOf(decimalSeparator);
    if (point < 0)
        return 0;
    int digits = 0;
    for (qsizetype i = point + 1; i < text.size() && text[i].isDigit(); ++i)
        ++digits;
    return digits;
}

void ReadCurrencyLayouts(const QLocale& locale, TuiFormatSettings& s)
{
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    static constexpr const char16_t* Positive[] = {u"Cn", u"nC", u"C n", u"n C"};
    static constexpr const char16_t* Negative[] = {u"(Cn)", u"-Cn", u"C-n", u"Cn-", u"(nC)", u"-nC",
                                                   u"n-C", u"nC-", u"-n C", u"-C n", u"n C-", u"C n-",
                                                   u"C -n", u"n- C", u"(C n)", u"(n C)"};
    const QString positiveText = locale.toCurrencyString(1.0, symbol);
    const QString positive = CurrencyShape(positiveText, symbol);
    s.CurrencyFormat = 0;
    for (int i = 0; i < 4; ++i)
        if (positive == QStringView(Positive[i]))
            s.CurrencyFormat = quint8(i);
    // When the negative text has no known layout, put the sign in front of
    // the positive layout.
    static constexpr quint8 SignFirst[] = {1, 5, 9, 8};
    s.NegCurrFormat = SignFirst[s.CurrencyFormat];
    const QString negative = CurrencyShape(locale.toCurrencyString(-1.0, symbol), symbol);
    for (int i = 0; i < 16; ++i)
        if (negative == QStringView(Negative[i]))
            s.NegCurrFormat = quint8(i);
    s.CurrencyString = symbol;
    s.CurrencyDecimals = quint8(CountCurrencyDecimals(positiveText, s.DecimalSeparator));
}

void ReadNames(const QLocale& locale, TuiFormatSettings& s)
{
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames[m - 1] = locale.standaloneMonthName(m, QLocale::ShortFormat);
        s.LongMonthNames[m - 1] = locale.standaloneMonthName(m, QLocale::LongFormat);
        s.LongMonthGenitiveNames[m - 1] = locale.monthName(m, QLocale::LongFormat);
    }
    // Qt counts days from Monday (1) to Sunday (7).
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;
        s.ShortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat);
    }
}

QChar SingleChar(const QString& text, QChar fallback)
{
    return text.size() == 1 ? text[0] : fallback;
}

} // namespace

TuiFormatSettings TuiFormatSettings::Invariant()
{
    TuiFormatSettings s; // the member defaults are the invariant values
    ReadNames(QLocale::c(), s);
    return s;
}

TuiFormatSettings TuiFormatSettings::FromLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return Invariant();
    TuiFormatSettings s;
    s.DecimalSeparator = SingleChar(locale.decimalPoint(), u'.');
    s.ThousandSeparator = SingleChar(locale.groupSeparator(), u',');
    s.ListSeparator = s.DecimalSeparator == u',' ? u';' : u',';
    s.ShortDateFormat = ToWindowsPattern(locale.dateFormat(QLocale::ShortFormat), true);
    s.LongDateFormat = ToWindowsPattern(locale.dateFormat(QLocale::LongFormat), false);
    s.ShortTimeFormat = ToWindowsPattern(locale.timeFormat(QLocale::ShortFormat), false);
    s.LongTimeFormat = ToWindowsPattern(locale.timeFormat(QLocale::LongFormat), false);
    s.DateSeparator = FieldSeparator(s.ShortDateFormat, u'/');
    s.TimeSeparator = FieldSeparator(s.ShortTimeFormat, u':');
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    ReadNames(locale, s);
    ReadCurrencyLayouts(locale, s);
    return s;
}

TuiFormatSettings TuiFormatSettings::Create(int localeId)
{
    if (localeId == LOCALE_INVARIANT)
        return Invariant();
    return FromLocale(uiLocaleFromId(localeId));
}

QLocale uiLocaleFromId(int localeId)
{
    for (const TLocaleEntry& e : LocaleTable)
        if (e.Id == localeId)
            return QLocale(e.Language, e.Territory);
    return QLocale::c();
}

int uiLocaleIdFromLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return LOCALE_INVARIANT;
    for (const TLocaleEntry& e : LocaleTable)
        if (e.Language == locale.language() && e.Territory == locale.territory())
            return e.Id;
    for (const TLocaleEntry& e : LocaleTable)
        if (e.Language == locale.language())
            return e.Id;
    return 1033;
}

int uiThreadLocaleId()
{
    // QLocale() is the system locale unless the program set a default.
    return uiLocaleIdFromLocale(QLocale());
}

TuiFormatSettings& uiGlobalFormatSettings()
{
    static TuiFormatSettings settings = TuiFormatSettings::Create(uiThreadLocaleId());
    return settings;
}
