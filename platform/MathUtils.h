#pragma once
// Integer scaling helpers with the Windows multiply-divide semantics that
// layout, zoom and unit conversions rely on.

// number * numerator / denominator with a 64-bit intermediate, rounded to the
// nearest integer with halves away from zero. Answers -1 when denominator is
// 0 or the result does not fit in an int (as the Windows routine does).
int MulDiv(int number, int numerator, int denominator);

// -1, 0 or 1 by the sign of AValue (0 for NaN).
template <typename T>
constexpr int gmSign(T AValue)
{
    return (AValue > T(0)) - (AValue < T(0));
}

// AMin <= AValue <= AMax.
constexpr bool gmInRange(int AValue, int AMin, int AMax) { return AValue >= AMin && AValue <= AMax; }
