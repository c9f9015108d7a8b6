#include "spreadsheet/model/base/ValueUtils.h"

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/FloatText.h"
#include "platform/LocaleFormatSettings.h"
#include "platform/Localizer.h"
#include "platform/TextCompare.h"
#include "spreadsheet/model/base/DefaultPalette.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/Messages.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool TryReadFloat(const QString& text, double& value, const TuiFormatSettings& settings)
{
    return uiTryStrToFloat(text, value, settings) || uiTryStrToFloat(text, value, uiGlobalFormatSettings());
}

// A number whose whole part has the settings' thousand separators between
// groups of three digits ("1,000", "-12,345.5"); a separator anywhere else
// ("1,00,0", "1,0000", ",100") keeps it text. Where the locale groups with a
// no-break space, a plain one counts too, as people type that.
bool TryReadGroupedFloat(const QString& text, double& value, const TuiFormatSettings& settings)
{
    const QChar separator = settings.ThousandSeparator;
    if (separator.isNull() || separator == settings.DecimalSeparator || separator.isDigit())
        return false;
    const auto isSeparator = [&](QChar c) { return c == separator || (separator == QChar(0x00A0) && c == u' '); };
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    const qsizetype digitsStart = i;
    qsizetype groupLength = 0;
    int groups = 0;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit() && t[i].unicode() < 128) {
            ++groupLength;
        } else if (isSeparator(t[i])) {
            // The first group has one to three digits, every later one three.
            if (groupLength == 0 || groupLength > 3 || (groups > 0 && groupLength != 3))
                return false;
            ++groups;
            groupLength = 0;
        } else {
            break;
        }
    }
    if (groups == 0 || groupLength != 3)
        return false;
    QString plain = t.left(digitsStart);
    for (qsizetype k = digitsStart; k < i; ++k)
        if (!isSeparator(t[k]))
            plain += t[k];
    plain += t.mid(i);
    // Only the workbook's settings: its separator gave the groups.
    return uiTryStrToFloat(plain, value, settings);
}

// A number as typed: plain, or grouped with the workbook's separators.
bool TryReadTypedNumber(const QString& text, double& value, const TuiFormatSettings& settings, bool& grouped)
{
    grouped = false;
    if (TryReadFloat(text, value, settings))
        return true;
    grouped = TryReadGroupedFloat(text, value, settings);
    return grouped;
}

double RoundedToWhole(double d)
{
    const double whole = std::round(d);
    return std::fabs(d - whole) < 1e-16 ? whole : d;
}

// A currency text: the sign once, the number, optional thousand separators
// and an optional minus sign before or after the number (either side of the
// sign) or parentheses around everything. "$5-10" is not a currency value:
// a minus inside the number is no sign.
bool TryReadCurrency(const QString& text, TCurrency& value, const TgmSpreadSheetFormatSettings& settings)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.size() >= 2 && t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    const qsizetype sign = t.indexOf(settings.CurrencyFormat);
    if (sign < 0)
        return false;
    t.remove(sign, settings.CurrencyFormat.size());
    t = t.trimmed();
    if (t.startsWith(u'-') || t.endsWith(u'-')) {
        if (negative)
            return false;
        negative = true;
        t = t.startsWith(u'-') ? t.mid(1) : t.chopped(1);
        t = t.trimmed();
    }
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        return false;
    const QChar thousands = settings.Data.ThousandSeparator;
    t.remove(thousands);
    // Where the locale groups digits with a no-break space, people type a
    // plain one.
    if (thousands == QChar(0x00A0))
        t.remove(u' ');
    double d = 0;
    if (t.isEmpty() || !TryReadFloat(t, d, settings.Data))
        return false;
    try {
        value = TCurrency::FromDouble(negative ? -d : d);
    } catch (const EgmException&) {
        return false;
    }
    return true;
}

bool TryDateTimeOnce(const QString& text, double& value, const TuiFormatSettings& settings, QChar dateSeparator)
{
    double v = 0;
    if (!uiTryStrToDateTime(text, v, settings, dateSeparator) || v < 0)
        return false;
    value = v;
    return true;
}

// A run-time date-time read from text as a serial of the date system. A time
// of day alone (below one day) is the same fraction in every system; a date
// before the system's first day has no serial: 31 December 1899 in the 1900
// system (its day 0 is no date), any day before 1 January 1904 in the 1904
// system.
bool TryDateTimeToSerial(double& AValue, TgmSpreadSheetDateTimeSystem ASystem)
{
    if (AValue < 1)
        return true;
    if (ASystem == dts1904) {
        if (AValue < gmSpreadSheetDate1904)
            return false;
        AValue = gmSpreadSheetDateTimeToSerial(dts1904, AValue);
        return true;
    }
    return AValue >= 2;
}

} // namespace

bool gmSpreadSheetTryStrToDateTime(const QString& text, double& value, const TuiFormatSettings& settings)
{
    if (TryDateTimeOnce(text, value, settings, settings.DateSeparator))
        return true;
    const char16_t* retries = u"";
    switch (settings.DateSeparator.unicode()) {
    case u'-': retries = u"/"; break;
    case u'.': retries = u"/-"; break;
    case u'/': retries = u"-"; break;
    default: break;
    }
    for (const char16_t* separator = retries; *separator; ++separator)
        if (TryDateTimeOnce(text, value, settings, QChar(*separator)))
            return true;
    return false;
}

bool gmSpreadSheetTryTextToValue(const QString& text, TuiVariant& value, const TgmSpreadSheetFormatSettings& settings)
{
    return gmSpreadSheetTryTextToValue(text, value, settings, nullptr);
}

bool gmSpreadSheetTryTextToValue(const QString& text, TuiVariant& value, const TgmSpreadSheetFormatSettings& settings,
                                 TgmSpreadSheetTypedNumberForm* form)
{
    if (form)
        *form = tnfPlain;
    if (text.contains(u'=') || text.contains(u'"'))
        return false;
    if (text.isEmpty()) {
        value = TuiVariant::Null();
        return true;
    }
    // An empty currency text would be found in every text.
    if (!settings.CurrencyFormat.isEmpty() && text.contains(settings.CurrencyFormat)) {
        TCurrency c;
        if (TryReadCurrency(text, c, settings)) {
            value = TuiVariant(c);
            return true;
        }
    }
    double d = 0;
    bool grouped = false;
    if (TryReadTypedNumber(text, d, settings.Data, grouped)) {
        value = TuiVariant(RoundedToWhole(d));
        if (form && grouped)
            *form = tnfGrouped;
        return true;
    }
    // A percentage is the hundredth part of its number: "50%" is 0.5.
    if (const QString t = text.trimmed(); t.endsWith(u'%')) {
        const QString number = t.chopped(1).trimmed();
        if (!number.isEmpty() && !number.contains(u'%') && TryReadTypedNumber(number, d, settings.Data, grouped)) {
            value = TuiVariant(RoundedToWhole(d / 100));
            if (form)
                *form = number.contains(settings.Data.DecimalSeparator) ? tnfPercentWithDecimals : tnfPercent;
            return true;
        }
    }
    if (gmSpreadSheetSameText(text, sgmTrue.Text())) {
        value = TuiVariant(true);
        return true;
    }
    if (gmSpreadSheetSameText(text, sgmFalse.Text())) {
        value = TuiVariant(false);
        return true;
    }
    if (gmSpreadSheetTryStrToDateTime(text, d, settings.Data) && TryDateTimeToSerial(d, settings.DateTimeSystem)) {
        value = TuiVariant::FromDate(d);
        return true;
    }
    return false;
}

bool gmSpreadSheetIsNumericValue(const TuiVariant& value)
{
    return value.IsNumeric() || value.IsDate();
}

bool gmSpreadSheetIsNullValue(const TuiVariant& value)
{
    return value.IsEmptyOrNull();
}

bool gmSpreadSheetIsFormulaText(const QString& text)
{
    return text.startsWith(u'=');
}

bool gmSpreadSheetSameText(const QString& s1, const QString& s2)
{
    return uiSameText(s1, s2);
}

int gmSpreadSheetCompareValues(const TuiVariant& value1, const TuiVariant& value2, bool caseSensitive)
{
    const bool blank1 = gmSpreadSheetIsNullValue(value1);
    const bool blank2 = gmSpreadSheetIsNullValue(value2);
    if (blank1 && blank2)
        return 0;
    if (value1.IsString()) {
        const QString& s1 = value1.StringValue();
        if (blank2)
            return s1.isEmpty() ? 0 : 1;
        if (gmSpreadSheetIsNumericValue(value2))
            return 1;
        if (value2.IsBoolean())
            return -1;
        if (caseSensitive)
            return TuiVariant::CompareOrder(value1, value2);
        if (value2.IsString())
            return uiCompareText(s1, value2.StringValue());
        return TuiVariant::CompareOrder(TuiVariant(s1.toUpper()), value2);
    }
    if (value2.IsString())
        return -gmSpreadSheetCompareValues(value2, value1, caseSensitive);
    // Booleans sort after numbers; a blank counts as FALSE beside a Boolean
    // (the run-time's own conversion would make TRUE -1, below every
    // positive number).
    if (value1.IsBoolean() != value2.IsBoolean()) {
        if (blank1 || blank2)
            return blank1 ? (value2.BooleanValue() ? -1 : 0) : (value1.BooleanValue() ? 1 : 0);
        if (value1.IsBoolean() && gmSpreadSheetIsNumericValue(value2))
            return 1;
        if (value2.IsBoolean() && gmSpreadSheetIsNumericValue(value1))
            return -1;
    }
    return TuiVariant::CompareOrder(blank1 ? TuiVariant(0) : value1, blank2 ? TuiVariant(0) : value2);
}

void gmSpreadSheetParseConditionText(const QString& text, const TgmSpreadSheetFormatSettings& settings,
                                     TuiVariant& value, TgmSpreadSheetFormulaOperation& operation)
{
    static const struct
    {
        const char* Text;
        TgmSpreadSheetFormulaOperation Operation;
    } operators[] = {{"<=", opLE}, {">=", opGE}, {"<>", opNE}, {"<", opLT}, {">", opGT}, {"=", opEQ}};
    operation = opEQ;
    QString rest = text;
    for (const auto& op : operators) {
        const QLatin1String prefix(op.Text);
        if (rest.startsWith(prefix, Qt::CaseInsensitive)) {
            operation = op.Operation;
            rest.remove(0, prefix.size());
            break;
        }
    }
    if (!gmSpreadSheetTryTextToValue(rest, value, settings))
        value = TuiVariant(rest.toUpper());
}

double gmSpreadSheetSerialToDateTime(TgmSpreadSheetDateTimeSystem system, double value)
{
    return system == dts1904 ? value + gmSpreadSheetDate1904 : value;
}

double gmSpreadSheetDateTimeToSerial(TgmSpreadSheetDateTimeSystem system, double value)
{
    return system == dts1904 ? value - gmSpreadSheetDate1904 : value;
}

double gmSpreadSheetDateTimeToSerial1900(double value)
{
    return value >= 1 && value < 61 ? value - 1 : value;
}

double gmSpreadSheetSerial1900ToDateTime(double serial)
{
    // Serials from 60 to 61 (the missing day) stay as they are: 28 February.
    return serial >= 1 && serial < 60 ? serial + 1 : serial;
}

int gmSpreadSheetEMUToPixels(qint64 value)
{
    // 9525 is odd, so an exact half never occurs with whole EMU.
    qint64 q = value / gmSpreadSheetEMUPerPixel;
    const qint64 r = value % gmSpreadSheetEMUPerPixel;
    if (2 * r > gmSpreadSheetEMUPerPixel)
        ++q;
    else if (2 * r < -gmSpreadSheetEMUPerPixel)
        --q;
    return int(std::clamp<qint64>(q, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float gmSpreadSheetEMUToPixelsF(qint64 value)
{
    return float(double(value) / double(gmSpreadSheetEMUPerPixel));
}

TRect gmSpreadSheetEMUToPixelsRect(const TRect& rect)
{
    return TRect(gmSpreadSheetEMUToPixels(rect.Left), gmSpreadSheetEMUToPixels(rect.Top),
                 gmSpreadSheetEMUToPixels(rect.Right), gmSpreadSheetEMUToPixels(rect.Bottom));
}

qint64 gmSpreadSheetPixelsToEMU(qint64 value)
{
    qint64 result = 0;
    if (qMulOverflow(value, gmSpreadSheetEMUPerPixel, &result))
        return value < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return result;
}

qint64 gmSpreadSheetPixelsToEMUF(double value)
{
    const double emu = std::nearbyint(value * double(gmSpreadSheetEMUPerPixel));
    if (!(emu > -9.2e18 && emu < 9.2e18))
        return std::isnan(emu) ? 0 : emu < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return qint64(emu);
}

void gmSpreadSheetValidateCaption(QString& caption)
{
    for (QChar& c : caption) {
        switch (c.unicode()) {
        case u'*':
        case u'/':
        case u':':
        case u'?':
        case u'[':
        case u'\\':
        case u']':
        case 0:
        case 3: c = u' '; break;
        default: break;
        }
    }
    constexpr qsizetype maxLength = 31;
    if (caption.size() > maxLength) {
        // Never leave half of a surrogate pair at the end.
        caption.truncate(caption[maxLength - 1].isHighSurrogate() ? maxLength - 1 : maxLength);
    }
    qsizetype begin = 0;
    qsizetype end = caption.size();
    while (begin < end && caption[begin] == u'\'')
        ++begin;
    while (end > begin && caption[end - 1] == u'\'')
        --end;
    caption = caption.mid(begin, end - begin);
}

int gmSpreadSheetColorToPaletteIndex(quint32 color)
{
    for (size_t i = 0; i < gmSpreadSheetDefaultPalette.size(); ++i)
        if (gmSpreadSheetDefaultPalette[i] == color)
            return int(i);
    return -1;
}
