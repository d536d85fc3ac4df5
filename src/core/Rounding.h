#pragma once

#include <QtGlobal>

// Exact integer division rounded to the nearest integer, by the two rules
// tovik uses. Exact: no floating point comes between the readings and their
// tenths. The denominator is above zero.

// An exact half goes to the even neighbour, as the chart and the clinic's
// figures round (0.5 gives 0, 1.5 gives 2, 2.5 gives 2).
constexpr qint64 quotientRoundedHalfToEven(qint64 numerator, qint64 denominator)
{
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

// An exact half goes away from zero (0.5 gives 1, -2.5 gives -3), as a
// reading's unit conversion and a table's statistics round. Int may be wider
// than 64 bits, for a numerator that would overflow.
template <typename Int>
constexpr qint64 quotientRoundedHalfAwayFromZero(Int numerator, Int denominator)
{
    const Int magnitude = numerator < 0 ? -numerator : numerator;
    const Int rounded = (2 * magnitude + denominator) / (2 * denominator);
    return static_cast<qint64>(numerator < 0 ? -rounded : rounded);
}
