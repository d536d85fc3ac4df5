#pragma once

#include "DayReadings.h"

#include <QDate>
#include <QList>
#include <array>
#include <optional>
#include <span>

// The day on a 5-minute grid: 06:00, 06:05, …, 05:55 the next morning. Readings
// every minute and every quarter of an hour weigh alike on it.
inline constexpr int gridStepMinutes = 5;
inline constexpr int gridPointsPerDay = 288;
inline constexpr qint32 gridFirstMinute = 360;

// A value in tenths for each grid point that has one.
using DayGrid = std::array<std::optional<qint32>, gridPointsPerDay>;

struct DatedGrid {
    QDate date;
    DayGrid grid;
};

// The minute of the day of grid point index (0 is 06:00, 287 is 05:55).
constexpr qint32 gridMinute(int index)
{
    return gridFirstMinute + index * gridStepMinutes;
}

// The readings of a day on the grid. A reading on a grid minute gives that
// point its own value; between two neighbouring readings of one curve less
// than a gap apart (ReadingPauses.h), each grid point takes the straight line's value, rounded
// to a tenth (halves to even) as tovik keeps its values. Nothing joins two
// curves. Where curves overlap, the first curve that reaches a point gives it.
DayGrid dayGrid(const DayReadings &day);

// One grid for each date, in date order; days of the same date are put on
// one grid, the earlier day in the list first. Days without a date keep a
// grid each, after the dated ones.
QList<DatedGrid> gridsByDate(std::span<const DayReadings> days);

// How many grid points hold a value, over all grids.
qint64 gridValueCount(std::span<const DatedGrid> grids);
