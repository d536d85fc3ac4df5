#include "AtomicWrite.h"
#include "DayTableFiles.h"
#include "Errors.h"
#include "FileExists.h"
#include "Import.h"
#include "ImportCommandLine.h"
#include "ImportError.h"
#include "ImportReport.h"
#include "StandardOutput.h"

#include "InputOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

// A table that could not be written: the import names it first, as
// tovik-render names an output it could not write.
struct TableNotWritten {
    QString table;
    QString why;
};

// Day tables are readings kept for good: each is on the disk before it counts as written.
void writeTable(const QString &table, const QByteArray &bytes)
{
    try {
        writeFileAtomically(table, bytes, Durability::Synced);
    } catch (const TovikError &e) {
        throw TableNotWritten{table, QString::fromUtf8(e.what())};
    }
}

// Nothing is written when a table would be replaced without --force.
bool mayWrite(const ImportCommand &c, const QList<DayReadings> &days)
{
    const QStringList existing = existingDayTables(c.folder, days);
    if (c.force || existing.isEmpty())
        return true;
    for (const QString &path : existing)
        print(stderr, QStringLiteral("%1: exists already\n").arg(path));
    print(stderr, QStringLiteral("tovik-import: nothing written; --force replaces these tables\n"));
    return false;
}

// Removes the folders made for an import that failed, the deepest first;
// one that holds anything stays.
void removeFolders(const QStringList &made)
{
    for (qsizetype i = made.size() - 1; i >= 0; --i)
        QDir().rmdir(made[i]);
}

// Makes the folder and those above it that are missing, and returns the
// ones it made, the deepest last; throws InOutError naming the folder and
// why it cannot be made.
QStringList makeFolders(const QString &folder)
{
    QStringList missing;
    for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f); f = QFileInfo(f).path()) {
        missing.prepend(f);
        if (QFileInfo(f).path() == f)
            break;
    }
    QStringList made;
    for (const QString &f : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(f).constData(), 0777) != 0) {
            const int error = errno;
            removeFolders(made);
            throw InOutError(QStringLiteral("%1: %2")
                                 .arg(folder, QString::fromStdString(ioMessage(error)))
                                 .toStdString());
        }
        made << f;
    }
    return made;
}

int runImport(const ImportCommand &c)
{
    // A folder that is missing is made once the exports have been read; a
    // file in its place is no folder.
    if (QFileInfo::exists(c.folder) && !QFileInfo(c.folder).isDir()) {
        print(stderr, QStringLiteral("%1: Path not found\n").arg(c.folder));
        return 1;
    }
    QStringList made;
    try {
        const SplitDays split = importExports(c.exports, c.options);
        if (!mayWrite(c, split.days))
            return 1;
        made = makeFolders(c.folder);
        writeDayTables(c.folder, split.days, writeTable);
        for (const DayReadings &day : split.days)
            print(stderr, dayReportLine(day) + QLatin1Char('\n'));
        for (const QString &note : split.notes)
            print(stderr, note + QLatin1Char('\n'));
        print(stderr, summaryReportLine(split.counts) + QLatin1Char('\n'));
        return 0;
    } catch (const TableNotWritten &e) {
        removeFolders(made);
        print(stderr, QStringLiteral("%1: %2\n").arg(e.table, e.why));
    } catch (const ImportError &e) {
        print(stderr, QString::fromUtf8(e.what()) + QLatin1Char('\n'));
    } catch (const InOutError &e) {
        print(stderr, QString::fromUtf8(e.what()) + QLatin1Char('\n')); // it names the folder
    } catch (const TovikError &e) {
        print(stderr, QStringLiteral("tovik-import: %1\n").arg(QString::fromUtf8(e.what())));
    }
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const auto parsed = parseImportCommandLine(QCoreApplication::arguments());
    if (const auto *end = std::get_if<CommandLineText>(&parsed))
        return showCommandLineText(end->text, end->exitStatus);
    return runImport(std::get<ImportCommand>(parsed));
}
