#include "DayTableFiles.h"
#include "Errors.h"
#include "FileExists.h"
#include "FolderWrites.h"
#include "Import.h"
#include "ImportCommandLine.h"
#include "ImportError.h"
#include "ImportReport.h"
#include "InputOutput.h"
#include "StandardOutput.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

const QString nothingWritten =
    QStringLiteral("tovik-import: nothing written; --force replaces these tables\n");

// Nothing is written when a table would be replaced without --force.
bool mayWrite(const ImportCommand &c, const QList<DayReadings> &days)
{
    const QStringList existing = existingDayTables(c.folder, days);
    if (c.force || existing.isEmpty())
        return true;
    for (const QString &path : existing)
        print(stderr, QStringLiteral("%1: %2\n").arg(path, whatStandsAt(path)));
    print(stderr, nothingWritten);
    return false;
}

// With --force every table may be replaced; without, none.
QStringList replaceable(const ImportCommand &c, const QList<DayReadings> &days)
{
    QStringList paths;
    if (c.force) {
        for (const DayReadings &day : days)
            paths << dayTablePath(c.folder, day);
    }
    return paths;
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
        made = makeFolderWithParents(c.folder);
        writeDayTables(c.folder, split.days, replaceable(c, split.days));
        for (const DayReadings &day : split.days)
            print(stderr, dayReportLine(day) + QLatin1Char('\n'));
        for (const QString &note : split.notes)
            print(stderr, note + QLatin1Char('\n'));
        print(stderr, summaryReportLine(split.counts) + QLatin1Char('\n'));
        return 0;
    } catch (const ClashError &e) { // a table made by another run since the check above
        print(stderr, QString::fromUtf8(e.what()) + QLatin1Char('\n') + nothingWritten);
    } catch (const WriteError &e) {
        // The table that could not be written leads, as tovik-render's outputs do.
        const QString table = QString::fromStdString(e.fileName());
        print(stderr, QStringLiteral("%1: %2\n")
                          .arg(table.isEmpty() ? QStringLiteral("tovik-import") : table,
                               QString::fromUtf8(e.what())));
    } catch (const ImportError &e) {
        print(stderr, QString::fromUtf8(e.what()) + QLatin1Char('\n'));
    } catch (const InOutError &e) {
        print(stderr, QString::fromUtf8(e.what()) + QLatin1Char('\n')); // it names the folder
    } catch (const TovikError &e) {
        print(stderr, QStringLiteral("tovik-import: %1\n").arg(QString::fromUtf8(e.what())));
    }
    removeMadeFolders(made);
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
