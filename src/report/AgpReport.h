#pragma once

#include "ConsensusMetrics.h"

#include <QDate>
#include <QImage>
#include <QStringList>
#include <functional>
#include <vector>

// A day of the report: its date and its own chart, drawn when its page is
// (a year of charts is never held at once).
struct ReportDay {
    QDate date;
    std::function<QImage()> chart;
};

struct AgpReportContent {
    QStringList headerLines; // Namn, Personnummer, Period
    ConsensusMetrics metrics;
    QImage modalDay;
    std::vector<ReportDay> days; // in date order
    QDate printed;
};

// The clinician's report, A4 in Swedish. Page 1: the header lines, a word on
// too little data where there is, the metrics with their targets met or not,
// a stacked bar of the time in the five ranges and the modal day. Then the
// days' own charts, six to a page, each titled with its weekday and date
// ("fredag 2024-03-01"). Every page ends with the date of printing and its
// number.
QByteArray agpReport(const AgpReportContent &content);

// "Period: 2024-03-01 – 2024-03-14 (14 dagar)"
QString periodLine(const ReportPeriod &period);

// "fredag 2024-03-01"
QString dayTitle(const QDate &date);

// "För lite data: 10 dagar (minst 14), värden under 64,2 % av tiden (minst 70 %)."
QString tooLittleDataText(const ConsensusMetrics &m);
