#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QList>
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

// A time of day, "07:30", "07:30:05", "7:30 PM", "12:05 AM"; none when the
// text is no such time.
std::optional<int> secondOfDayFromText(QByteArrayView text);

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

// A date of three numbers, "01-03-2024", "2024/03/01", "1.3.2024". Whether
// the first two of a date without the year first are day-month or
// month-day is for the whole file to settle.
struct NumericDate {
    int first = 0;
    int second = 0;
    int third = 0;
    bool yearFirst = false;
    // True when the numbers can only be day-month or only month-day.
    bool settlesDayMonth() const { return !yearFirst && first > 12 && second <= 12; }
    bool settlesMonthDay() const { return !yearFirst && second > 12 && first <= 12; }
};
std::optional<NumericDate> numericDateFromText(QByteArrayView text);
