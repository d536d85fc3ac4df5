#pragma once

#include "CsvRows.h"
#include "ExportReadings.h"
#include "GlucoseValue.h"
#include "ImportError.h"

#include <QByteArrayView>
#include <QString>

// Every reader needs the rows of its table to be whole: a row cut short (the
// last one of a file that was not copied to its end) or one with a stray
// delimiter would put values in the wrong columns.
void requireCells(const CsvRow &row, qsizetype count);

// The same for a layout whose rows may be ragged, as real exports' are: a row
// shorter than its header reads its missing cells as empty, unless it is the
// file's last row without a line end, which was cut short. A longer row is an
// error only where it holds a reading, which a stray delimiter may have moved.
void requireFittingRow(const CsvRow &row, qsizetype columns, bool holdsReading);

// The unit a header names at its end, as a glucose column's header does:
// "Historic Glucose mmol/L", "Glucose Value (mg/dL)", "[mmol/L]". A rate
// ("mg/dL/min") names none.
std::optional<GlucoseUnit> unitAtEnd(QByteArrayView header);

// A person's name from a cell that should hold one; empty when the cell holds
// what looks like a date or an identity number instead.
QString personName(QByteArrayView cell);

// The text of a cell, blanks around it dropped, for a message or a name.
QString cellText(QByteArrayView cell);

// The value of a cell (a number, or a word for Low or High); throws
// ImportError naming the text when it is none, or a number above any reading.
GlucoseValue valueOfCell(QByteArrayView cell, GlucoseUnit unit, qint64 line);

// A reading from an export in mg/dL whose sensor writes 39 for a value below
// its range and smaller numbers as error codes, which are no readings.
std::optional<GlucoseValue> sensorValue(QByteArrayView text, qint64 line);

bool isBlankCell(QByteArrayView cell);

// Turns around each section of the readings (from its start to the next's)
// that a layout listed with the newest first, so that the readings stand in
// the order they were taken: a device's clock put back in the autumn shows
// only so. A section is newest first when its first reading is later than
// its last.
void putInTakenOrder(ExportReadings &out, const QList<qsizetype> &sectionStarts);

// Adds a reading taken from the row. A reading from a last row without a line
// end is kept, but the summary names its line: the file may have been cut
// inside its value.
void addReading(ExportReadings &out, const ExportReading &reading, const CsvRow &row);
