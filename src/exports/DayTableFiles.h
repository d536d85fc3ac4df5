#pragma once

#include "DayReadings.h"

#include <QStringList>
#include <functional>

// The path of a day's table in a folder.
QString dayTablePath(const QString &folder, const DayReadings &day);

// The tables of these days that the folder already holds, which writing
// would replace.
QStringList existingDayTables(const QString &folder, const QList<DayReadings> &days);

// Writes one whole file, or throws and leaves it as it was (the programs
// hand in the core's atomic writer).
using WholeFileWriter = std::function<void(const QString &fileName, const QByteArray &bytes)>;

// Writes every day's table into the folder with write. When a write fails,
// the tables this call created are removed again before the error goes on,
// so the folder holds all of the import or none of its new tables.
void writeDayTables(const QString &folder, const QList<DayReadings> &days,
                    const WholeFileWriter &write);
