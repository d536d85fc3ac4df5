#pragma once

// What the round trip of a day through its table compares: every reading of
// every curve, and the header.
#include "DayReadings.h"

#include <QString>

// Empty when the two days hold the same readings in the same curves, else
// what differs first.
inline QString dayDifference(const DayReadings &a, const DayReadings &b)
{
    if (a.name != b.name || a.identity != b.identity || a.date != b.date)
        return QStringLiteral("header: %1/%2/%3 against %4/%5/%6")
            .arg(a.name, a.identity, a.date.toString(Qt::ISODate), b.name, b.identity,
                 b.date.toString(Qt::ISODate));
    if (a.curves.size() != b.curves.size())
        return QStringLiteral("%1 curves against %2").arg(a.curves.size()).arg(b.curves.size());
    for (qsizetype c = 0; c < a.curves.size(); ++c) {
        if (a.curves[c].size() != b.curves[c].size())
            return QStringLiteral("curve %1: %2 readings against %3")
                .arg(c + 1)
                .arg(a.curves[c].size())
                .arg(b.curves[c].size());
        for (qsizetype i = 0; i < a.curves[c].size(); ++i) {
            const DayPoint p = a.curves[c][i];
            const DayPoint q = b.curves[c][i];
            if (p.minuteOfDay != q.minuteOfDay || p.tenths != q.tenths)
                return QStringLiteral("curve %1 reading %2: %3/%4 against %5/%6")
                    .arg(c + 1)
                    .arg(i + 1)
                    .arg(p.minuteOfDay)
                    .arg(p.tenths)
                    .arg(q.minuteOfDay)
                    .arg(q.tenths);
        }
    }
    return {};
}
