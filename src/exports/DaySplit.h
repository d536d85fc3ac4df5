#pragma once

#include "DayReadings.h"
#include "ExportReadings.h"

#include <QTimeZone>

// What an import found, for its summary.
struct ImportCounts {
    qsizetype days = 0;
    qsizetype readings = 0;
    qsizetype low = 0;
    qsizetype high = 0;
    qsizetype duplicates = 0; // dropped: a second reading in a minute that had one
    qsizetype gaps = 0;       // pauses long enough to start a new curve
};

struct SplitDays {
    QList<DayReadings> days; // in date order
    ImportCounts counts;
};

// Merges the readings of several exports and splits them into tovik's days,
// 06:00 to 05:59 on the wall clock of zone. One reading is kept per minute,
// the first; a gap (a pause of 45 minutes or more, ReadingPauses.h) starts a
// new curve, except between readings of a meter's rhythm, and so does the
// clock going back in the autumn. name and identity go into every day as
// they are.
SplitDays splitIntoDays(const QList<ExportReadings> &exports, const QTimeZone &zone,
                        const QString &name, const QString &identity);
