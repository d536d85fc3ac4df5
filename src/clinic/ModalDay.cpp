#include "ModalDay.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

int slotOf(GridPoint point)
{
    const qint64 fromSix = (gridMinute(point) - 360) % minutesPerDay;
    return int((fromSix + minutesPerDay) % minutesPerDay / slotMinutes);
}

ModalDay modalDay(std::span<const GridValue> values)
{
    std::array<std::vector<qint32>, slotsPerDay> bySlot;
    for (const GridValue &v : values)
        bySlot[std::size_t(slotOf(v.point))].push_back(v.tenths);
    ModalDay day;
    for (int slot = 0; slot < slotsPerDay; ++slot) {
        std::vector<qint32> &inSlot = bySlot[std::size_t(slot)];
        if (inSlot.empty())
            continue;
        std::sort(inSlot.begin(), inSlot.end());
        for (std::size_t line = 0; line < profilePercentiles.size(); ++line)
            day.lines[line][slot] = percentile(inSlot, profilePercentiles[line]);
    }
    for (SlotSeries &line : day.lines)
        line = smoothedAroundDay(line);
    return day;
}
