#pragma once

#include <QPoint>
#include <QRect>
#include <functional>

// Receives one run of covered pixels: row y, columns x1 to x2 inclusive.
using SpanSink = std::function<void(int y, int x1, int x2)>;

// A one-pixel line from a towards b that covers a but not b, clipped to clip.
void rasterizeThinLine(QPoint a, QPoint b, const QRect &clip, const SpanSink &sink);

// A stroke of the given width centred on the segment from a to b, with round
// ends: every pixel whose centre lies within width / 2 of the segment. The
// centres are taken a sixty-fourth of a pixel towards the lower right so that
// even widths cover exactly that many rows or columns. Only rows and columns
// inside clip are visited, so the work is bounded by the clip's area.
void rasterizeThickLine(QPoint a, QPoint b, int width, const QRect &clip, const SpanSink &sink);
