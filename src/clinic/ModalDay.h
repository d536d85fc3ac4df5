#pragma once

#include "TimelineGrid.h"

#include <array>
#include <optional>
#include <span>

// The modal day has a slot for each quarter of an hour from 06:00 to 05:45.
inline constexpr int slotMinutes = 15;
inline constexpr int slotsPerDay = 96;
inline constexpr int gridPointsPerSlot = slotMinutes / gridStepMinutes;

// The slot a grid point falls in: 06:00 to 06:14 is slot 0, 05:45 to 05:59 slot 95.
int slotOf(GridPoint point);

// The five percentiles of each slot, in order: 5, 25, 50 (the median), 75, 95.
inline constexpr std::array<double, 5> profilePercentiles{5, 25, 50, 75, 95};
enum ProfileLine { P5, P25, Median, P75, P95 };

// A value in tenths for each slot that has data.
using SlotSeries = std::array<std::optional<double>, slotsPerDay>;

struct ModalDay {
    std::array<SlotSeries, profilePercentiles.size()> lines; // indexed by ProfileLine
};

// The p-th percentile (0 to 100) of sorted values, interpolating linearly
// between ranks (sorted must not be empty): rank h = (n - 1) × p / 100 lies between the values at
// floor(h) and floor(h) + 1 and takes the straight line between them.
double percentile(std::span<const qint32> sorted, double p);

// Each slot's value smoothed once with the weights 1, 4, 1 on the slot before,
// itself and the slot after, around the day: the slot after 05:45 is 06:00.
// A neighbour without data leaves its weight out; a slot without data stays
// without.
SlotSeries smoothedAroundDay(const SlotSeries &series);

// The percentiles of all grid values in each slot, whatever their day, each
// line smoothed around the day.
ModalDay modalDay(std::span<const GridValue> values);
