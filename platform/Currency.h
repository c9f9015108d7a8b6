#pragma once
// TCurrency: the 64-bit fixed-point currency value with four decimal places
// (the amount times 10,000 in a signed 64-bit integer), as stored records and
// formulas keep currency amounts.
//
// Conversion from double rounds the exact product value x 10,000 to the
// nearest integer with ties to even, which is what the run-time's currency
// conversion does under the default floating-point rounding mode: an exact
// tie such as 0.03125 (312.5 units) goes to the even neighbour 0.0312, while
// a decimal such as 0.00005, whose double lies just above the tie, rounds up.
// A value outside the range, infinity or NaN raises EuiArgumentOutOfRange
// instead of wrapping; arithmetic raises the same error on overflow.

#include <QString>
#include <QtGlobal>
#include <compare>

struct TCurrency
{
    static constexpr qint64 Scale = 10000;

    qint64 Value = 0; // the amount x 10,000

    constexpr TCurrency() = default;
    static constexpr TCurrency FromRaw(qint64 raw)
    {
        TCurrency c;
        c.Value = raw;
        return c;
    }
    static TCurrency FromDouble(double value);
    static constexpr TCurrency FromInt(qint32 value) { return FromRaw(qint64(value) * Scale); }

    double ToDouble() const;
    // Invariant text with up to four decimals and no trailing zeros ("-12.5").
    QString ToString() const;

    TCurrency operator+(TCurrency other) const;
    TCurrency operator-(TCurrency other) const;
    TCurrency operator-() const;

    constexpr bool operator==(const TCurrency&) const = default;
    constexpr auto operator<=>(const TCurrency&) const = default;
};
