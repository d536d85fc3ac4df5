#pragma once

#include "DayReadings.h"

#include <QList>
#include <QString>

class QWidget;

// The questions the window's import asks on the way, as boxes over parent.

// The days of one export. When no row of it tells whether its dates are
// day-month or month-day, asks which; empty when the user cancels. Other
// errors of the export go on to the caller.
QList<DayReadings> readExportAsking(QWidget *parent, const QString &fileName);

// True when none of the days' tables is in the folder yet (existing is
// empty), or the user chose "Ersätt" when asked whether to replace those that are.
bool mayReplaceTables(QWidget *parent, const QStringList &existing);
