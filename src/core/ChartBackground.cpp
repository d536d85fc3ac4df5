#include "ChartBackground.h"

QImage drawChartBackground()
{
    QImage image(1031, 787, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}
