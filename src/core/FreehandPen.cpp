#include "FreehandPen.h"

#include <algorithm>
#include <climits>
#include <cmath>

qint64 brushReach(qint32 width)
{
    return std::llrint(width * 0.5); // the default rounding mode sends halves to even
}

void paintPenDot(ChartCanvas &canvas, int x, int y, ColourValue colour)
{
    canvas.setPixel(x, y, colour);
}

void paintBrush(ChartCanvas &canvas, int x, int y, qint32 width, ColourValue colour)
{
    const qint64 n = brushReach(width);
    if (n < 0)
        return;
    const auto clamp = [](qint64 v) {
        return int(std::clamp<qint64>(v, INT_MIN / 2, INT_MAX / 2));
    };
    canvas.fillSquare(clamp(x - n), clamp(y - n), clamp(x + n), clamp(y + n), colour);
}
