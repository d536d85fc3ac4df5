#pragma once

#include <QtGlobal>

// numerator / denominator (above zero) to the nearest integer, an exact half
// going to the even neighbour, as tovik rounds everywhere. Exact: no floating
// point comes between the readings and their tenths.
constexpr qint64 roundedQuotient(qint64 numerator, qint64 denominator)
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
