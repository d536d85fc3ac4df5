#include "DayReadings.h"

qsizetype readingCount(const DayReadings &day)
{
    qsizetype count = 0;
    for (const DayCurve &curve : day.curves)
        count += curve.size();
    return count;
}
