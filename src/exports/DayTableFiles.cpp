#include "DayTableFiles.h"

#include "DayTableText.h"

#include <QDir>
#include <QFileInfo>

QString dayTablePath(const QString &folder, const DayReadings &day)
{
    return QDir(folder).filePath(dayTableFileName(day));
}

QStringList existingDayTables(const QString &folder, const QList<DayReadings> &days)
{
    QStringList existing;
    for (const DayReadings &day : days) {
        const QString path = dayTablePath(folder, day);
        if (QFileInfo::exists(path))
            existing << path;
    }
    return existing;
}

void writeDayTables(const QString &folder, const QList<DayReadings> &days,
                    const WholeFileWriter &write)
{
    QStringList created;
    try {
        for (const DayReadings &day : days) {
            const QString path = dayTablePath(folder, day);
            const bool isNew = !QFileInfo::exists(path);
            write(path, dayTableText(day));
            if (isNew)
                created << path;
        }
    } catch (...) {
        for (const QString &path : std::as_const(created))
            QFile::remove(path);
        throw;
    }
}
