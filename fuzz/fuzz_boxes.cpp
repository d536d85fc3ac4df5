// Random texts in the pen colour and width boxes and in a table's width
// line, taken by the window's and the plotter's own code, then a pen stroke
// and a curve segment with what they set.
#include "ChartPicture.h"
#include "FreehandPen.h"
#include "FuzzSupport.h"
#include "PenBoxes.h"
#include "Plotter.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> texts = input.split('\n');
    static ChartPicture picture;
    if (picture.isEmpty())
        picture.setBitmap(QImage(64, 48, QImage::Format_RGB32));
    Btovik unit;
    takePenColour(unit, texts.value(0));
    takePenWidth(unit, texts.value(1));
    ChartCanvas &canvas = picture.canvas();
    paintPenDot(canvas, 10, 10, unit.PENCOL);
    paintBrush(canvas, 20, 20, unit.BREDD, unit.PENCOL);

    unit.INRAD = "W" + texts.value(2);
    applyWidthLine(unit, canvas);
    canvas.Line(-5, 30, 70, 12);
    return 0;
}
