#pragma once

#include <QDate>
#include <QString>

// The date of a day table: the first date written 2024-03-01 in its file
// name (as tovik-import names its tables), else in its first «Datum:» line
// that holds one; invalid when neither does or the file cannot be read.
QDate dayTableDate(const QString &fileName);

// Going day by day through a folder of tables: the table of the nearest date
// before (step -1) or after (step +1) date, among the tables in the folder of
// fileName with its extension. Dates without a table are skipped, so are
// tables without a date; of several tables of one date, the first by name
// is taken. Empty when there is no such day.
QString neighbouringDayTable(const QString &fileName, const QDate &date, int step);
