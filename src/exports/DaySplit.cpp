#include "DaySplit.h"

#include "ExportTime.h"
#include "ReadingPauses.h"
#include "ZoneClock.h"

#include <QMap>
#include <algorithm>

namespace {

constexpr qint64 dayStartMinute = 6 * 60;
constexpr qint64 minutesPerDay = 24 * 60;

qint64 floorDiv(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a - 1) / b) - 1;
}

// A reading placed on both clocks: the exact time, for order, duplicates
// and pauses, and the wall clock, for the day and the minute it is drawn at.
struct PlacedReading {
    qint64 utcSeconds = 0;
    qint64 localMinute = 0;
    qint32 source = 0;
    GlucoseValue value;

    qint64 utcMinute() const { return floorDiv(utcSeconds, 60); }
};

std::pair<qint64, qint64> secondsSpan(const QList<ExportReadings> &exports)
{
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = std::numeric_limits<qint64>::min();
    for (const ExportReadings &e : exports) {
        for (const ExportReading &r : e.readings) {
            low = std::min(low, r.seconds);
            high = std::max(high, r.seconds);
        }
    }
    constexpr qint64 margin = 2 * 86400;
    return {low - margin, high + margin};
}

QList<PlacedReading> placed(const QList<ExportReadings> &exports, const QTimeZone &zone)
{
    const auto [from, to] = secondsSpan(exports);
    const ZoneClock clock(zone, from, to);
    QList<PlacedReading> all;
    for (qsizetype source = 0; source < exports.size(); ++source) {
        for (const ExportReading &r : exports[source].readings) {
            const qint64 utc = r.utc ? r.seconds : clock.utcOf(r.seconds);
            const qint64 local = r.utc ? clock.localOf(r.seconds) : r.seconds;
            all.append({utc, floorDiv(local, 60), qint32(source), r.value});
        }
    }
    return all;
}

// The median pause between an export's readings, in minutes: 5 or 15 for a
// sensor, hours for a meter.
qint64 typicalInterval(const ExportReadings &e, const QTimeZone &zone)
{
    const QList<PlacedReading> own = placed({e}, zone);
    QList<qint64> minutes;
    minutes.reserve(own.size());
    for (const PlacedReading &r : own)
        minutes.append(r.utcMinute());
    std::sort(minutes.begin(), minutes.end());
    minutes.erase(std::unique(minutes.begin(), minutes.end()), minutes.end());
    return typicalPause(minutes);
}

// Builds the days of merged exports, reading by reading in time order.
class SplitDaysBuilder {
public:
    SplitDaysBuilder(QList<qint64> typical, QString name, QString identity)
        : typical_(std::move(typical)), name_(std::move(name)), identity_(std::move(identity))
    {}

    void take(const PlacedReading &r);
    SplitDays finish();

private:
    bool startsNewCurve(const PlacedReading &r, const DayReadings &day, qint32 minuteOfDay);

    QList<qint64> typical_;
    QString name_;
    QString identity_;
    QMap<qint64, DayReadings> days_;
    std::optional<PlacedReading> previous_;
    ImportCounts counts_;
};

bool SplitDaysBuilder::startsNewCurve(const PlacedReading &r, const DayReadings &day,
                                      qint32 minuteOfDay)
{
    bool newCurve = day.curves.isEmpty() || minuteOfDay <= day.curves.last().last().minuteOfDay;
    if (previous_) {
        const qint64 pause = r.utcMinute() - previous_->utcMinute();
        const qint64 usual = std::min(typical_[r.source], typical_[previous_->source]);
        // A meter's readings are hours apart by nature: those of a day stay
        // one curve, as their owner would type them into a table.
        if (isGap(pause) && !isMeterRhythm(usual)) {
            ++counts_.gaps;
            newCurve = true;
        }
    }
    return newCurve;
}

void SplitDaysBuilder::take(const PlacedReading &r)
{
    if (previous_ && r.utcMinute() == previous_->utcMinute()) {
        ++counts_.duplicates;
        return;
    }
    // The day runs from 06:00 to 05:59 the next morning.
    const qint64 dayNumber = floorDiv(r.localMinute - dayStartMinute, minutesPerDay);
    const qint32 minuteOfDay = qint32(r.localMinute - dayNumber * minutesPerDay);
    DayReadings &day = days_[dayNumber];
    if (!day.date.isValid()) {
        day.date = dateOfSeconds(dayNumber * 86400);
        day.name = name_;
        day.identity = identity_;
    }
    if (startsNewCurve(r, day, minuteOfDay))
        day.curves.append(DayCurve());
    day.curves.last().append({minuteOfDay, r.value.tenths});
    ++counts_.readings;
    counts_.low += r.value.mark == RangeMark::Low ? 1 : 0;
    counts_.high += r.value.mark == RangeMark::High ? 1 : 0;
    previous_ = r;
}

SplitDays SplitDaysBuilder::finish()
{
    SplitDays split{days_.values(), counts_};
    split.counts.days = split.days.size();
    return split;
}

} // namespace

SplitDays splitIntoDays(const QList<ExportReadings> &exports, const QTimeZone &zone,
                        const QString &name, const QString &identity)
{
    QList<qint64> typical;
    for (const ExportReadings &e : exports)
        typical.append(typicalInterval(e, zone));
    QList<PlacedReading> all = placed(exports, zone);
    std::stable_sort(all.begin(), all.end(), [](const PlacedReading &a, const PlacedReading &b) {
        return a.utcSeconds < b.utcSeconds;
    });
    SplitDaysBuilder builder(std::move(typical), name, identity);
    for (const PlacedReading &r : std::as_const(all))
        builder.take(r);
    return builder.finish();
}
