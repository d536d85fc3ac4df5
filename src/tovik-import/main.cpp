#include "AtomicWrite.h"
#include "DayTableFiles.h"
#include "Errors.h"
#include "Import.h"
#include "ImportCommandLine.h"
#include "ImportError.h"
#include "ImportReport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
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
    if (!QFileInfo(c.folder).isDir()) {
        print(stderr, QStringLiteral("%1: no such folder\n").arg(c.folder));
        return 1;
    }
    try {
        const SplitDays split = importExports(c.exports, c.options);
        if (!mayWrite(c, split.days))
            return 1;
        // Day tables are readings kept for good: each is on the disk before it counts as written.
        writeDayTables(c.folder, split.days, [](const QString &name, const QByteArray &bytes) {
            writeFileAtomically(name, bytes, Durability::Synced);
        });
        for (const DayReadings &day : split.days)
            print(stderr, dayReportLine(day) + QLatin1Char('\n'));
        for (const QString &note : split.notes)
            print(stderr, note + QLatin1Char('\n'));
        print(stderr, summaryReportLine(split.counts) + QLatin1Char('\n'));
        return 0;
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
    const ParsedImportCommand parsed = parseImportCommandLine(QCoreApplication::arguments());
    if (!parsed.command) {
        print(parsed.exitStatus == 0 ? stdout : stderr, parsed.message);
        return parsed.exitStatus;
    }
    return runImport(*parsed.command);
}
