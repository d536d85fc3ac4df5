#pragma once

#include "ChartPicture.h"
#include "DayReadings.h"
#include "Errors.h"

#include <QList>
#include <QString>
#include <functional>

// An INPUT that cannot be read; what() names the file (and the line) first,
// as tovik-render reports every error: "Exempel.tab:12: MESSAGE".
class InputError : public TovikError {
public:
    using TovikError::TovikError;
};

// One day an INPUT holds.
struct InputDay {
    DayReadings readings;
    QString source; // the file it came from
    // Draws the day's own chart on a fresh built-in chart, as tovik-render
    // draws that day's table alone.
    std::function<QImage()> chart;
};

// The days one INPUT holds. This is the one place that tells a day table from
// an export of many days.
QList<InputDay> readInput(const QString &fileName);
