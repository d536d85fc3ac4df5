#pragma once

#include "CsvRows.h"
#include "ExportReadings.h"
#include "ExportTime.h"
#include "ImportOptions.h"

#include <QList>

// The readings of an export whose dates may be day-month or month-day
// ("01-03-2024"). The file settles the order: a row whose day is above 12,
// else --date-order, else the clues it gives (a report's own date, such as
// "Generated on 14-03-2024"; a 12-hour clock, which comes with month-first
// dates; dates with dots, which are day-first wherever they are written).
// Readings whose date waits for the order keep their place among the others.
class DatedReadings {
public:
    explicit DatedReadings(DateOrder given) : given_(given) {}

    // A date that is no reading's (a report's) and the clock it came with,
    // as a clue; it settles nothing against the rows.
    void clue(const std::optional<WrittenDate> &date, bool twelveHour);

    // Adds a reading taken from the row at this date and time on the wall
    // clock (on UTC's, where the column says so). Throws ImportError naming the row for a date that
    // does not exist or lies outside the years a reading may carry, and for one whose order
    // contradicts the order settled before.
    void add(ExportReadings &out, const CsvRow &row, const WrittenDate &date,
             const WrittenClock &clock, const GlucoseValue &value, bool utc = false);

    // Places the readings still waiting; throws DateOrderUndecided when
    // nothing settles the order.
    void finish(ExportReadings &out);

private:
    struct Waiting {
        qsizetype index = 0; // of the reading in the export
        qint64 line = 0;
        WrittenDate date;
        int secondOfDay = 0;
    };

    void settle(ExportReadings &out, DateOrder order, qint64 line);
    qint64 secondsOf(const WrittenDate &date, int secondOfDay, DateOrder order, qint64 line) const;
    DateOrder inForce() const { return settled_ != DateOrder::Undecided ? settled_ : given_; }

    DateOrder given_;
    DateOrder settled_ = DateOrder::Undecided;
    qint64 settledLine_ = 0;
    DateOrder clueOrder_ = DateOrder::Undecided;
    bool twelveHour_ = false;
    bool dotted_ = false;
    QList<Waiting> waiting_;
};

// The rows of a layout that holds each reading's date and time (one stamp,
// or a date and a time) and its one glucose value in fixed columns, after a
// header whose value column names the unit (Glooko, diasend, mySugr). A row
// without a value is no reading; the rows may list the newest first.
class DatedValueRows {
public:
    // dateColumn < 0: the time column holds the whole stamp.
    DatedValueRows(qsizetype dateColumn, qsizetype timeColumn, qsizetype valueColumn,
                   DateOrder order)
        : dateColumn_(dateColumn), timeColumn_(timeColumn), valueColumn_(valueColumn), dates_(order)
    {}

    // The header: its cells, and its value column's unit.
    void header(const CsvRow &row);
    // A row after the header.
    void row(const CsvRow &row);
    // For a clue to the dates' order, and the person's name.
    DatedReadings &dates() { return dates_; }
    ExportReadings &readings() { return out_; }
    ExportReadings finish();

private:
    qsizetype dateColumn_;
    qsizetype timeColumn_;
    qsizetype valueColumn_;
    qsizetype columns_ = 0;
    GlucoseUnit unit_ = GlucoseUnit::MmolPerLitre;
    DatedReadings dates_;
    ExportReadings out_;
};
