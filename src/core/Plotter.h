#pragma once

#include "Btovik.h"
#include "ChartPicture.h"

#include <QString>
#include <functional>

// The chart's pixel mapping: 06:00 (minute 360) at x = 40, an hour every 40
// pixels; the value 0 at y = 680, one unit every 34 pixels upwards.
qint32 plotX(qint32 minuteOfDay);
qint32 plotY(qint32 tenths);

inline constexpr TRect nameRect{50, 730, 400, 750};
inline constexpr TRect identityRect{50, 752, 484, 772};
inline constexpr TRect dateRect{50, 772, 484, 792};

// Sees the header lines and the points of a plotting run as they are read.
class PlotObserver {
public:
    virtual ~PlotObserver() = default;
    // kind is NameLine, IdentityLine or DateLine.
    virtual void headerLine(LineKind kind, const QByteArray &line) = 0;
    virtual void dataLine(const DataLineReading &reading) = 0;
};

// A table's width line, unit.INRAD: sets the table pen's width and colour,
// BREDD, and COL to the colour text's number (0 for a colour name).
void applyWidthLine(Btovik &unit, ChartCanvas &canvas);

// One plotting run of the table file named INFILNAMN onto the chart picture.
// A missing file does nothing; an unreadable file or a bad time or value ends
// the run with an exception, and what was drawn before stays.
void GETTAB(Btovik &unit, ChartPicture &picture, PlotObserver *observer = nullptr);

// A plotting run whose table openFile opens in unit.INFIL (a named file, or
// standard input); the file is closed however the run ends.
void plotTable(Btovik &unit, ChartPicture &picture, const std::function<void()> &openFile,
               PlotObserver *observer = nullptr);
