#include "Import.h"

#include "ByteStream.h"
#include "DayTableText.h"
#include "ExportFormat.h"
#include "ExportReaders.h"
#include "ImportError.h"
#include "ImportReport.h"

#include <QFile>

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
    case ExportFormat::CareLink:
        return readCareLink(stream, found, options.dateOrder);
    case ExportFormat::Glooko:
        return readGlooko(stream, found, options.dateOrder);
    }
    return {};
}

// A message without a line number stands in front of the file's name alone.
template <typename Error> [[noreturn]] void rethrowIn(const Error &e, const QString &fileName)
{
    throw e.inFile(fileName);
}

} // namespace

QTimeZone importTimeZone(const ImportOptions &options)
{
    if (options.timeZone.isEmpty())
        return QTimeZone::systemTimeZone();
    const QTimeZone zone(options.timeZone);
    if (!zone.isValid())
        throw ImportError(Wording{QStringLiteral("%1 is no time zone this system knows (such as "
                                                 "Europe/Stockholm)"),
                                  QStringLiteral("%1 är ingen tidszon som systemet känner (som "
                                                 "Europe/Stockholm)")}
                              .arg(QString::fromUtf8(options.timeZone)));
    return zone;
}

ExportReadings readExport(QIODevice &device, const ImportOptions &options)
{
    ByteStream stream(device);
    if (stream.head().isEmpty())
        throw ImportError({QStringLiteral("the file is empty"), QStringLiteral("filen är tom")});
    const auto found = detectExport(stream.head(), stream.headIsWhole());
    if (!found)
        throw ImportError(Wording{QStringLiteral("not an export that tovik knows; it reads %1"),
                                  QStringLiteral("inte en export som tovik känner; tovik läser %1")}
                              .arg(knownExportFormats()));
    ExportReadings readings = readFormat(stream, *found, options);
    readings.notes.windows1252 = stream.encoding() == TextEncoding::Windows1252;
    if (readings.readings.isEmpty())
        throw ImportError(Wording{QStringLiteral("no readings in this %1 export"),
                                  QStringLiteral("inga avläsningar i denna export (%1)")}
                              .arg(exportFormatName(found->format)));
    return readings;
}

ExportReadings readExportFile(const QString &fileName, const ImportOptions &options)
{
    QFile file(fileName);
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw ImportError(Wording{QStringLiteral("cannot be opened: %1"),
                                      QStringLiteral("kan inte öppnas: %1")}
                                  .arg(file.errorString()));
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
    QStringList notes;
    for (const QString &fileName : fileNames) {
        exports.append(readExportFile(fileName, options));
        notes << exportNoteLines(fileName, exports.last().notes);
        if (name.isEmpty())
            name = oneLine(exports.last().name);
    }
    SplitDays split = splitIntoDays(exports, zone, name, oneLine(options.identity));
    split.notes = notes;
    return split;
}

QList<DayReadings> readExportDays(const QStringList &fileNames, const ImportOptions &options)
{
    return importExports(fileNames, options).days;
}
