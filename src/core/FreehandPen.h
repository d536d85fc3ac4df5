#pragma once

#include "ChartCanvas.h"
#include "Colours.h"

// Half the pen width rounded to the nearest integer, a half going to the even
// neighbour: the brush reaches that many pixels from the pointer each way.
qint64 brushReach(qint32 width);

// The pen dot: the one pixel under the pointer, whatever the width.
void paintPenDot(ChartCanvas &canvas, int x, int y, ColourValue colour);

// The brush: a filled square of side 2N + 1 centred on the pointer, N being
// the brush reach; nothing when N is negative. Only the part inside the
// picture is painted, so any width costs at most one picture's worth of work.
void paintBrush(ChartCanvas &canvas, int x, int y, qint32 width, ColourValue colour);
