#include "ModalDay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<qint32> slotValues(std::span<const DatedGrid> grids, int slot)
{
    std::vector<qint32> values;
    for (const DatedGrid &g : grids) {
        for (int k = 0; k < gridPointsPerSlot; ++k) {
            if (const auto v = g.grid[slot * gridPointsPerSlot + k])
                values.push_back(*v);
        }
    }
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

double percentile(std::span<const qint32> sorted, double p)
{
    const double rank = double(sorted.size() - 1) * p / 100.0;
    const auto below = std::size_t(std::floor(rank));
    if (below + 1 >= sorted.size())
        return sorted[below];
    const double fraction = rank - double(below);
    return sorted[below] + fraction * (sorted[below + 1] - sorted[below]);
}

SlotSeries smoothedAroundDay(const SlotSeries &series)
{
    SlotSeries smoothed;
    for (int i = 0; i < slotsPerDay; ++i) {
        if (!series[i])
            continue;
        double sum = 4 * *series[i];
        double weight = 4;
        for (const int neighbour : {(i + slotsPerDay - 1) % slotsPerDay, (i + 1) % slotsPerDay}) {
            if (series[neighbour]) {
                sum += *series[neighbour];
                weight += 1;
            }
        }
        smoothed[i] = sum / weight;
    }
    return smoothed;
}

ModalDay modalDay(std::span<const DatedGrid> grids)
{
    ModalDay day;
    for (int slot = 0; slot < slotsPerDay; ++slot) {
        const std::vector<qint32> values = slotValues(grids, slot);
        if (values.empty())
            continue;
        for (std::size_t line = 0; line < profilePercentiles.size(); ++line)
            day.lines[line][slot] = percentile(values, profilePercentiles[line]);
    }
    for (SlotSeries &line : day.lines)
        line = smoothedAroundDay(line);
    return day;
}
