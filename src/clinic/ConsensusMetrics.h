#pragma once

#include "DayGrid.h"

#include <QByteArray>
#include <QDate>
#include <array>
#include <optional>
#include <span>

// The days a report covers: every calendar day from first to last, whether
// a table holds readings for it or not.
struct ReportPeriod {
    QDate first;
    QDate last;
    int days() const { return int(first.daysTo(last)) + 1; }
};

// The five ranges of the consensus, on values in tenths as tovik keeps them:
// very low below 3,0; low 3,0 to 3,8; in range 3,9 to 10,0; high 10,1 to
// 13,9; very high from 14,0.
enum class GlucoseRange { VeryLow, Low, InRange, High, VeryHigh };
inline constexpr int rangeCount = 5;
GlucoseRange rangeOf(qint32 tenths);

// The consensus figures of a period, computed on the 5-minute grid. Every
// figure is rounded to one decimal (halves to even), and the targets are
// judged on the figures as rounded, so a report never shows "70,0 %" as met
// for "more than 70 %". Figures that need values are empty without them.
struct ConsensusMetrics {
    ReportPeriod period;
    qint64 gridValues = 0;
    double activePercent = 0; // grid points with a value, of all the period's grid points
    std::optional<double> meanMmol;
    std::optional<double> gmiPercent;              // 3,31 + 0,02392 × the mean in mg/dL
    std::optional<double> gmiMmolMol;              // 12,71 + 4,70587 × the mean in mmol/L
    std::optional<double> sdMmol;                  // the sample standard deviation (n - 1)
    std::optional<double> cvPercent;               // SD / mean
    std::array<double, rangeCount> rangePercent{}; // indexed by GlucoseRange
    double belowRangePercent = 0;                  // very low and low together
    double aboveRangePercent = 0;                  // high and very high together
};

ConsensusMetrics consensusMetrics(std::span<const DatedGrid> grids, const ReportPeriod &period);

// A target of the consensus: the figure compared with the limit.
struct MetricTarget {
    enum Comparison { AtLeast, AtMost, Below, Above } comparison;
    double limit;
    bool metBy(double figure) const;
};

inline constexpr MetricTarget daysTarget{MetricTarget::AtLeast, 14};
inline constexpr MetricTarget activeTarget{MetricTarget::AtLeast, 70};
inline constexpr MetricTarget cvTarget{MetricTarget::AtMost, 36};
inline constexpr MetricTarget veryLowTarget{MetricTarget::Below, 1};
inline constexpr MetricTarget belowRangeTarget{MetricTarget::Below, 4};
inline constexpr MetricTarget inRangeTarget{MetricTarget::Above, 70};
inline constexpr MetricTarget aboveRangeTarget{MetricTarget::Below, 25};
inline constexpr MetricTarget veryHighTarget{MetricTarget::Below, 5};

// Fewer days than 14 or less than 70 % of the period with readings: too
// little data for the profile to be trusted.
bool tooLittleData(const ConsensusMetrics &m);

// One JSON object on one line, keys in snake case, numbers with one decimal
// (days as a whole number), null for a figure without values.
QByteArray metricsJson(const ConsensusMetrics &m);
