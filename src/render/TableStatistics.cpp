/*
 * Sums up a table as its lines arrive: each data line updates counts, extremes and running sums,
 * and the figures are worked out from these when asked for, so no value is stored. Without values
 * the figures are empty, which decimalComma shows as a dash.
 */
#include "TableStatistics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint32 bandLow = 40; // the band runs from 4,0 to 10,0
constexpr qint32 bandHigh = 100;

} // namespace

void TableStatistics::headerLine(LineKind, const QByteArray &line)
{
    headers_ << QString::fromUtf8(line);
}

void TableStatistics::dataLine(const DataLineReading &reading)
{
    ++dataLines_;
    // A line without a value is still a data line, so dataLines_ can be larger than count_.
    if (!reading.hasValue)
        return;
    const qint32 t = reading.tenths;
    // The first value sets both extremes; compared with the initial 0, a minimum of 5,2 would come
    // out as 0.
    minTenths_ = count_ == 0 ? t : std::min(minTenths_, t);
    maxTenths_ = count_ == 0 ? t : std::max(maxTenths_, t);
    ++count_;
    // Whole tenths compare exactly, and both limits belong to the band.
    inBand_ += t >= bandLow && t <= bandHigh;
    sum_ += t / 10.0;
    sumOfSquares_ += (t / 10.0) * (t / 10.0);
}

std::optional<double> TableStatistics::minimum() const
{
    return count_ ? std::optional(minTenths_ / 10.0) : std::nullopt;
}

std::optional<double> TableStatistics::maximum() const
{
    return count_ ? std::optional(maxTenths_ / 10.0) : std::nullopt;
}

std::optional<double> TableStatistics::mean() const
{
    return count_ ? std::optional(sum_ / double(count_)) : std::nullopt;
}

std::optional<double> TableStatistics::standardDeviation() const
{
    if (count_ < 2)
        return std::nullopt;
    const double n = double(count_);
    // The values 5,0 and 7,0 give sums of 12 and 74, so (74 - 144 / 2) / 1 = 2 and a deviation of
    // about 1,4.
    const double variance = (sumOfSquares_ - sum_ * sum_ / n) / (n - 1);
    // With equal values, rounding can leave the variance just below zero, whose root would be NaN.
    return std::sqrt(std::max(0.0, variance));
}

std::optional<double> TableStatistics::shareInBand() const
{
    return count_ ? std::optional(100.0 * double(inBand_) / double(count_)) : std::nullopt;
}

QString decimalComma(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("–");
    QString text = QString::number(*value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    // A value such as -0,04 rounds to a zero that keeps its sign.
    return text == QLatin1String("-0,0") ? QStringLiteral("0,0") : text;
}

QString TableStatistics::summaryLine() const
{
    // One call fills every field at once, so a "%" in a file name stays as it is.
    return QStringLiteral("%1: %2 datarader, %3 värden, min %4, max %5, medel %6, "
                          "standardavvikelse %7, %8 % inom 4,0–10,0")
        .arg(name_, QString::number(dataLines_), QString::number(count_),
             decimalComma(minimum()), decimalComma(maximum()), decimalComma(mean()),
             decimalComma(standardDeviation()), decimalComma(shareInBand()));
}
