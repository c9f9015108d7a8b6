/*
 * Scales an int by a fraction on unsigned magnitudes, checks the range and puts the sign back
 * last.
 */
#include "platform/MathUtils.h"

#include <QtGlobal>
#include <limits>

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // |number * numerator| <= 2^62, so the magnitudes below fit unsigned
    // 64-bit arithmetic even after doubling.
    const qint64 product = qint64(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const quint64 magnitude = product < 0 ? quint64(0) - quint64(product) : quint64(product);
    const quint64 divisor = denominator < 0 ? quint64(0) - quint64(qint64(denominator)) : quint64(denominator);
    // Half the divisor is added before dividing: 5 * 1 / 2 gives (10 + 2) / 4 = 3, and -5 gives
    // -3.
    const quint64 rounded = (2 * magnitude + divisor) / (2 * divisor);
    const quint64 limit = negative ? quint64(std::numeric_limits<int>::max()) + 1 : quint64(std::numeric_limits<int>::max());
    if (rounded > limit)
        return -1;
    return negative ? int(-qint64(rounded)) : int(rounded);
}
