#pragma once

#include "Plotter.h"

#include <QString>
#include <QStringList>
#include <optional>

// What one table held: its header lines and a summary of its values.
class TableStatistics : public PlotObserver {
public:
    explicit TableStatistics(QString tableName) : name_(std::move(tableName)) {}

    void headerLine(LineKind kind, const QByteArray &line) override;
    void dataLine(const DataLineReading &reading) override;

    const QString &name() const { return name_; }
    qint64 dataLines() const { return dataLines_; }
    qint64 values() const { return count_; }
    // In tenths, as the table writes its values; none when there are no values.
    std::optional<qint64> minimum() const;
    std::optional<qint64> maximum() const;
    // The mean in tenths, rounded to the nearest tenth with halves away from zero.
    std::optional<qint64> mean() const;
    // The sample standard deviation in tenths; none for fewer than two values.
    std::optional<double> standardDeviation() const;
    // The share of values from 4,0 to 10,0 in tenths of a per cent, halves rounded up.
    std::optional<qint64> shareInBand() const;
    // The name, identity-number and date lines, in the order they came.
    const QStringList &headerLines() const { return headers_; }

    // Data lines, values, minimum, maximum, mean, standard deviation and share,
    // as printed: numbers with one decimal and a decimal comma, a dash for none.
    QStringList figures() const;
    // One line: «Exempel.tab: 19 datarader, 19 värden, min 5,2, max 10,3, …».
    QString summaryLine() const;

private:
    QString name_;
    QStringList headers_;
    qint64 dataLines_ = 0;
    qint64 count_ = 0;
    qint64 inBand_ = 0;
    qint64 minTenths_ = 0;
    qint64 maxTenths_ = 0;
    // Exact, so that a mean halfway between two tenths always rounds the same way.
    qint64 sumTenths_ = 0;
    // Welford's running mean and sum of squared deviations, in tenths.
    double runningMean_ = 0;
    double squaredDeviations_ = 0;
};
