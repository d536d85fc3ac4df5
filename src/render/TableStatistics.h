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
    std::optional<double> minimum() const;
    std::optional<double> maximum() const;
    std::optional<double> mean() const;
    // The sample standard deviation; none for fewer than two values.
    std::optional<double> standardDeviation() const;
    // The share of values from 4,0 to 10,0, in per cent.
    std::optional<double> shareInBand() const;
    // The name, identity-number and date lines, in the order they came.
    const QStringList &headerLines() const { return headers_; }

    // One line: «Exempel.tab: 19 datarader, 19 värden, min 5,2, max 10,3, …».
    QString summaryLine() const;

private:
    QString name_;
    QStringList headers_;
    qint64 dataLines_ = 0;
    qint64 count_ = 0;
    qint64 inBand_ = 0;
    qint32 minTenths_ = 0;
    qint32 maxTenths_ = 0;
    double sum_ = 0;
    double sumOfSquares_ = 0;
};

// A number with one decimal and a decimal comma, or a dash for none.
QString decimalComma(std::optional<double> value);
