/*
 * Turns one day table into an InputDay. The readings are read at once, while the chart is left as
 * a function that opens the file again and plots it when called. Errors from either reading go
 * through failInput, which puts the file's name before the message.
 */
#include "AgpInputs.h"

#include "ChartBackground.h"
#include "DayTableReading.h"
#include "FileExists.h"
#include "Plotter.h"

namespace {

[[noreturn]] void failInput(const QString &fileName, qint64 line, const TovikError &error)
{
    const QString where = line > 0 ? QStringLiteral("%1:%2").arg(fileName).arg(line) : fileName;
    throw InputError(
        QStringLiteral("%1: %2").arg(where, QString::fromUtf8(error.what())).toStdString());
}

QImage tableChart(const QString &fileName)
{
    ChartPicture picture;
    picture.setBitmap(drawChartBackground());
    Btovik unit;
    try {
        plotTable(unit, picture, [&] { unit.INFIL.open(fileName); });
    } catch (const TovikError &e) {
        failInput(fileName, unit.INFIL.lineNumber(), e);
    }
    return picture.image();
}

InputDay dayTableInput(const QString &fileName)
{
    TableFile file;
    try {
        if (!fileExists(fileName))
            throw InOutError("File not found");
        file.open(fileName);
        // The function keeps its own copy of the name, since it is called after this one has
        // returned; the file must still be there then.
        return {readDayTable(file, fileName), fileName,
                [fileName] { return tableChart(fileName); }};
    } catch (const TovikError &e) {
        failInput(fileName, file.lineNumber(), e);
    }
}

} // namespace

QList<InputDay> readInput(const QString &fileName)
{
    // Exports of sensors and meters are told apart here, once their readers
    // are in: `if (isExport(fileName)) return the days of the export;`.
    return {dayTableInput(fileName)};
}
