#pragma once

#include <QList>
#include <QTimeZone>
#include <utility>

// The UTC offsets of a time zone over a span of time, looked up without
// asking the zone again for every reading.
class ZoneClock {
public:
    ZoneClock(const QTimeZone &zone, qint64 fromUtc, qint64 toUtc);

    // The wall-clock time at a UTC time.
    qint64 localOf(qint64 utc) const { return utc + offsetAt(utc); }
    // The UTC time of a wall-clock time; the first of the two when the
    // clock went back, the time an hour on when it skipped the hour.
    qint64 utcOf(qint64 local) const;

private:
    int offsetAt(qint64 utc) const;

    int initialOffset_ = 0;
    QList<std::pair<qint64, int>> changes_; // UTC time, offset from then on
};
