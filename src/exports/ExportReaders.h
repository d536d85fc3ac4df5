#pragma once

#include "ExportFormat.h"
#include "ExportReadings.h"
#include "ImportOptions.h"

#include "CsvRows.h"

class ByteStream;

// One reader per export format. Each takes the stream after detection has
// named the format, reads it to its end and yields every reading in it; a
// row that cannot be read ends the reading with an ImportError naming its line.
ExportReadings readLibreView(ByteStream &stream, const DetectedExport &found, DateOrder order);

// Each CSV layout's recogniser looks at the first rows of the file (split
// with the delimiter given) and tells whether they are its layout's.
std::optional<DetectedExport> recogniseLibreView(const QList<CsvRow> &rows, char delimiter);
std::optional<DetectedExport> recogniseDexcomClarity(const QList<CsvRow> &rows, char delimiter);
std::optional<DetectedExport> recogniseCareLink(const QList<CsvRow> &rows, char delimiter);
std::optional<DetectedExport> recogniseGlooko(const QList<CsvRow> &rows, char delimiter);
std::optional<DetectedExport> recogniseMySugr(const QList<CsvRow> &rows, char delimiter);
std::optional<DetectedExport> recogniseTConnect(const QList<CsvRow> &rows, char delimiter);
std::optional<DetectedExport> recogniseNightscoutTable(const QList<CsvRow> &rows, char delimiter);
std::optional<DetectedExport> recogniseGenericCsv(const QList<CsvRow> &rows, char delimiter);
ExportReadings readDexcomClarity(ByteStream &stream, const DetectedExport &found);
ExportReadings readNightscoutJson(ByteStream &stream);
ExportReadings readNightscoutText(ByteStream &stream, const DetectedExport &found);
ExportReadings readTidepoolJson(ByteStream &stream);
ExportReadings readXDrip(ByteStream &stream, const DetectedExport &found);
ExportReadings readTwoColumn(ByteStream &stream, const DetectedExport &found);
ExportReadings readCareLink(ByteStream &stream, const DetectedExport &found, DateOrder order);
ExportReadings readGlooko(ByteStream &stream, const DetectedExport &found, DateOrder order);
ExportReadings readMySugr(ByteStream &stream, const DetectedExport &found, DateOrder order);
ExportReadings readTConnect(ByteStream &stream, const DetectedExport &found);
ExportReadings readNightscoutTable(ByteStream &stream, const DetectedExport &found,
                                   DateOrder order);
ExportReadings readGenericCsv(ByteStream &stream, const DetectedExport &found, DateOrder order);
