#include "DayTableFiles.h"

#include "DayTableText.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

QString dayTablePath(const QString &folder, const DayReadings &day)
{
    return QDir(folder).filePath(dayTableFileName(day));
}

QStringList existingDayTables(const QString &folder, const QList<DayReadings> &days)
{
    QStringList existing;
    for (const DayReadings &day : days) {
        const QString path = dayTablePath(folder, day);
        if (!whatStandsAt(path).isEmpty())
            existing << path;
    }
    return existing;
}

void writeDayTables(const QString &folder, const QList<DayReadings> &days,
                    const QStringList &replaceable, const FileBatch::StepHook &hook)
{
    const QSet<QString> mayReplace(replaceable.cbegin(), replaceable.cend());
    clearTemporaries(folder, QStringLiteral("tab"));
    FileBatch batch(folder, Durability::Synced, hook);
    for (const DayReadings &day : days) {
        const QString path = dayTablePath(folder, day);
        batch.add(path, dayTableText(day), mayReplace.contains(path));
    }
    batch.commit();
}
