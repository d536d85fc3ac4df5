#pragma once

#include "DayReadings.h"
#include "FileBatch.h"

#include <QStringList>

// The path of a day's table in a folder.
QString dayTablePath(const QString &folder, const DayReadings &day);

// The tables of these days that the folder already holds, which writing
// would replace: whatever stands at their names, a link or a folder too.
QStringList existingDayTables(const QString &folder, const QList<DayReadings> &days);

// Writes every day's table into the folder, all of them or none (FileBatch),
// each on the disk before the import counts as written. A table that exists
// is replaced only when its path is among replaceable; any other name that
// something stands at, even one made by another run while this one writes,
// is a clash (ClashError) and nothing is written. The temporaries of tables
// that killed imports left in the folder are cleared away first. hook is for
// tests.
void writeDayTables(const QString &folder, const QList<DayReadings> &days,
                    const QStringList &replaceable, const FileBatch::StepHook &hook = {});
