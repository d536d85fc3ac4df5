#include "Import.h"

#include "ByteStream.h"
#include "DayTableText.h"
#include "Errors.h"
#include "ExportFormat.h"
#include "ExportReaders.h"
#include "FileExists.h"
#include "ImportError.h"
#include "InputOutput.h"

#include <QFile>
#include <unistd.h>

namespace {

ExportReadings readFormat(ByteStream &stream, const DetectedExport &found,
                          const ImportOptions &options)
{
    switch (found.format) {
    case ExportFormat::LibreView:
        return readLibreView(stream, found, options.dateOrder);
    case ExportFormat::DexcomClarity:
        return readDexcomClarity(stream, found);
    case ExportFormat::NightscoutJson:
        return readNightscoutJson(stream);
    case ExportFormat::NightscoutText:
        return readNightscoutText(stream, found);
    case ExportFormat::TidepoolJson:
        return readTidepoolJson(stream);
    case ExportFormat::XDrip:
        return readXDrip(stream, found);
    case ExportFormat::TwoColumn:
        return readTwoColumn(stream, found);
    }
    return {};
}

// A message without a line number stands in front of the file's name alone.
template <typename Error> [[noreturn]] void rethrowIn(const Error &e, const QString &fileName)
{
    throw e.inFile(fileName);
}

// Opens the file into file, which closes it again.
void openedFile(QFile &file, const QString &fileName)
{
    int fd = -1;
    try {
        throwUnlessFile(fileName);
        fd = openForReading(fileName);
    } catch (const InOutError &e) {
        throw ImportError(QString::fromUtf8(e.what()));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw ImportError(file.errorString());
    }
}

} // namespace

QTimeZone importTimeZone(const ImportOptions &options)
{
    if (options.timeZone.isEmpty())
        return QTimeZone::systemTimeZone();
    const QTimeZone zone(options.timeZone);
    if (!zone.isValid())
        throw ImportError(QStringLiteral("%1 is no time zone this system knows (such as "
                                         "Europe/Stockholm)")
                              .arg(QString::fromUtf8(options.timeZone)));
    return zone;
}

ExportReadings readExport(QIODevice &device, const ImportOptions &options)
{
    ByteStream stream(device);
    if (stream.head().isEmpty())
        throw ImportError(QStringLiteral("the file is empty"));
    const auto found = detectExport(stream.head(), stream.headIsWhole());
    if (!found)
        throw ImportError(QStringLiteral("not an export that tovik knows; it reads %1")
                              .arg(knownExportFormats()));
    ExportReadings readings = readFormat(stream, *found, options);
    if (readings.readings.isEmpty())
        throw ImportError(
            QStringLiteral("no readings in this %1 export").arg(exportFormatName(found->format)));
    return readings;
}

ExportReadings readExportFile(const QString &fileName, const ImportOptions &options)
{
    QFile file;
    try {
        // A missing file, a folder or one that cannot be opened, in the words
        // the tables' reader uses.
        openedFile(file, fileName);
        return readExport(file, options);
    } catch (const DateOrderUndecided &e) {
        rethrowIn(e, fileName);
    } catch (const ImportError &e) {
        rethrowIn(e, fileName);
    }
}

SplitDays importExports(const QStringList &fileNames, const ImportOptions &options)
{
    const QTimeZone zone = importTimeZone(options);
    QList<ExportReadings> exports;
    QString name = oneLine(options.name);
    for (const QString &fileName : fileNames) {
        exports.append(readExportFile(fileName, options));
        if (name.isEmpty())
            name = oneLine(exports.last().name);
    }
    return splitIntoDays(exports, zone, name, oneLine(options.identity));
}

QList<DayReadings> readExportDays(const QStringList &fileNames, const ImportOptions &options)
{
    return importExports(fileNames, options).days;
}
