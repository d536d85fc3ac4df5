#pragma once

#include <QList>
#include <QtGlobal>

// A pause of 45 minutes or more between two readings is a gap: nothing joins
// the readings on either side of it, neither the curves of an imported day
// nor the clinic's 5-minute grid and its metrics. A shorter pause is bridged
// by the straight line between the two readings.
inline constexpr qint64 shortestGapMinutes = 45;

constexpr bool isGap(qint64 pauseMinutes)
{
    return pauseMinutes >= shortestGapMinutes;
}

// The median pause between readings taken at these minutes (in rising order,
// each once): 5 or 15 for a sensor, hours for a meter; 0 with fewer than two.
qint64 typicalPause(const QList<qint64> &minutes);

// Readings that are usually a gap apart are a meter's, taken by hand now and
// then, not a sensor's.
constexpr bool isMeterRhythm(qint64 typicalPauseMinutes)
{
    return isGap(typicalPauseMinutes);
}
