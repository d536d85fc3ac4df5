#pragma once

#include "ChartGeometry.h"
#include "Colours.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class ChartPicture;

// The drawing surface of one chart picture. It lives as long as that picture:
// a new picture comes with a new canvas, a solid black pen one pixel wide, a
// white brush and the desktop's default font in its window-text colour.
class ChartCanvas {
public:
    explicit ChartCanvas(ChartPicture &picture);

    int penWidth() const { return penWidth_; }
    void setPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
    ColourValue penColour() const { return penColour_; }
    void setPenColour(ColourValue colour) { penColour_ = colour; }
    const QFont &font() const { return font_; }

    // A straight line in the pen's colour and width. One pixel wide it covers
    // the first point and not the second; wider, it has round ends.
    void Line(int x1, int y1, int x2, int y2);
    // The glyphs of text (UTF-8) with their top-left corner at (x, y), clipped
    // to rect; the background stays as it is.
    void TextRect(const TRect &rect, int x, int y, const QByteArray &text);
    // One pixel; outside the picture nothing happens.
    void setPixel(int x, int y, ColourValue colour);
    // A filled square of pixels, clipped to the picture.
    void fillSquare(int x1, int y1, int x2, int y2, ColourValue colour);
    // A square of pixels, clipped to the picture, each multiplied channel by
    // channel with colour (c × k / 255, rounded): white turns into the colour
    // and the lines and labels under it stay visible, only tinted.
    void tintSquare(int x1, int y1, int x2, int y2, ColourValue colour);
    // The text on a white box as wide as the text and as tall as a line.
    void TextOut(int x, int y, const QString &text);
    // The opaque pixels of image (alpha above zero) at their own size, top-left at (x, y).
    void Draw(int x, int y, const QImage &image);

private:
    QImage &target();
    static void fillSpan(QImage &image, int y, int x1, int x2, QRgb colour);
    static void tintSpan(QImage &image, int y, int x1, int x2, QRgb colour);
    using SpanPainter = void (*)(QImage &image, int y, int x1, int x2, QRgb colour);
    void paintSquare(int x1, int y1, int x2, int y2, ColourValue colour, SpanPainter span);

    ChartPicture &picture_;
    int penWidth_ = 1;
    ColourValue penColour_ = 0;
    QFont font_;
    ColourValue fontColour_;
};
