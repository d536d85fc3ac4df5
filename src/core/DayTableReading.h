#pragma once

#include "DayReadings.h"
#include "TableFile.h"

#include <QString>

// Reads an open day table into its readings with the table grammar the
// plotter uses. A «Tabell» line starts a new curve, and so does a reading
// earlier than the one before it (the readings of a curve stay in time
// order). A data line without a value is no reading and is skipped; a reading
// off the day (before 06:00 or after 05:59 the next morning) is left out and
// breaks its curve. The name and identity come from the first «Namn:» and
// «Personnummer:» lines without their leading word; the date from the first
// «Datum:» line holding a date written 2024-03-01, else from such a date in
// fileName (2024-03-01.tab), else it stays invalid. Throws ConversionError or
// InOutError as the plotter would, with file.lineNumber() at the bad line.
DayReadings readDayTable(TableFile &file, const QString &fileName);

// The same for a table held in memory, such as one just written from an export.
DayReadings readDayTableText(const QByteArray &text, const QString &fileName = {});

// The first valid date written yyyy-mm-dd in text; invalid when there is none.
QDate firstDateIn(const QString &text);
