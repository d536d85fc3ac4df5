#include "AtomicWrite.h"
#include "DayTableFiles.h"
#include "Errors.h"
#include "FileExists.h"
#include "Import.h"
#include "ImportCommandLine.h"
#include "ImportError.h"
#include "ImportReport.h"
#include "StandardOutput.h"

#include <QCoreApplication>
#include <cstdio>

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

int runImport(const ImportCommand &c)
{
    try {
        requireFolder(c.folder);
    } catch (const InOutError &e) {
        print(stderr, QString::fromUtf8(e.what()) + QLatin1Char('\n'));
        return 1;
    }
    try {
        const SplitDays split = importExports(c.exports, c.options);
        if (!mayWrite(c, split.days))
            return 1;
        writeDayTables(c.folder, split.days, writeTable);
        for (const DayReadings &day : split.days)
            print(stderr, dayReportLine(day) + QLatin1Char('\n'));
        for (const QString &note : split.notes)
            print(stderr, note + QLatin1Char('\n'));
        print(stderr, summaryReportLine(split.counts) + QLatin1Char('\n'));
        return 0;
    } catch (const TableNotWritten &e) {
        print(stderr, QStringLiteral("%1: %2\n").arg(e.table, e.why));
    } catch (const ImportError &e) {
        print(stderr, QString::fromUtf8(e.what()) + QLatin1Char('\n'));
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
