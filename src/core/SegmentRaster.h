#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <algorithm>
#include <climits>

// Paints runs of pixels into the rows of a 32-bit picture in one colour and
// keeps the box of what it painted. The rows are reached straight from the
// picture's memory, which is made the picture's own once, here.
class RowPainter {
public:
    RowPainter(QImage &image, QRgb colour)
        : bits_(image.bits()), bytesPerLine_(image.bytesPerLine()), colour_(colour)
    {}

    // Row y, columns x1 to x2 inclusive; the caller keeps them inside the picture.
    void span(int y, int x1, int x2)
    {
        auto *row = reinterpret_cast<QRgb *>(bits_ + qsizetype(y) * bytesPerLine_);
        std::fill(row + x1, row + x2 + 1, colour_);
        left_ = std::min(left_, x1);
        right_ = std::max(right_, x2);
        top_ = std::min(top_, y);
        bottom_ = std::max(bottom_, y);
    }

    // Rows y1 to y2, each from x1 to x2.
    void block(int y1, int y2, int x1, int x2)
    {
        for (int y = y1; y <= y2; ++y) {
            auto *row = reinterpret_cast<QRgb *>(bits_ + qsizetype(y) * bytesPerLine_);
            std::fill(row + x1, row + x2 + 1, colour_);
        }
        left_ = std::min(left_, x1);
        right_ = std::max(right_, x2);
        top_ = std::min(top_, y1);
        bottom_ = std::max(bottom_, y2);
    }

    // Empty when nothing was painted.
    QRect painted() const
    {
        return left_ <= right_ ? QRect(QPoint(left_, top_), QPoint(right_, bottom_)) : QRect();
    }

private:
    uchar *bits_;
    qsizetype bytesPerLine_;
    QRgb colour_;
    int left_ = INT_MAX, right_ = INT_MIN, top_ = INT_MAX, bottom_ = INT_MIN;
};

// A one-pixel line from a towards b that covers a but not b, clipped to clip.
void rasterizeThinLine(QPoint a, QPoint b, const QRect &clip, RowPainter &painter);

// A stroke of the given width centred on the segment from a to b, with round
// ends: every pixel whose centre lies within width / 2 of the segment. The
// centres are taken a sixty-fourth of a pixel towards the lower right so that
// even widths cover exactly that many rows or columns. Only rows and columns
// inside clip are visited, so the work is bounded by the clip's area.
void rasterizeThickLine(QPoint a, QPoint b, int width, const QRect &clip, RowPainter &painter);
