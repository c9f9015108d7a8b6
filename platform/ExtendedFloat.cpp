/*
 * Converts doubles to and from 10-byte extended values with integer operations on the bit
 * patterns, so the result does not depend on the floating-point rounding mode. Widening sorts the
 * input into special, zero, denormal and normal cases and hands sign, biased exponent and
 * significand to Pack. Narrowing first normalises the significand, then works out how many low
 * bits must go, rounds once and assembles the double through FromBits. Rounding only once matters:
 * a second rounding could move a tie.
 */
#include "platform/ExtendedFloat.h"

#include <bit>

namespace {

constexpr int ExtendedBias = 16383;
constexpr int DoubleBias = 1023;
constexpr quint64 IntegerBit = quint64(1) << 63;
constexpr quint64 DoubleFractionMask = (quint64(1) << 52) - 1;
constexpr quint64 DoubleExponentMask = quint64(0x7FF) << 52;
constexpr quint64 DoubleQuietBit = quint64(1) << 51;

// Writes the low byte first by shifting, so the layout is the same whatever the byte order of the
// machine.
TuiExtendedBytes Pack(bool negative, int exponent, quint64 significand)
{
    TuiExtendedBytes out{};
    for (int i = 0; i < 8; ++i)
        out[i] = quint8(significand >> (8 * i));
    const quint16 top = quint16((negative ? 0x8000 : 0) | (exponent & 0x7FFF));
    out[8] = quint8(top);
    out[9] = quint8(top >> 8);
    return out;
}

double FromBits(bool negative, quint64 magnitudeBits)
{
    return std::bit_cast<double>(magnitudeBits | (negative ? IntegerBit : 0));
}

} // namespace

TuiExtendedBytes uiDoubleToExtended(double value)
{
    const quint64 bits = std::bit_cast<quint64>(value);
    const bool negative = (bits >> 63) != 0;
    const int exponent = int((bits >> 52) & 0x7FF);
    const quint64 fraction = bits & DoubleFractionMask;

    if (exponent == 0x7FF) {
        if (fraction == 0)
            return Pack(negative, 0x7FFF, IntegerBit);
        // Quiet the NaN and keep its payload in the top fraction bits.
        return Pack(negative, 0x7FFF, IntegerBit | (quint64(1) << 62) | (fraction << 11));
    }
    if (exponent == 0) {
        if (fraction == 0)
            return Pack(negative, 0, 0);
        // A double denormal is a normal extended number: normalise it.
        const int lead = 63 - std::countl_zero(fraction); // value = fraction * 2^-1074
        // Moves the leading bit up to the integer bit. The smallest denormal has fraction 1 and
        // lead 0, which gives significand 2^63 and stored exponent 15309.
        const quint64 significand = fraction << (63 - lead);
        return Pack(negative, lead - 1074 + ExtendedBias, significand);
    }
    return Pack(negative, exponent - DoubleBias + ExtendedBias, IntegerBit | (fraction << 11));
}

double uiExtendedToDouble(const quint8* bytes)
{
    quint64 significand = 0;
    for (int i = 7; i >= 0; --i)
        significand = (significand << 8) | bytes[i];
    const quint16 top = quint16(bytes[8] | (bytes[9] << 8));
    const bool negative = (top & 0x8000) != 0;
    const int exponent = top & 0x7FFF;

    if (exponent == 0x7FFF) {
        if (significand == IntegerBit)
            return FromBits(negative, DoubleExponentMask);
        // Undoes the shift by 11 made when widening, so a quiet NaN comes back with its payload.
        const quint64 payload = (significand >> 11) & DoubleFractionMask;
        return FromBits(negative, DoubleExponentMask | DoubleQuietBit | payload);
    }
    if (significand == 0)
        return FromBits(negative, 0);

    // value = significand * 2^(e - 63) with e the unbiased exponent of the
    // integer bit; extended denormals use the minimum exponent.
    int e = (exponent == 0 ? 1 : exponent) - ExtendedBias;
    // The significand is not zero here, so the shift is at most 63. Lowering e by the same amount
    // keeps the value.
    const int shiftUp = std::countl_zero(significand);
    significand <<= shiftUp;
    e -= shiftUp;

    if (e > DoubleBias)
        return FromBits(negative, DoubleExponentMask);

    // Number of low significand bits that do not fit the double.
    const int dropped = e >= 1 - DoubleBias ? 11 : 11 + (1 - DoubleBias - e);
    // The value is below half the smallest denormal, so it rounds to a signed zero.
    if (dropped > 64)
        return FromBits(negative, 0);
    quint64 kept;
    quint64 rest;
    quint64 half;
    // Shifting a 64-bit value by 64 is undefined, so this case is spelled out. Anything above half
    // the smallest denormal still rounds up to it.
    if (dropped == 64) {
        kept = 0;
        rest = significand;
        half = IntegerBit;
    } else {
        kept = significand >> dropped;
        rest = significand & ((quint64(1) << dropped) - 1);
        half = quint64(1) << (dropped - 1);
    }
    if (rest > half || (rest == half && (kept & 1) != 0))
        ++kept;

    if (dropped > 11) {
        // Denormal result; a carry into bit 52 is the smallest normal and
        // encodes itself.
        return FromBits(negative, kept);
    }
    // Rounding carried out of 53 bits, so the significand is halved and the exponent raised, which
    // may overflow to infinity.
    if (kept == (quint64(1) << 53)) {
        kept >>= 1;
        ++e;
        if (e > DoubleBias)
            return FromBits(negative, DoubleExponentMask);
    }
    return FromBits(negative, (quint64(e + DoubleBias) << 52) | (kept & DoubleFractionMask));
}
