/*
 * Takes the median of the differences between neighbouring minutes by partial selection, without a
 * full sort.
 */
#include "ReadingPauses.h"

#include <algorithm>

qint64 typicalPause(const QList<qint64> &minutes)
{
    if (minutes.size() < 2)
        return 0;
    QList<qint64> pauses;
    pauses.reserve(minutes.size() - 1);
    for (qsizetype i = 1; i < minutes.size(); ++i)
        pauses.append(minutes[i] - minutes[i - 1]);
    // With an even count the lower middle is taken: pauses 5 and 15 give 5.
    const auto middle = pauses.begin() + (pauses.size() - 1) / 2;
    std::nth_element(pauses.begin(), middle, pauses.end());
    return *middle;
}
