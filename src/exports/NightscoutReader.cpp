// Nightscout's entries: JSON objects with "type" ("sgv" from a sensor, "mbg"
// from a meter, "cal" and others no readings), "date" in milliseconds since
// 1970 UTC, "dateString", and the value in "sgv" or "mbg", always mg/dL.
// The CSV and TSV download has no header and one row per sensor entry:
// dateString, date, sgv, direction, device.
#include "ByteStream.h"
#include "ExportReaders.h"
#include "ExportTime.h"
#include "JsonEntries.h"
#include "ReaderSupport.h"

#include <QJsonObject>
#include <QLocale>
#include <cmath>

namespace nightscout {

qint64 secondsOfMilliseconds(double ms)
{
    return static_cast<qint64>(std::floor(ms / 1000.0));
}

// A time in milliseconds within the years a reading may carry; otherwise
// the entry's dateString says why not.
bool isMillisecondsInRange(double ms)
{
    const double first = double(secondsSinceEpoch(QDate(firstYear, 1, 1), 0)) * 1000;
    const double end = double(secondsSinceEpoch(QDate(lastYear + 1, 1, 1), 0)) * 1000;
    return ms >= first && ms < end;
}

// A JSON number as the text it stood for ("5.55", not 5.5499999…).
QByteArray numberText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().toUtf8();
    if (!value.isDouble())
        return QByteArray("(not a number)");
    return QByteArray::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
}

// The time of an entry: "date" in milliseconds, else "dateString".
ExportReading timeOfEntry(const QJsonObject &entry, qint64 line)
{
    const QJsonValue date = entry.value(QLatin1String("date"));
    if (date.isDouble() && isMillisecondsInRange(date.toDouble()))
        return {secondsOfMilliseconds(date.toDouble()), {}, true};
    const QJsonValue dateString = entry.value(QLatin1String("dateString"));
    if (!dateString.isString())
        throw ImportError(
            {QStringLiteral("an entry without a time"), QStringLiteral("en post utan tid")}, line);
    try {
        const IsoTime time = isoTimeFromText(dateString.toString().toUtf8());
        // Without an offset the service's clock is UTC.
        return {time.seconds, {}, true};
    } catch (const ImportError &e) {
        throw e.atLine(line);
    }
}

void takeNightscoutEntry(const QJsonObject &entry, qint64 line, ExportReadings &out)
{
    const QString type = entry.value(QLatin1String("type")).toString();
    const bool meter = type == QLatin1String("mbg");
    if (!meter && type != QLatin1String("sgv") &&
        !(type.isEmpty() && entry.contains(QLatin1String("sgv"))))
        return;
    const QByteArray text =
        numberText(entry.value(meter ? QLatin1String("mbg") : QLatin1String("sgv")));
    const std::optional<GlucoseValue> value =
        meter ? valueOfCell(text, GlucoseUnit::MgPerDecilitre, line) : sensorValue(text, line);
    if (!value) {
        ++out.notes.sensorErrorCodes;
        return;
    }
    ExportReading reading = timeOfEntry(entry, line);
    reading.value = *value;
    out.readings.append(reading);
}

void takeRow(const CsvRow &row, qsizetype columns, ExportReadings &out)
{
    requireCells(row, columns);
    if (isBlankCell(row.cells[2]))
        return;
    const std::optional<GlucoseValue> value = sensorValue(row.cells[2], row.line);
    if (!value) {
        ++out.notes.sensorErrorCodes;
        return;
    }
    bool isNumber = false;
    const qint64 ms = row.cells[1].trimmed().toLongLong(&isNumber);
    isNumber = isNumber && isMillisecondsInRange(double(ms));
    qint64 seconds = 0;
    if (isNumber) {
        seconds = secondsOfMilliseconds(double(ms));
    } else {
        try {
            seconds = isoTimeFromText(row.cells[0]).seconds;
        } catch (const ImportError &e) {
            throw e.atLine(row.line);
        }
    }
    addReading(out, {seconds, *value, true}, row);
}

} // namespace nightscout

ExportReadings readNightscoutJson(ByteStream &stream)
{
    ExportReadings out;
    forEachJsonEntry(stream, [&](const QJsonObject &entry, qint64 line) {
        nightscout::takeNightscoutEntry(entry, line, out);
    });
    return out;
}

ExportReadings readNightscoutText(ByteStream &stream, const DetectedExport &found)
{
    ExportReadings out;
    qsizetype columns = 0;
    forEachCsvRow(stream, found.delimiter, [&](const CsvRow &row) {
        if (columns == 0)
            columns = row.cells.size();
        nightscout::takeRow(row, columns, out);
    });
    return out;
}
