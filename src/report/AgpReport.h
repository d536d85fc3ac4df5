#pragma once

#include "GlucoseProfile.h"

#include <QDate>
#include <QImage>
#include <QString>

struct AgpReportContent {
    GlucoseProfile profile;
    QImage modalDay; // the profile's chart, as modalDayChart draws it
    QDate printed;
};

// The clinician's report, A4 in Swedish. Page 1: the person, the period and
// how it was chosen, the group whose targets apply, a word where the days are
// of several people, where there are only a meter's readings or too little
// data; the metrics with their targets met or not beside a bar of the time in
// the five ranges; the modal day. Then the days' own charts, six to a page,
// each titled with its weekday and date ("fredag 2024-03-01"). Every page ends
// with the date of printing and its number. All text keeps within the page's
// text column, wrapped where it is long.
QByteArray agpReport(const AgpReportContent &content);

// The metrics table of page 1: a heading row, then a row a figure, each of
// four cells: what it is, its value, the target on it and whether the target
// is met ("Ja", "Nej"; empty without a target or a value). The shares of time
// are those of the profile's target group, from low to high.
QList<QStringList> metricsTableRows(const GlucoseProfile &profile);

// "fredag 2024-03-01"
QString dayTitle(const QDate &date);
