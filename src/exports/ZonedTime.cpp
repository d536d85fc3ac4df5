#include "ZonedTime.h"

#include "Blanks.h"
#include "ExportTime.h"
#include "ImportError.h"

#include <QByteArrayList>
#include <array>

namespace {

struct Abbreviation {
    const char *name;
    int minutesEast;
};

// Abbreviations that name one offset only; IST (Irish or Indian) and the
// like, which name two, are left out.
constexpr std::array<Abbreviation, 28> abbreviations = {{
    {"UTC", 0},    {"GMT", 0},     {"Z", 0},       {"WET", 0},    {"WEST", 60},  {"BST", 60},
    {"CET", 60},   {"CEST", 120},  {"MET", 60},    {"MEST", 120}, {"EET", 120},  {"EEST", 180},
    {"MSK", 180},  {"NST", -210},  {"NDT", -150},  {"AST", -240}, {"ADT", -180}, {"EST", -300},
    {"EDT", -240}, {"CST", -360},  {"CDT", -300},  {"MST", -420}, {"MDT", -360}, {"PST", -480},
    {"PDT", -420}, {"AKST", -540}, {"AKDT", -480}, {"HST", -600},
}};

std::optional<int> abbreviationOffset(QByteArrayView word)
{
    for (const Abbreviation &a : abbreviations) {
        if (word == a.name)
            return a.minutesEast * 60;
    }
    return std::nullopt;
}

// "+0100", "-05:00", after GMT or UTC or alone.
std::optional<int> numericOffset(QByteArrayView text)
{
    for (const char *prefix : {"GMT", "UTC"}) {
        if (text.startsWith(prefix))
            text = text.sliced(3);
    }
    if (text.size() < 3 || (text[0] != '+' && text[0] != '-'))
        return std::nullopt;
    QByteArray digits = text.sliced(1).toByteArray().replace(":", "");
    bool ok = false;
    const int hhmm = digits.toInt(&ok);
    if (!ok || (digits.size() != 4 && digits.size() != 2))
        return std::nullopt;
    const int hours = digits.size() == 2 ? hhmm : hhmm / 100;
    const int minutes = digits.size() == 2 ? 0 : hhmm % 100;
    if (hours > 18 || minutes > 59)
        return std::nullopt;
    return (text[0] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
}

std::optional<int> offsetOfWord(QByteArrayView word)
{
    if (const auto offset = abbreviationOffset(word))
        return offset;
    return numericOffset(word);
}

// "Fri Feb 20 15:34:59 EST 2015" and "Fri Feb 20 2015 15:34:59 GMT-0500 (EST)":
// a month, a day, a clock, a zone and a year, the weekday before them.
std::optional<qint64> spelledOut(QByteArrayView text)
{
    QByteArrayList words = text.toByteArray().split(' ');
    words.removeAll(QByteArray());
    if (!words.isEmpty() && words.last().startsWith('('))
        words.removeLast(); // the zone's name again, in brackets
    if (words.size() == 6)
        words.removeFirst(); // the weekday
    if (words.size() != 5)
        return std::nullopt;
    // date(1): MONTH DAY CLOCK ZONE YEAR; JavaScript: MONTH DAY YEAR CLOCK ZONE.
    const bool clockThird = words[2].contains(':');
    const QByteArray &clockText = clockThird ? words[2] : words[3];
    const QByteArray &zoneText = clockThird ? words[3] : words[4];
    const QByteArray &yearText = clockThird ? words[4] : words[2];
    const auto date = writtenDateFromText(words[0] + ' ' + words[1] + ' ' + yearText);
    const auto clock = writtenClockFromText(clockText);
    const auto offset = offsetOfWord(zoneText);
    if (!date || !date->orderKnown || !clock || !offset)
        return std::nullopt;
    const QDate day = date->date(DateOrder::MonthDay);
    if (!isYearInRange(day))
        return std::nullopt;
    return secondsSinceEpoch(day, clock->secondOfDay) - *offset;
}

} // namespace

std::optional<qint64> zonedTimeFromText(QByteArrayView text)
{
    text = trimmedBlanks(text);
    if (looksLikeIsoTime(text)) {
        try {
            const IsoTime time = isoTimeFromText(text);
            return time.utc ? std::optional<qint64>(time.seconds) : std::nullopt;
        } catch (const ImportError &) {
            return std::nullopt;
        }
    }
    return spelledOut(text);
}
