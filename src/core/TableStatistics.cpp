/*
 * Gathers the figures of one table while its lines are reported, keeping running totals instead of
 * the values themselves. dataLine() updates the totals and the getters derive each figure from
 * them on request, so they can be asked at any point and cover the lines so far. figures() turns
 * the results into text, which summaryLine() puts into one sentence.
 */
#include "TableStatistics.h"

#include "Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 bandLow = 40; // the band runs from 4,0 to 10,0
constexpr qint64 bandHigh = 100;

// A number of tenths with one decimal and a decimal comma, or a dash for none.
QString tenthsText(std::optional<qint64> tenths)
{
    if (!tenths)
        return QStringLiteral("–");
    // The sign is written apart because the division drops it for small values: -5 / 10 is 0, but
    // the text must be -0,5.
    const qint64 magnitude = std::abs(*tenths);
    return QStringLiteral("%1%2,%3")
        .arg(*tenths < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10)
        .arg(magnitude % 10);
}

} // namespace

void TableStatistics::headerLine(LineKind, const QByteArray &line)
{
    headers_ << QString::fromUtf8(line);
}

void TableStatistics::dataLine(const DataLineReading &reading)
{
    ++dataLines_;
    if (!reading.hasValue)
        return;
    const qint64 t = reading.tenths;
    // The first value sets both bounds, since the initial 0 would otherwise stay as the minimum.
    minTenths_ = count_ == 0 ? t : std::min(minTenths_, t);
    maxTenths_ = count_ == 0 ? t : std::max(maxTenths_, t);
    ++count_;
    inBand_ += t >= bandLow && t <= bandHigh;
    sumTenths_ += t;
    // The order matters: one factor uses the mean before this value, the other the mean after it.
    // With 50 and then 60, delta is 10, the mean becomes 55 and the sum grows by 10 * 5 = 50.
    const double delta = double(t) - runningMean_;
    runningMean_ += delta / double(count_);
    squaredDeviations_ += delta * (double(t) - runningMean_);
}

std::optional<qint64> TableStatistics::minimum() const
{
    return count_ ? std::optional(minTenths_) : std::nullopt;
}

std::optional<qint64> TableStatistics::maximum() const
{
    return count_ ? std::optional(maxTenths_) : std::nullopt;
}

std::optional<qint64> TableStatistics::mean() const
{
    return count_ ? std::optional(quotientRoundedHalfAwayFromZero<qint64>(sumTenths_, count_))
                  : std::nullopt;
}

std::optional<double> TableStatistics::standardDeviation() const
{
    if (count_ < 2)
        return std::nullopt;
    return std::sqrt(std::max(0.0, squaredDeviations_ / double(count_ - 1)));
}

std::optional<qint64> TableStatistics::shareInBand() const
{
    // Two of three values give 2000 / 3, rounded to 667 and printed as 66,7.
    return count_ ? std::optional(quotientRoundedHalfAwayFromZero<qint64>(1000 * inBand_, count_))
                  : std::nullopt;
}

QStringList TableStatistics::figures() const
{
    const std::optional<double> deviation = standardDeviation();
    // summaryLine() picks these by position, so their order is fixed.
    return {QString::number(dataLines_),
            QString::number(count_),
            tenthsText(minimum()),
            tenthsText(maximum()),
            tenthsText(mean()),
            tenthsText(deviation ? std::optional(std::llround(*deviation)) : std::nullopt),
            tenthsText(shareInBand())};
}

QString TableStatistics::summaryLine() const
{
    const QStringList f = figures();
    // One call fills every field at once, so a "%" in a file name stays as it is.
    return QStringLiteral("%1: %2 datarader, %3 värden, min %4, max %5, medel %6, "
                          "standardavvikelse %7, %8 % inom 4,0–10,0")
        .arg(name_, f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
}
