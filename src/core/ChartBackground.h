#pragma once

#include <QImage>

// The one-day chart the window starts with: 1031 by 787 pixels, 24-bit
// colour, hour lines from 06:00 to 06:00, value lines 2 to 18, the band
// between 4 and 10 and the labels.
QImage drawChartBackground();
