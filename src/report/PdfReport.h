#pragma once

#include "TableStatistics.h"

#include <QDate>
#include <QImage>
#include <vector>

// One A4 page to hand over: the tables' header lines and statistics as text,
// the chart at its full resolution below them, and the date of printing.
QByteArray pdfReport(const QImage &chart, const std::vector<TableStatistics> &tables,
                     const QDate &printed);
