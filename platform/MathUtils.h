#pragma once
// Integer scaling helpers with the Windows multiply-divide semantics that
// layout, zoom and unit conversions rely on.

// number * numerator / denominator with a 64-bit intermediate, rounded to the
// nearest integer with halves away from zero. Answers -1 when denominator is
// 0 or the result does not fit in an int (as the Windows routine does).
int MulDiv(int number, int numerator, int denominator);

// AMin <= AValue <= AMax.
constexpr bool gmInRange(int AValue, int AMin, int AMax) { return AValue >= AMin && AValue <= AMax; }
