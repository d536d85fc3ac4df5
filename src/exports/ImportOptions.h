#pragma once

#include <QByteArray>
#include <QString>

// Whether dates such as 01-03-2024 are day-month or month-day, when no row
// of the export settles it.
enum class DateOrder { Undecided, DayMonth, MonthDay };

struct ImportOptions {
    QString name;        // replaces the name in the exports when not empty
    QString identity;    // the identity number; never taken from an export
    QByteArray timeZone; // an IANA name; empty for the system's zone
    DateOrder dateOrder = DateOrder::Undecided;
};
