#include "TableFolderDays.h"

#include "DayTableReading.h"
#include "Errors.h"
#include "TableFile.h"
#include "TableLines.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The date of the first «Datum:» line that holds one. Its digits and dashes
// are ASCII, whatever the code page the table was saved in.
QDate dateLineDate(const QString &fileName)
{
    TableFile file;
    QByteArray line;
    try {
        file.open(fileName);
        while (!file.atEnd()) {
            file.readLine(line);
            if (lineKinds(line) & DateLine) {
                if (const QDate date = firstDateIn(QString::fromLatin1(line)); date.isValid())
                    return date;
            }
        }
    } catch (const InOutError &) {
        // A table that cannot be read has no date to go by.
    }
    return {};
}

// Nearer to date in the direction of step than best (or best is none yet).
bool nearer(const QDate &candidate, const QDate &best, const QDate &date, int step)
{
    const bool beyond = step < 0 ? candidate < date : candidate > date;
    const bool closer = !best.isValid() || (step < 0 ? candidate > best : candidate < best);
    return beyond && closer;
}

} // namespace

QDate dayTableDate(const QString &fileName)
{
    const QDate named = firstDateIn(QFileInfo(fileName).fileName());
    return named.isValid() ? named : dateLineDate(fileName);
}

QString neighbouringDayTable(const QString &fileName, const QDate &date, int step)
{
    const QFileInfo table(fileName);
    // In order of name, so that of two tables of one date the first is kept.
    const QFileInfoList files =
        table.absoluteDir().entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    QString found;
    QDate best;
    for (const QFileInfo &file : files) {
        if (file.suffix().compare(table.suffix(), Qt::CaseInsensitive) != 0)
            continue;
        const QDate day = dayTableDate(file.filePath());
        if (day.isValid() && nearer(day, best, date, step)) {
            best = day;
            found = file.filePath();
        }
    }
    return found;
}
