#pragma once

#include "DaySplit.h"
#include "ExportReadings.h"
#include "ImportOptions.h"

#include <QStringList>
#include <QTimeZone>

class QIODevice;

// The zone the options name, or the system's when they name none; throws
// ImportError for a name that is no IANA zone on this system.
QTimeZone importTimeZone(const ImportOptions &options);

// Everything one export holds. Throws ImportError: a file that is empty, of
// no known format, or without readings; a row that cannot be read, with its
// line. readExport leaves the file's name out of the message.
ExportReadings readExport(QIODevice &device, const ImportOptions &options);
ExportReadings readExportFile(const QString &fileName, const ImportOptions &options);

// Reads the exports, merges them and splits them into days, writing nothing.
SplitDays importExports(const QStringList &fileNames, const ImportOptions &options);

// The same, for a program that wants only the days.
QList<DayReadings> readExportDays(const QStringList &fileNames, const ImportOptions &options);
