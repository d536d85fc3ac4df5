#include "ExportTime.h"

#include "Blanks.h"
#include "ImportError.h"

#include <QByteArray>
#include <algorithm>

namespace {

constexpr qint64 secondsPerDay = 86400;
constexpr qint64 epochJulianDay = 2440588; // 1970-01-01

enum class Parsed { Ok, NoSuchDate, OutOfRange, NotATime };

// Reads the digits at pos (at least min, at most max of them) into value.
bool takeNumber(QByteArrayView text, qsizetype &pos, int min, int max, int &value)
{
    int count = 0;
    value = 0;
    while (pos < text.size() && count < max && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    return count >= min;
}

bool takeChar(QByteArrayView text, qsizetype &pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// HH:MM[:SS[.fff]] at pos, into seconds of the day.
bool takeClock(QByteArrayView text, qsizetype &pos, int &secondOfDay)
{
    int hour = 0, minute = 0, second = 0, fraction = 0;
    if (!takeNumber(text, pos, 1, 2, hour) || !takeChar(text, pos, ':') ||
        !takeNumber(text, pos, 2, 2, minute))
        return false;
    if (takeChar(text, pos, ':') && !takeNumber(text, pos, 2, 2, second))
        return false;
    if (takeChar(text, pos, '.') && !takeNumber(text, pos, 1, 9, fraction))
        return false;
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    secondOfDay = hour * 3600 + minute * 60 + second;
    return true;
}

// Z, or +HH:MM, +HHMM, +HH (and the same with -), into seconds east of UTC.
bool takeZone(QByteArrayView text, qsizetype &pos, bool &utc, int &offset)
{
    utc = pos < text.size();
    offset = 0;
    if (!utc || takeChar(text, pos, 'Z') || takeChar(text, pos, 'z'))
        return true;
    const char sign = text[pos];
    if (sign != '+' && sign != '-')
        return false;
    ++pos;
    int hours = 0, minutes = 0;
    if (!takeNumber(text, pos, 2, 2, hours))
        return false;
    takeChar(text, pos, ':');
    if (pos < text.size() && !takeNumber(text, pos, 2, 2, minutes))
        return false;
    if (hours > 18 || minutes > 59)
        return false;
    offset = (sign == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    return true;
}

Parsed parseIso(QByteArrayView text, IsoTime &time)
{
    text = trimmedBlanks(text);
    qsizetype pos = 0;
    int year = 0, month = 0, day = 0, secondOfDay = 0, offset = 0;
    if (!takeNumber(text, pos, 4, 4, year) || !takeChar(text, pos, '-') ||
        !takeNumber(text, pos, 2, 2, month) || !takeChar(text, pos, '-') ||
        !takeNumber(text, pos, 2, 2, day))
        return Parsed::NotATime;
    if (!takeChar(text, pos, 'T') && !takeChar(text, pos, ' '))
        return Parsed::NotATime;
    if (!takeClock(text, pos, secondOfDay) || !takeZone(text, pos, time.utc, offset) ||
        pos != text.size())
        return Parsed::NotATime;
    const QDate date(year, month, day);
    if (!date.isValid())
        return Parsed::NoSuchDate;
    if (!isYearInRange(date))
        return Parsed::OutOfRange;
    time.seconds = secondsSinceEpoch(date, secondOfDay) - offset;
    return Parsed::Ok;
}

} // namespace

qint64 secondsSinceEpoch(QDate date, int secondOfDay)
{
    return (date.toJulianDay() - epochJulianDay) * secondsPerDay + secondOfDay;
}

QDate dateOfSeconds(qint64 seconds)
{
    const qint64 days =
        seconds >= 0 ? seconds / secondsPerDay : -((-seconds - 1) / secondsPerDay) - 1;
    return QDate::fromJulianDay(days + epochJulianDay);
}

bool isYearInRange(QDate date)
{
    return date.isValid() && date.year() >= firstYear && date.year() <= lastYear;
}

void requireYearInRange(QDate date, QByteArrayView text)
{
    if (isYearInRange(date))
        return;
    throw ImportError(Wording{QStringLiteral("%1 lies outside the years %2 to %3"),
                              QStringLiteral("%1 ligger utanför åren %2 till %3")}
                          .arg(quoted(trimmedBlanks(text)))
                          .arg(firstYear)
                          .arg(lastYear));
}

std::optional<int> secondOfDayFromText(QByteArrayView text)
{
    text = trimmedBlanks(text);
    qsizetype pos = 0;
    int secondOfDay = 0;
    if (!takeClock(text, pos, secondOfDay))
        return std::nullopt;
    const QByteArray rest = trimmedBlanks(text.sliced(pos)).toByteArray().toUpper();
    if (rest.isEmpty())
        return secondOfDay;
    const int hour = secondOfDay / 3600;
    if ((rest != "AM" && rest != "PM") || hour < 1 || hour > 12)
        return std::nullopt;
    // 12 AM is the hour after midnight, 12 PM the hour after noon.
    const int hour24 = hour % 12 + (rest == "PM" ? 12 : 0);
    return secondOfDay + (hour24 - hour) * 3600;
}

IsoTime isoTimeFromText(QByteArrayView text)
{
    IsoTime time;
    const Parsed parsed = parseIso(text, time);
    const QString shown = quoted(trimmedBlanks(text));
    if (parsed == Parsed::NoSuchDate)
        throw ImportError(Wording{QStringLiteral("%1 is a date that does not exist"),
                                  QStringLiteral("%1 är ett datum som inte finns")}
                              .arg(shown));
    if (parsed == Parsed::NotATime)
        throw ImportError(Wording{QStringLiteral("%1 is not a date and time"),
                                  QStringLiteral("%1 är inte ett datum och en tid")}
                              .arg(shown));
    if (parsed == Parsed::OutOfRange)
        requireYearInRange(QDate(), text);
    return time;
}

bool looksLikeIsoTime(QByteArrayView text)
{
    IsoTime time;
    return parseIso(text, time) != Parsed::NotATime;
}

std::optional<NumericDate> numericDateFromText(QByteArrayView text)
{
    text = trimmedBlanks(text);
    NumericDate d;
    qsizetype pos = 0;
    if (!takeNumber(text, pos, 1, 4, d.first) || pos >= text.size())
        return std::nullopt;
    d.yearFirst = pos == 4;
    const char separator = text[pos];
    if (separator != '-' && separator != '/' && separator != '.')
        return std::nullopt;
    ++pos;
    if (!takeNumber(text, pos, 1, 2, d.second) || !takeChar(text, pos, separator) ||
        !takeNumber(text, pos, d.yearFirst ? 1 : 4, d.yearFirst ? 2 : 4, d.third) ||
        pos != text.size())
        return std::nullopt;
    return d;
}
