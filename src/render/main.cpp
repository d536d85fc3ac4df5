#include "AtomicWrite.h"
#include "ChartBackground.h"
#include "Errors.h"
#include "FileExists.h"
#include "PdfReport.h"
#include "PictureFiles.h"
#include "PictureFormats.h"
#include "Plotter.h"
#include "RenderOptions.h"
#include "TableStatistics.h"

#include <QDate>
#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// An error already reported on standard error; the run ends with status 1.
struct Failed {};

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

const QString standardOutput = QStringLiteral("(standard output)");

void report(const QString &where, const std::exception &error)
{
    print(stderr, QStringLiteral("%1: %2\n").arg(where, QString::fromUtf8(error.what())));
}

[[noreturn]] void fail(const QString &where, const std::exception &error)
{
    report(where, error);
    throw Failed{};
}

// Standard output takes the picture, the statistics and the help text. The
// bytes are flushed at once, since a small write only fails in the flush
// (a full disk, a closed pipe); the system's reason is the message.
void writeStandardOutput(const QByteArray &bytes)
{
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0)
        throw WriteError(std::strerror(errno));
}

void startPicture(ChartPicture &picture, const RenderOptions &o)
{
    switch (o.start) {
    case RenderOptions::Start::Chart:
        picture.setBitmap(drawChartBackground());
        break;
    case RenderOptions::Start::Blank:
        picture.clear();
        picture.canvas(); // an empty picture turns into the blank one
        break;
    case RenderOptions::Start::Background:
        try {
            if (!fileExists(o.background))
                throw InOutError("File not found");
            picture.replace(readPictureFile(o.background));
        } catch (const TovikError &e) {
            fail(o.background, e);
        }
        break;
    }
}

QString shownName(const QString &table)
{
    return table == QLatin1String("-") ? QStringLiteral("(standard input)") : table;
}

void plotTableFile(Btovik &unit, ChartPicture &picture, const QString &table,
                   TableStatistics &stats)
{
    const bool standardInput = table == QLatin1String("-");
    // Until this table is open, the line count is still the previous table's.
    bool opened = false;
    try {
        if (!standardInput && !fileExists(table))
            throw InOutError("File not found");
        const auto open = [&] {
            if (standardInput)
                unit.INFIL.openDescriptor(STDIN_FILENO);
            else
                unit.INFIL.open(table);
            opened = true;
        };
        plotTable(unit, picture, open, &stats);
    } catch (const TovikError &e) {
        const qint64 line = opened ? unit.INFIL.lineNumber() : 0;
        fail(line > 0 ? QStringLiteral("%1:%2").arg(stats.name()).arg(line) : stats.name(), e);
    }
}

void writeOutput(const ChartPicture &picture, const RenderOptions &o,
                 const std::vector<TableStatistics> &stats)
{
    try {
        if (o.output.isEmpty()) {
            writeStandardOutput(pictureFileBytes(picture, QStringLiteral("png")));
        } else if (extensionOf(o.output).toLower() == QLatin1String("pdf")) {
            writeFileAtomically(o.output, pdfReport(picture.image(), stats, QDate::currentDate()));
        } else {
            writeChartPicture(picture, o.output);
        }
    } catch (const TovikError &e) {
        fail(o.output.isEmpty() ? standardOutput : o.output, e);
    }
}

void printStatistics(const std::vector<TableStatistics> &stats)
{
    try {
        for (const TableStatistics &s : stats)
            writeStandardOutput((s.summaryLine() + QLatin1Char('\n')).toUtf8());
    } catch (const TovikError &e) {
        fail(standardOutput, e);
    }
}

int render(const RenderOptions &o)
{
    try {
        ChartPicture picture;
        startPicture(picture, o);
        Btovik unit;
        std::vector<TableStatistics> stats;
        for (const QString &table : o.tables) {
            stats.emplace_back(shownName(table));
            plotTableFile(unit, picture, table, stats.back());
        }
        writeOutput(picture, o, stats);
        if (o.stats)
            printStatistics(stats);
        return 0;
    } catch (const Failed &) {
        return 1;
    }
}

// The help or version text on standard output, or a usage error on standard error.
int showMessage(const ParsedCommandLine &parsed)
{
    if (parsed.exitStatus != 0) {
        print(stderr, parsed.message);
        return parsed.exitStatus;
    }
    try {
        writeStandardOutput(parsed.message.toUtf8());
    } catch (const TovikError &e) {
        report(standardOutput, e);
        return 1;
    }
    return 0;
}

// Standard error is for the user's errors; Qt's own notes stay out of it.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        print(stderr, message + QLatin1Char('\n'));
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietQt);
    // No display is needed: draw offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const ParsedCommandLine parsed =
        parseCommandLine(QGuiApplication::arguments(), isatty(STDOUT_FILENO));
    return parsed.options ? render(*parsed.options) : showMessage(parsed);
}
