#include "ConsensusMetrics.h"

#include "Rounding.h"

#include <QStringList>
#include <cmath>

namespace {

constexpr double mgPerDlPerMmol = 18.0156;

// The figure to one decimal, an exact half of a tenth to even.
double oneDecimal(double value)
{
    return std::nearbyint(value * 10) / 10;
}

// part / whole as a per cent to one decimal, exactly.
double percentOf(qint64 part, qint64 whole)
{
    return whole == 0 ? 0 : double(quotientRoundedHalfToEven(part * 1000, whole)) / 10;
}

struct Sums {
    qint64 count = 0;
    qint64 tenths = 0;
    double squares = 0; // of the deviations from the mean, in tenths, by Welford's method
    double mean = 0;
    std::array<qint64, rangeCount> inRange{};

    void add(qint32 value)
    {
        ++count;
        tenths += value;
        const double delta = value - mean;
        mean += delta / double(count);
        squares += delta * (value - mean);
        ++inRange[std::size_t(rangeOf(value))];
    }
};

Sums sumsOf(std::span<const DatedGrid> grids)
{
    Sums sums;
    for (const DatedGrid &g : grids) {
        for (const auto &value : g.grid) {
            if (value)
                sums.add(*value);
        }
    }
    return sums;
}

void addSpread(ConsensusMetrics &m, const Sums &s)
{
    const double mean = double(s.tenths) / double(s.count) / 10;
    m.meanMmol = double(quotientRoundedHalfToEven(s.tenths, s.count)) / 10;
    m.gmiPercent = oneDecimal(3.31 + 0.02392 * mean * mgPerDlPerMmol);
    m.gmiMmolMol = oneDecimal(12.71 + 4.70587 * mean);
    if (s.count < 2)
        return;
    const double sd = std::sqrt(std::max(0.0, s.squares / double(s.count - 1))) / 10;
    m.sdMmol = oneDecimal(sd);
    if (mean > 0)
        m.cvPercent = oneDecimal(100 * sd / mean);
}

QString jsonNumber(std::optional<double> value)
{
    return value ? QString::number(*value, 'f', 1) : QStringLiteral("null");
}

} // namespace

GlucoseRange rangeOf(qint32 tenths)
{
    if (tenths < 30)
        return GlucoseRange::VeryLow;
    if (tenths <= 38)
        return GlucoseRange::Low;
    if (tenths <= 100)
        return GlucoseRange::InRange;
    if (tenths <= 139)
        return GlucoseRange::High;
    return GlucoseRange::VeryHigh;
}

ConsensusMetrics consensusMetrics(std::span<const DatedGrid> grids, const ReportPeriod &period)
{
    ConsensusMetrics m;
    m.period = period;
    const Sums s = sumsOf(grids);
    m.gridValues = s.count;
    m.activePercent = percentOf(s.count, qint64(period.days()) * gridPointsPerDay);
    if (s.count == 0)
        return m;
    addSpread(m, s);
    for (int r = 0; r < rangeCount; ++r)
        m.rangePercent[r] = percentOf(s.inRange[r], s.count);
    const auto share = [&](GlucoseRange r) { return s.inRange[std::size_t(r)]; };
    m.belowRangePercent =
        percentOf(share(GlucoseRange::VeryLow) + share(GlucoseRange::Low), s.count);
    m.aboveRangePercent =
        percentOf(share(GlucoseRange::High) + share(GlucoseRange::VeryHigh), s.count);
    return m;
}

bool MetricTarget::metBy(double figure) const
{
    switch (comparison) {
    case AtLeast:
        return figure >= limit;
    case AtMost:
        return figure <= limit;
    case Below:
        return figure < limit;
    case Above:
        return figure > limit;
    }
    return false;
}

bool tooLittleData(const ConsensusMetrics &m)
{
    return !daysTarget.metBy(m.period.days()) || !activeTarget.metBy(m.activePercent);
}

QByteArray metricsJson(const ConsensusMetrics &m)
{
    const auto range = [&](GlucoseRange r) {
        return jsonNumber(m.gridValues > 0 ? std::optional(m.rangePercent[std::size_t(r)])
                                           : std::nullopt);
    };
    const QStringList fields{
        QStringLiteral("\"from\": \"%1\"").arg(m.period.first.toString(Qt::ISODate)),
        QStringLiteral("\"to\": \"%1\"").arg(m.period.last.toString(Qt::ISODate)),
        QStringLiteral("\"days\": %1").arg(m.period.days()),
        QStringLiteral("\"active_percent\": %1").arg(jsonNumber(m.activePercent)),
        QStringLiteral("\"mean_mmol\": %1").arg(jsonNumber(m.meanMmol)),
        QStringLiteral("\"gmi_percent\": %1").arg(jsonNumber(m.gmiPercent)),
        QStringLiteral("\"gmi_mmol_mol\": %1").arg(jsonNumber(m.gmiMmolMol)),
        QStringLiteral("\"sd_mmol\": %1").arg(jsonNumber(m.sdMmol)),
        QStringLiteral("\"cv_percent\": %1").arg(jsonNumber(m.cvPercent)),
        QStringLiteral("\"very_low_percent\": %1").arg(range(GlucoseRange::VeryLow)),
        QStringLiteral("\"low_percent\": %1").arg(range(GlucoseRange::Low)),
        QStringLiteral("\"in_range_percent\": %1").arg(range(GlucoseRange::InRange)),
        QStringLiteral("\"high_percent\": %1").arg(range(GlucoseRange::High)),
        QStringLiteral("\"very_high_percent\": %1").arg(range(GlucoseRange::VeryHigh)),
    };
    return (QLatin1Char('{') + fields.join(QStringLiteral(", ")) + QLatin1Char('}')).toUtf8();
}
