#pragma once

#include "GlucoseValue.h"

#include <QList>
#include <QString>

// One reading as an export gives it: the time in seconds since 1970, on the
// UTC clock or on the wall clock where it was taken, and the value.
struct ExportReading {
    qint64 seconds = 0;
    GlucoseValue value;
    bool utc = false;
};

// Everything one export yields.
struct ExportReadings {
    QString name; // the person's name, when the export holds it
    QList<ExportReading> readings;
};
