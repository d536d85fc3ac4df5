// Clarity CSV: a header of 13 or 14 columns (Index, Timestamp, Event Type,
// Event Subtype, Patient Info, Device Info, Source Device ID, Glucose Value,
// …), then rows without a timestamp that tell about the person and the
// devices, then one row per event. EGV rows are the sensor's readings; the
// value may be the word Low or High. Times are on the wall clock.
#include "ByteStream.h"
#include "ExportReaders.h"
#include "ExportTime.h"
#include "ReaderSupport.h"

// Each reader's helpers have a namespace of their own, so that readers
// compiled together (a unity build) never meet each other's names.
namespace clarity {

constexpr qsizetype timeColumn = 1;
constexpr qsizetype typeColumn = 2;
constexpr qsizetype infoColumn = 4;
constexpr qsizetype valueColumn = 7;

class DexcomReader {
public:
    void row(const CsvRow &row);
    ExportReadings finish();

private:
    void reading(const CsvRow &row);

    qsizetype columns_ = 0;
    GlucoseUnit unit_ = GlucoseUnit::MgPerDecilitre;
    QString firstName_;
    QString lastName_;
    ExportReadings out_;
};

void DexcomReader::row(const CsvRow &row)
{
    if (columns_ == 0) {
        columns_ = row.cells.size();
        unit_ = unitNamedIn(row.cells[valueColumn]).value_or(GlucoseUnit::MgPerDecilitre);
        return;
    }
    requireCells(row, columns_);
    const QByteArray type = row.cells[typeColumn].trimmed();
    if (type == "FirstName")
        firstName_ = QString::fromUtf8(row.cells[infoColumn]).trimmed();
    else if (type == "LastName")
        lastName_ = QString::fromUtf8(row.cells[infoColumn]).trimmed();
    else if (type.toUpper() == "EGV")
        reading(row);
}

void DexcomReader::reading(const CsvRow &row)
{
    if (isBlankCell(row.cells[valueColumn]))
        return;
    try {
        const IsoTime time = isoTimeFromText(row.cells[timeColumn]);
        addReading(out_,
                   {time.seconds, valueOfCell(row.cells[valueColumn], unit_, row.line), time.utc},
                   row);
    } catch (const ImportError &e) {
        throw e.atLine(row.line);
    }
}

ExportReadings DexcomReader::finish()
{
    out_.name = QStringList{firstName_, lastName_}.join(QLatin1Char(' ')).trimmed();
    return std::move(out_);
}

} // namespace clarity

ExportReadings readDexcomClarity(ByteStream &stream, const DetectedExport &found)
{
    clarity::DexcomReader reader;
    forEachCsvRow(stream, found.delimiter, [&](const CsvRow &row) { reader.row(row); });
    return reader.finish();
}
