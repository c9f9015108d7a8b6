/*
 * Converts currency amounts between double, raw units and text, and does checked arithmetic on the
 * raw units. Results that do not fit go to RaiseOverflow, which throws, so no wrapped value is
 * returned.
 */
#include "platform/Currency.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"

#include <cmath>
#include <limits>

GM_RESOURCESTRING(sCurrencyOverflow, "Currency value out of range: %s", "Денежное значение вне допустимого диапазона: %s");

namespace {

[[noreturn]] void RaiseOverflow(const QString& what)
{
    throw EuiArgumentOutOfRange(uiFormat(sCurrencyOverflow, {what}));
}

} // namespace

// Takes the floor and rounds up by hand, independent of the current rounding mode. 0.09375 gives
// 937.5, and odd 937 becomes 938; -0.03125 gives -312.5, whose floor -313 is odd and becomes -312.
TCurrency TCurrency::FromDouble(double value)
{
    // With the 80-bit long double the product of a 53-bit significand and
    // 10,000 is exact, so the tie test below sees the true value.
    const long double product = static_cast<long double>(value) * Scale;
    constexpr long double limit = 9223372036854775808.0L; // 2^63
    if (!std::isfinite(product))
        RaiseOverflow(QString::number(value, 'g', 17));
    long double whole = std::floor(product);
    const long double fraction = product - whole;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0))
        whole += 1.0L;
    // Checked after rounding, since rounding up can reach 2^63. The lower limit itself fits a
    // qint64, the upper does not.
    if (whole < -limit || whole >= limit)
        RaiseOverflow(QString::number(value, 'g', 17));
    return FromRaw(static_cast<qint64>(whole));
}

double TCurrency::ToDouble() const
{
    return static_cast<double>(static_cast<long double>(Value) / Scale);
}

QString TCurrency::ToString() const
{
    const bool negative = Value < 0;
    // Work on the unsigned magnitude so that the minimum value negates safely.
    const quint64 magnitude = negative ? quint64(0) - quint64(Value) : quint64(Value);
    QString text = QString::number(magnitude / Scale);
    quint64 fraction = magnitude % Scale;
    if (fraction != 0) {
        // Padding keeps the leading zeros: 500 units become "0500", then "05", giving "0.05". The
        // loop ends because the fraction is not zero.
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

TCurrency TCurrency::operator+(TCurrency other) const
{
    qint64 result;
    if (qAddOverflow(Value, other.Value, &result))
        RaiseOverflow(ToString() + QStringLiteral(" + ") + other.ToString());
    return FromRaw(result);
}

TCurrency TCurrency::operator-(TCurrency other) const
{
    qint64 result;
    if (qSubOverflow(Value, other.Value, &result))
        RaiseOverflow(ToString() + QStringLiteral(" - ") + other.ToString());
    return FromRaw(result);
}

TCurrency TCurrency::operator-() const
{
    // The minimum has no positive counterpart in 64 bits.
    if (Value == std::numeric_limits<qint64>::min())
        RaiseOverflow(u'-' + ToString());
    return FromRaw(-Value);
}
