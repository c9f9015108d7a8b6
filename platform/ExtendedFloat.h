#pragma once
// Conversion between double and the 10-byte 80-bit extended precision layout
// (little-endian: 64-bit significand with an explicit integer bit, then the
// sign and a 15-bit exponent biased by 16383) used by stored records.
//
// Widening is exact. Narrowing rounds to nearest, ties to even, produces
// double denormals where the value needs them, overflows to infinity and
// keeps the sign of zeros, infinities and NaNs (NaN payload bits that fit are
// kept, the result is always a quiet NaN). Unnormal and pseudo-denormal
// inputs are read by their numeric value; pseudo-infinities and pseudo-NaNs
// (exponent all ones without the integer bit) read as NaN.

#include <QtGlobal>
#include <array>

using TuiExtendedBytes = std::array<quint8, 10>;

TuiExtendedBytes uiDoubleToExtended(double value);
double uiExtendedToDouble(const quint8* bytes);
inline double uiExtendedToDouble(const TuiExtendedBytes& bytes) { return uiExtendedToDouble(bytes.data()); }
