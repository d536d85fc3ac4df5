#include "ZoneClock.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

ZoneClock::ZoneClock(const QTimeZone &zone, qint64 fromUtc, qint64 toUtc)
{
    const QDateTime from = QDateTime::fromSecsSinceEpoch(fromUtc, Qt::UTC);
    const QDateTime to = QDateTime::fromSecsSinceEpoch(toUtc, Qt::UTC);
    initialOffset_ = zone.offsetFromUtc(from);
    for (const QTimeZone::OffsetData &change : zone.transitions(from, to))
        changes_.append({change.atUtc.toSecsSinceEpoch(), change.offsetFromUtc});
}

int ZoneClock::offsetAt(qint64 utc) const
{
    const auto after =
        std::upper_bound(changes_.cbegin(), changes_.cend(), utc,
                         [](qint64 t, const auto &change) { return t < change.first; });
    return after == changes_.cbegin() ? initialOffset_ : std::prev(after)->second;
}

qint64 ZoneClock::utcOf(qint64 local) const
{
    // Offsets never reach 14 hours; the offsets in force 14 hours either side
    // are the only ones this wall-clock time can be on.
    constexpr qint64 span = 14 * 3600;
    const int before = offsetAt(local - span);
    const int after = offsetAt(local + span);
    std::optional<qint64> first;
    for (const int offset : {before, after}) {
        const qint64 utc = local - offset;
        if (offsetAt(utc) == offset && (!first || utc < *first))
            first = utc;
    }
    return first ? *first : local - before;
}
