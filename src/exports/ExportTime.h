#pragma once

#include "ImportOptions.h"

#include <QByteArrayView>
#include <QDate>
#include <optional>

// Times are counted in seconds since 1970-01-01 00:00, either on the UTC
// clock or on the wall clock of the place the readings were taken; the
// reader of each export knows which.
qint64 secondsSinceEpoch(QDate date, int secondOfDay);
QDate dateOfSeconds(qint64 seconds);

// The years a reading may carry: wide enough for a device's clock that was
// never set, narrow enough that every day, in every zone, has an ISO date
// to name its table.
inline constexpr int firstYear = 1900;
inline constexpr int lastYear = 9998;
bool isYearInRange(QDate date);
// Throws ImportError naming the text when the date lies outside those years.
void requireYearInRange(QDate date, QByteArrayView text);

// A time in milliseconds since 1970 UTC (Nightscout's "date"), in seconds.
// Throws ImportError naming its year when that lies outside the years above.
qint64 secondsOfMilliseconds(double milliseconds);

// An ISO 8601 date and time, "2024-03-01T07:30:05" (a blank may stand for
// the T; seconds and their fraction are optional), on the wall clock, or on
// UTC when it ends in Z or an offset such as +01:00.
struct IsoTime {
    qint64 seconds = 0;
    bool utc = false;
};

// Throws ImportError naming the text: a date that does not exist
// (2024-02-30) is told apart from a text that is no date at all.
IsoTime isoTimeFromText(QByteArrayView text);
// The same without the message, for telling formats apart.
bool looksLikeIsoTime(QByteArrayView text);

// A calendar date as an export writes it: "2024-03-01", "2024/03/01",
// "01-03-2024", "1.3.2024", "5/30/21" (a two-digit year is 2000 to 2068, or
// 1969 to 1999), "Aug 7, 2017", "7 Aug 2017". Without the year first or the
// month by its name, whether the first two numbers are day-month or
// month-day is for the whole file to settle.
struct WrittenDate {
    int year = 0;
    int first = 0; // the month when the order is known
    int second = 0;
    bool orderKnown = false;
    // Written with dots ("03.04.2024"), as only day-first dates are.
    bool dotted = false;

    // True when the numbers can only be day-month or only month-day.
    bool settlesDayMonth() const { return !orderKnown && first > 12 && second <= 12; }
    bool settlesMonthDay() const { return !orderKnown && second > 12 && first <= 12; }
    // The date in that order (ignored when the order is known); invalid
    // when there is no such date.
    QDate date(DateOrder order) const;
    // The date as written, for a message: "30-02-2024".
    QString text() const;
};
std::optional<WrittenDate> writtenDateFromText(QByteArrayView text);

// A time of day as an export writes it: "07:30", "7:30:05", "07:30:05.000",
// "7:30 PM", "12:05 AM". A 12-hour clock is a clue to the date order.
struct WrittenClock {
    int secondOfDay = 0;
    bool twelveHour = false;
};
std::optional<WrittenClock> writtenClockFromText(QByteArrayView text);

// A date and a time of day in one text, the time after the date's last
// part, with a blank or a T between: "03-01-2024 7:30 PM", "Aug 7, 2017
// 9:42:20 AM", "2024/03/01 07:30".
struct WrittenStamp {
    WrittenDate date;
    WrittenClock clock;
};
std::optional<WrittenStamp> writtenStampFromText(QByteArrayView text);
