#pragma once

#include "Btovik.h"
#include "ChartGeometry.h"
#include "ChartPicture.h"

#include <QString>
#include <functional>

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
