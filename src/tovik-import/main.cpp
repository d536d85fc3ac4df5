#include "DayTableFiles.h"
#include "Errors.h"
#include "FolderWrites.h"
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
    if (!QFileInfo(c.folder).isDir()) {
        print(stderr, QStringLiteral("%1: no such folder\n").arg(c.folder));
        return 1;
    }
    try {
        const SplitDays split = importExports(c.exports, c.options);
        if (!mayWrite(c, split.days))
            return 1;
        writeDayTables(c.folder, split.days, replaceable(c, split.days));
        for (const DayReadings &day : split.days)
            print(stderr, dayReportLine(day) + QLatin1Char('\n'));
        print(stderr, summaryReportLine(split.counts) + QLatin1Char('\n'));
        return 0;
    } catch (const ClashError &e) { // a table made by another run since the check above
        print(stderr, QString::fromUtf8(e.what()) + QLatin1Char('\n') + nothingWritten);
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
