/*
 * Turns written dates into seconds while the order of day and month may still be unknown. add()
 * places a reading at once when its date or an order in force allows it, and otherwise stores it
 * with 0 seconds and notes its index in a waiting list. settle() fills those in when a later row
 * proves the order, and finish() does so from weaker evidence. DatedValueRows feeds its rows
 * through this and puts the readings in order at the end.
 */
#include "DatedReadings.h"

#include "ImportError.h"
#include "ReaderSupport.h"

namespace {

Wording orderText(DateOrder order)
{
    return order == DateOrder::DayMonth
               ? Wording{QStringLiteral("day-month-year"), QStringLiteral("dag-månad-år")}
               : Wording{QStringLiteral("month-day-year"), QStringLiteral("månad-dag-år")};
}

QString optionText(DateOrder order)
{
    return order == DateOrder::DayMonth ? QStringLiteral("dmy") : QStringLiteral("mdy");
}

std::optional<DateOrder> orderSettledBy(const WrittenDate &date)
{
    if (date.settlesDayMonth())
        return DateOrder::DayMonth;
    if (date.settlesMonthDay())
        return DateOrder::MonthDay;
    return std::nullopt;
}

} // namespace

void DatedReadings::clue(const std::optional<WrittenDate> &date, bool twelveHour)
{
    twelveHour_ = twelveHour_ || twelveHour;
    // The first clue date that proves an order is kept, and later ones do not change it.
    if (date && clueOrder_ == DateOrder::Undecided)
        clueOrder_ = orderSettledBy(*date).value_or(DateOrder::Undecided);
}

void DatedReadings::add(ExportReadings &out, const CsvRow &row, const WrittenDate &date,
                        const WrittenClock &clock, const GlucoseValue &value, bool utc)
{
    twelveHour_ = twelveHour_ || clock.twelveHour;
    dotted_ = dotted_ || date.dotted;
    // Done before the reading is placed, so that a date such as 14-03-2024 is itself read in the
    // order it proves.
    if (const auto order = orderSettledBy(date))
        settle(out, *order, row.line);
    if (date.orderKnown || inForce() != DateOrder::Undecided) {
        addReading(out, {secondsOf(date, clock.secondOfDay, inForce(), row.line), value, utc}, row);
        return;
    }
    // The index is taken before the placeholder is added, so it is the place that reading will
    // get.
    waiting_.append({out.readings.size(), row.line, date, clock.secondOfDay});
    addReading(out, {0, value, utc}, row);
}

qint64 DatedReadings::secondsOf(const WrittenDate &written, int secondOfDay, DateOrder order,
                                qint64 line) const
{
    const QDate date = written.date(order);
    if (!date.isValid())
        throw ImportError(Wording{QStringLiteral("%1 is a date that does not exist"),
                                  QStringLiteral("%1 är ett datum som inte finns")}
                              .arg(written.text()),
                          line);
    if (!isYearInRange(date))
        throw ImportError(Wording{QStringLiteral("%1 lies outside the years %2 to %3"),
                                  QStringLiteral("%1 ligger utanför åren %2 till %3")}
                              .arg(date.toString(Qt::ISODate))
                              .arg(firstYear)
                              .arg(lastYear),
                          line);
    return secondsSinceEpoch(date, secondOfDay);
}

void DatedReadings::settle(ExportReadings &out, DateOrder order, qint64 line)
{
    if (settled_ == order)
        return;
    if (settled_ != DateOrder::Undecided)
        throw ImportError(Wording{QStringLiteral("this date is %1, but the one on line %2 is %3"),
                                  QStringLiteral("datumet är %1, men det på rad %2 är %3")}
                              .arg(orderText(order))
                              .arg(settledLine_)
                              .arg(orderText(settled_)),
                          line);
    // Readings before this row may already be placed by the given order, so a contradiction stops
    // the import instead of switching.
    if (given_ != DateOrder::Undecided && given_ != order)
        throw ImportError(Wording{QStringLiteral("this date is %1, not --date-order %2"),
                                  QStringLiteral("datumet är %1, inte %2 som valts")}
                              .arg(orderText(order))
                              .arg(Wording{optionText(given_), orderText(given_).swedish}),
                          line);
    settled_ = order;
    settledLine_ = line;
    // With 01-03-2024 waiting, a row with 14-03-2024 makes it 1 March. Each waiting reading passes
    // its own line, so an error names that row and not the one that settled the order.
    for (const Waiting &w : std::as_const(waiting_))
        out.readings[w.index].seconds = secondsOf(w.date, w.secondOfDay, order, w.line);
    waiting_ = {};
}

void DatedReadings::finish(ExportReadings &out)
{
    if (waiting_.isEmpty())
        return;
    // What the rows leave open, the option decides, else the clues.
    DateOrder order = given_;
    if (order == DateOrder::Undecided)
        order = clueOrder_;
    // Tried before the dots, so a file with both a 12-hour clock and dotted dates is read month
    // first: 01.03.2024 becomes 3 January.
    if (order == DateOrder::Undecided && twelveHour_)
        order = DateOrder::MonthDay;
    if (order == DateOrder::Undecided && dotted_)
        order = DateOrder::DayMonth;
    if (order == DateOrder::Undecided)
        throw DateOrderUndecided(
            {QStringLiteral("no date tells whether the dates are day-month-year or "
                            "month-day-year; give --date-order dmy or --date-order mdy"),
             QStringLiteral("inget datum visar om datumen är dag-månad-år eller månad-dag-år")});
    for (const Waiting &w : std::as_const(waiting_))
        out.readings[w.index].seconds = secondsOf(w.date, w.secondOfDay, order, w.line);
    waiting_ = {};
}

void DatedValueRows::header(const CsvRow &row)
{
    columns_ = row.cells.size();
    unit_ = knownUnit(row.cell(valueColumn_), row.line);
}

void DatedValueRows::row(const CsvRow &row)
{
    // Comes before the blank test, so that a row without a value is checked too.
    requireWholeRow(row, columns_);
    // No date is read from a row without a value, so its stamp may be blank or malformed.
    if (isBlankCell(row.cell(valueColumn_)))
        return;
    const WrittenStamp stamp = stampOfRow(row, dateColumn_, timeColumn_);
    dates_.add(out_, row, stamp.date, stamp.clock,
               valueOfCell(row.cell(valueColumn_), unit_, row.line));
}

ExportReadings DatedValueRows::finish()
{
    // The waiting list holds indexes into the readings, so the dates must be filled in before the
    // readings are reordered.
    dates_.finish(out_);
    putInTakenOrder(out_, {0});
    return std::move(out_);
}
