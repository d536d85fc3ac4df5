// The simplest export: a header whose second cell names the unit, then rows
// of an ISO 8601 time and a value, separated by commas, semicolons or tabs.
// A time without a zone is on the wall clock; with Z or an offset, it is exact.
#include "ByteStream.h"
#include "ExportReaders.h"
#include "ExportTime.h"
#include "ReaderSupport.h"

ExportReadings readTwoColumn(ByteStream &stream, const DetectedExport &found)
{
    ExportReadings out;
    std::optional<GlucoseUnit> unit;
    forEachCsvRow(stream, found.delimiter, [&](const CsvRow &row) {
        if (!unit) {
            unit = unitNamedIn(row.cell(1)).value_or(GlucoseUnit::MmolPerLitre);
            return;
        }
        requireCells(row, 2);
        try {
            const IsoTime time = isoTimeFromText(row.cells[0]);
            addReading(out, {time.seconds, valueOfCell(row.cells[1], *unit, row.line), time.utc},
                       row);
        } catch (const ImportError &e) {
            throw e.atLine(row.line);
        }
    });
    return out;
}
