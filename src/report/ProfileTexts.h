#pragma once

#include "GlucoseProfile.h"

#include <QString>
#include <QStringList>

// The Swedish words of a glucose profile, as the report, the lines under the
// profile's chart and the window say them.

// "1 dag", "13 dagar", "13,5 dagar"
QString daysText(double days);

// "2024-03-01 00:00 – 2024-03-14 00:00 (13 dagar)"
QString periodSpanText(const ProfilePeriod &period);

// How the period was chosen: "de senaste 14 dagarna", "alla dagar",
// "2024-03-01 – 2024-03-14", "från 2024-03-01", ...
QString periodChoiceText(const PeriodChoice &choice);

// "Period: 2024-03-01 00:00 – 2024-03-14 00:00 (13 dagar), de senaste 14 dagarna"
QString periodLine(const ProfilePeriod &period);

// "Mål för de flesta vuxna med typ 1- eller typ 2-diabetes", and so on.
QString targetGroupText(TargetGroup group);

// "Anna Exempel, 19121212-1212": the names and the identity numbers, each once.
QString peopleText(const GlucoseProfile &profile);

// The main figures in a line: "I målområdet 72,3 %, medel 7,8 mmol/l, GMI 6,9 %";
// of a meter's readings only, "Endast mätarvärden: medel 6,5 mmol/l, i målområdet 100,0 %".
QString figuresLine(const ConsensusMetrics &m);

// "För lite data: 13 dagar (minst 14). Tolka profilen med försiktighet." It
// names only what falls short; empty when nothing does.
QString tooLittleDataText(const ConsensusMetrics &m);

// What a meter's readings only give instead of a modal day.
QString meterReadingsOnlyText();

// The three lines under the profile's chart: the person, the period, the
// main figures.
QStringList chartLines(const GlucoseProfile &profile);

// Swedish numbers: one decimal and a decimal comma, "7,8".
QString decimalText(double value);

// "72,3 %"
QString percentText(double value);
