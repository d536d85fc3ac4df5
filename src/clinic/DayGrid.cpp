#include "DayGrid.h"

#include "ReadingPauses.h"
#include "Rounding.h"

#include <algorithm>
#include <map>

namespace {

bool onGrid(qint32 minute)
{
    return minute >= gridFirstMinute && (minute - gridFirstMinute) % gridStepMinutes == 0 &&
           (minute - gridFirstMinute) / gridStepMinutes < gridPointsPerDay;
}

int gridIndex(qint32 minute)
{
    return (minute - gridFirstMinute) / gridStepMinutes;
}

void setOnce(DayGrid &grid, qint32 minute, qint32 tenths)
{
    std::optional<qint32> &point = grid[gridIndex(minute)];
    if (!point)
        point = tenths;
}

// The grid points strictly between two readings, on the line joining them.
void fillBetween(DayGrid &grid, const DayPoint &a, const DayPoint &b)
{
    const qint32 span = b.minuteOfDay - a.minuteOfDay;
    if (span <= 0 || isGap(span))
        return;
    for (qint32 m = a.minuteOfDay + 1; m < b.minuteOfDay; ++m) {
        if (!onGrid(m))
            continue;
        const qint64 numerator =
            qint64(a.tenths) * span + qint64(b.tenths - a.tenths) * (m - a.minuteOfDay);
        setOnce(grid, m, qint32(quotientRoundedHalfToEven(numerator, span)));
    }
}

void addCurve(DayGrid &grid, const DayCurve &curve)
{
    for (qsizetype i = 0; i < curve.size(); ++i) {
        if (onGrid(curve[i].minuteOfDay))
            setOnce(grid, curve[i].minuteOfDay, curve[i].tenths);
        if (i + 1 < curve.size())
            fillBetween(grid, curve[i], curve[i + 1]);
    }
}

void addDay(DayGrid &grid, const DayReadings &day)
{
    for (const DayCurve &curve : day.curves)
        addCurve(grid, curve);
}

} // namespace

DayGrid dayGrid(const DayReadings &day)
{
    DayGrid grid;
    addDay(grid, day);
    return grid;
}

QList<DatedGrid> gridsByDate(std::span<const DayReadings> days)
{
    std::map<QDate, DayGrid> dated;
    QList<DatedGrid> undated;
    for (const DayReadings &day : days) {
        if (day.date.isValid())
            addDay(dated[day.date], day);
        else
            undated.append({QDate(), dayGrid(day)});
    }
    QList<DatedGrid> grids;
    for (const auto &[date, grid] : dated)
        grids.append({date, grid});
    return grids + undated;
}

qint64 gridValueCount(std::span<const DatedGrid> grids)
{
    qint64 count = 0;
    for (const DatedGrid &g : grids)
        count += std::count_if(g.grid.begin(), g.grid.end(), [](const auto &v) { return v; });
    return count;
}
