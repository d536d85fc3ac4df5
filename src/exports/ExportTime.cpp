#include "ExportTime.h"

#include "Blanks.h"
#include "ImportError.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>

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

// English month names, as logbooks write them ("Aug 7, 2017"); the first
// three letters are enough, and "Sept" is September too.
constexpr std::array<const char *, 12> monthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

std::optional<int> monthOfName(QByteArrayView word)
{
    if (word.size() < 3)
        return std::nullopt;
    const auto sameLetters = [](QByteArrayView a, QByteArrayView b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    for (std::size_t m = 0; m < monthNames.size(); ++m) {
        const QByteArrayView name(monthNames[m]);
        if (word.size() <= name.size() && sameLetters(word, name.first(word.size())))
            return int(m) + 1;
    }
    if (sameLetters(word, "sept"))
        return 9;
    return std::nullopt;
}

// Two-digit years as POSIX reads them: 69 to 99 are 1969 to 1999, the rest 2000 to 2068.
int fullYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year >= 69 ? 1900 + year : 2000 + year;
}

// "2024-03-01", "01-03-2024", "1.3.24" and the like.
std::optional<WrittenDate> numericDate(QByteArrayView text)
{
    qsizetype pos = 0;
    int a = 0, b = 0, c = 0;
    if (!takeNumber(text, pos, 1, 4, a) || pos >= text.size())
        return std::nullopt;
    const bool yearFirst = pos == 4;
    const char separator = text[pos];
    if (separator != '-' && separator != '/' && separator != '.')
        return std::nullopt;
    ++pos;
    if (!yearFirst && pos != 2 && pos != 3)
        return std::nullopt;
    if (!takeNumber(text, pos, 1, 2, b) || !takeChar(text, pos, separator))
        return std::nullopt;
    const qsizetype yearStart = pos;
    if (!takeNumber(text, pos, yearFirst ? 1 : 2, yearFirst ? 2 : 4, c))
        return std::nullopt;
    const qsizetype lastDigits = pos - yearStart;
    if (!yearFirst && lastDigits == 3)
        return std::nullopt;
    takeChar(text, pos, '.'); // "01.03.2024." as some write it
    if (pos != text.size())
        return std::nullopt;
    if (yearFirst)
        return WrittenDate{a, b, c, true, false};
    return WrittenDate{fullYear(c, int(lastDigits)), a, b, false, separator == '.'};
}

// "Aug 7, 2017", "August 7 2017", "7 Aug 2017".
std::optional<WrittenDate> namedMonthDate(QByteArrayView text)
{
    // Three words, blanks or a comma between them.
    std::array<QByteArrayView, 3> words;
    qsizetype count = 0;
    for (qsizetype pos = 0; pos < text.size();) {
        if (text[pos] == ' ' || text[pos] == ',') {
            ++pos;
            continue;
        }
        qsizetype end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != ',')
            ++end;
        if (count == qsizetype(words.size()))
            return std::nullopt;
        words[count++] = text.sliced(pos, end - pos);
        pos = end;
    }
    if (count != 3)
        return std::nullopt;
    const bool monthFirst = monthOfName(words[0]).has_value();
    const auto month = monthOfName(words[monthFirst ? 0 : 1]);
    const QByteArrayView dayText = words[monthFirst ? 1 : 0];
    qsizetype pos = 0;
    int day = 0, year = 0;
    if (!month || !takeNumber(dayText, pos, 1, 2, day) || pos != dayText.size())
        return std::nullopt;
    pos = 0;
    if (!takeNumber(words[2], pos, 4, 4, year) || pos != words[2].size())
        return std::nullopt;
    return WrittenDate{year, *month, day, true, false};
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

qint64 secondsOfMilliseconds(double milliseconds)
{
    const double first = double(secondsSinceEpoch(QDate(firstYear, 1, 1), 0)) * 1000;
    const double end = double(secondsSinceEpoch(QDate(lastYear + 1, 1, 1), 0)) * 1000;
    if (milliseconds >= first && milliseconds < end)
        return static_cast<qint64>(std::floor(milliseconds / 1000.0));
    // The year, where the number is one a date can have at all.
    const double days = std::floor(milliseconds / 86400000.0);
    const QDate date = std::isfinite(days) && std::abs(days) < 1e9
                           ? QDate::fromJulianDay(qint64(days) + epochJulianDay)
                           : QDate();
    const QString number = QString::number(milliseconds, 'f', 0);
    if (date.isValid())
        throw ImportError(Wording{QStringLiteral("the time %1 ms lies in the year %2, outside the "
                                                 "years %3 to %4"),
                                  QStringLiteral("tiden %1 ms ligger i året %2, utanför åren %3 "
                                                 "till %4")}
                              .arg(number)
                              .arg(date.year())
                              .arg(firstYear)
                              .arg(lastYear));
    throw ImportError(Wording{QStringLiteral("the time %1 ms lies outside the years %2 to %3"),
                              QStringLiteral("tiden %1 ms ligger utanför åren %2 till %3")}
                          .arg(number.left(40))
                          .arg(firstYear)
                          .arg(lastYear));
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

QDate WrittenDate::date(DateOrder order) const
{
    if (orderKnown || order != DateOrder::DayMonth)
        return QDate(year, first, second);
    return QDate(year, second, first);
}

QString WrittenDate::text() const
{
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return orderKnown ? QStringLiteral("%1-%2-%3").arg(year).arg(two(first), two(second))
                      : QStringLiteral("%1-%2-%3").arg(two(first), two(second)).arg(year);
}

std::optional<WrittenDate> writtenDateFromText(QByteArrayView text)
{
    text = trimmedBlanks(text);
    if (text.isEmpty())
        return std::nullopt;
    if (text.front() >= '0' && text.front() <= '9') {
        if (const auto date = numericDate(text))
            return date;
    }
    return namedMonthDate(text);
}

std::optional<WrittenClock> writtenClockFromText(QByteArrayView text)
{
    text = trimmedBlanks(text);
    qsizetype pos = 0;
    int secondOfDay = 0;
    if (!takeClock(text, pos, secondOfDay))
        return std::nullopt;
    const QByteArrayView rest = trimmedBlanks(text.sliced(pos));
    if (rest.isEmpty())
        return WrittenClock{secondOfDay, false};
    const int hour = secondOfDay / 3600;
    const bool am = rest.compare("AM", Qt::CaseInsensitive) == 0;
    const bool pm = rest.compare("PM", Qt::CaseInsensitive) == 0;
    if ((!am && !pm) || hour < 1 || hour > 12)
        return std::nullopt;
    // 12 AM is the hour after midnight, 12 PM the hour after noon.
    const int hour24 = hour % 12 + (pm ? 12 : 0);
    return WrittenClock{secondOfDay + (hour24 - hour) * 3600, true};
}

std::optional<WrittenStamp> writtenStampFromText(QByteArrayView text)
{
    text = trimmedBlanks(text);
    const qsizetype colon = text.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    // The clock's word starts after the last blank or T before its first colon.
    qsizetype start = colon;
    while (start > 0 && text[start - 1] != ' ' && text[start - 1] != 'T')
        --start;
    if (start == 0)
        return std::nullopt;
    const auto date = writtenDateFromText(text.first(start - 1));
    const auto clock = writtenClockFromText(text.sliced(start));
    if (!date || !clock)
        return std::nullopt;
    return WrittenStamp{*date, *clock};
}
