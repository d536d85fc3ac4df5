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

// An export and the name its messages give it: the file's, or ARCHIVE/MEMBER
// for a member of a ZIP archive.
struct NamedExport {
    QString name;
    ExportReadings readings;
};

// The name that stands for standard input.
inline const QString standardInputName = QStringLiteral("-");

// Everything one file holds (standard input for "-"): its export, or each
// member of a ZIP archive, read as if each had been given; a member that is
// no export or holds no readings is passed over, as its notes say. Throws
// ImportError naming the file (ARCHIVE/MEMBER for a member) and the line.
QList<NamedExport> readExportFile(const QString &fileName, const ImportOptions &options);
// The same from a device that is open, named name in the messages.
QList<NamedExport> readExportDevice(QIODevice &device, const QString &name,
                                    const ImportOptions &options);

// Reads the exports, merges them and splits them into days, writing nothing.
SplitDays importExports(const QStringList &fileNames, const ImportOptions &options);

// The same, for a program that wants only the days.
QList<DayReadings> readExportDays(const QStringList &fileNames, const ImportOptions &options);
