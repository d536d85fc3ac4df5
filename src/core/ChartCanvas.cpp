/*
 * Puts lines, squares, text and stamps into the pixels of a ChartPicture. A drawing method gets
 * the image from target(), which first drops the picture's read bytes and makes its pixels 32-bit,
 * so that rows can be addressed as QRgb. It then keeps the work inside the picture, paints, and
 * reports the touched rectangle with noteChange, which takeChangedRect later hands out.
 */
#include "ChartCanvas.h"

#include "ChartPicture.h"
#include "SegmentRaster.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace {

constexpr ColourValue clWindowText = systemColourBase + 8;

// Only the start of a very long text can show inside a header rectangle;
// cut the rest before it goes to the text layout.
QString visiblePart(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    // The loop stops once the advances pass the width plus four of the widest characters, and
    // sixteen more characters are kept as slack. With width 350, maxWidth 20 and characters 10
    // wide, reach is 430, the loop ends at i = 44 and 60 characters remain.
    const int reach = width + 4 * metrics.maxWidth();
    int advance = 0;
    qsizetype i = 0;
    while (i < text.size() && advance <= reach) {
        advance += metrics.horizontalAdvance(text[i]);
        ++i;
    }
    return i + 16 >= text.size() ? text : text.left(i + 16);
}

// Draws text from the start of its baseline as its characters: a tab moves
// the text on by the advance the font gives the tab's character, where
// QPainter would move it to the next tab stop.
void drawCharacters(QPainter &painter, QPointF baseline, const QString &text)
{
    const QFontMetricsF metrics(painter.font());
    const qreal tab = metrics.horizontalAdvance(QLatin1Char('\t'));
    // split keeps empty pieces, so each of several tabs in a row moves the baseline on.
    for (const QString &piece : text.split(QLatin1Char('\t'))) {
        painter.drawText(baseline, piece);
        baseline.rx() += metrics.horizontalAdvance(piece) + tab;
    }
}

} // namespace

ChartCanvas::ChartCanvas(ChartPicture &picture)
    : picture_(picture), font_(QGuiApplication::font()), fontColour_(clWindowText)
{}

QImage &ChartCanvas::target()
{
    return picture_.imageForDrawing();
}

void ChartCanvas::fillSpan(QImage &image, int y, int x1, int x2, QRgb colour)
{
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    std::fill(row + x1, row + x2 + 1, colour);
}

void ChartCanvas::tintSpan(QImage &image, int y, int x1, int x2, QRgb colour)
{
    // Adding 127 before the division rounds to the nearest level: 200 tinted by 100 gives 20127 /
    // 255 = 78, and 255 gives the factor itself.
    const auto times = [](int channel, int factor) { return (channel * factor + 127) / 255; };
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = x1; x <= x2; ++x) {
        const QRgb p = row[x];
        row[x] = qRgb(times(qRed(p), qRed(colour)), times(qGreen(p), qGreen(colour)),
                      times(qBlue(p), qBlue(colour)));
    }
}

void ChartCanvas::Line(int x1, int y1, int x2, int y2)
{
    QImage &image = target();
    RowPainter painter(image, paintedColour(penColour_));
    if (penWidth_ == 1)
        rasterizeThinLine({x1, y1}, {x2, y2}, image.rect(), painter);
    else
        rasterizeThickLine({x1, y1}, {x2, y2}, penWidth_, image.rect(), painter);
    // A line wholly outside the picture paints nothing, and then no change is noted.
    if (const QRect painted = painter.painted(); !painted.isEmpty())
        picture_.noteChange(painted);
}

void ChartCanvas::TextRect(const TRect &rect, int x, int y, const QByteArray &text)
{
    QImage &image = target();
    // Right and Bottom lie just outside the rectangle, while a QRect built from two points
    // includes both: Left 50 and Right 400 cover columns 50 to 399.
    const QRect clip = QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1));
    const QRect area = clip & image.rect();
    if (area.isEmpty())
        return;
    QPainter painter(&image);
    painter.setClipRect(area);
    painter.setFont(font_);
    painter.setPen(QColor(paintedColour(fontColour_)));
    // The width is counted from x, where the text starts, and not from the left edge of the clip.
    const QString shown = visiblePart(QString::fromUtf8(text), font_, clip.right() - x + 1);
    drawCharacters(painter, QPointF(x, y + QFontMetrics(font_).ascent()), shown);
    picture_.noteChange(area);
}

void ChartCanvas::setPixel(int x, int y, ColourValue colour)
{
    fillSquare(x, y, x, y, colour);
}

void ChartCanvas::fillSquare(int x1, int y1, int x2, int y2, ColourValue colour)
{
    paintSquare(x1, y1, x2, y2, colour, fillSpan);
}

void ChartCanvas::tintSquare(int x1, int y1, int x2, int y2, ColourValue colour)
{
    paintSquare(x1, y1, x2, y2, colour, tintSpan);
}

void ChartCanvas::paintSquare(int x1, int y1, int x2, int y2, ColourValue colour, SpanPainter span)
{
    QImage &image = target();
    // Both corners are included, so setPixel gets its one pixel by passing the same point twice.
    const QRect area = QRect(QPoint(x1, y1), QPoint(x2, y2)) & image.rect();
    if (area.isEmpty())
        return;
    const QRgb rgb = paintedColour(colour);
    for (int y = area.top(); y <= area.bottom(); ++y)
        span(image, y, area.left(), area.right(), rgb);
    picture_.noteChange(area);
}

void ChartCanvas::TextOut(int x, int y, const QString &text)
{
    // Returning before target() keeps the picture's read bytes when there is nothing to draw.
    if (text.isEmpty())
        return;
    QImage &image = target();
    const QFontMetrics metrics(font_);
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    QPainter painter(&image);
    painter.fillRect(box, Qt::white);
    painter.setFont(font_);
    painter.setPen(QColor(paintedColour(fontColour_)));
    painter.drawText(x, y + metrics.ascent(), text);
    // Glyphs may reach out of their box (the ring of an Å does): all their ink counts.
    const QRect ink = metrics.boundingRect(text).translated(x, y + metrics.ascent());
    picture_.noteChange((box | ink) & image.rect());
}

void ChartCanvas::Draw(int x, int y, const QImage &stamp)
{
    QImage &image = target();
    const QRect area = QRect(QPoint(x, y), stamp.size()) & image.rect();
    if (area.isEmpty())
        return;
    // ARGB32 is not premultiplied, so a half-transparent pixel still holds its full colour, which
    // is written opaque below and not blended.
    const QImage source = stamp.convertToFormat(QImage::Format_ARGB32);
    for (int row = area.top(); row <= area.bottom(); ++row) {
        // The clipped area keeps the indexes inside the stamp: with x = -3 the first column drawn
        // is 0 and reads from[3].
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(row - y));
        auto *to = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int col = area.left(); col <= area.right(); ++col) {
            const QRgb p = from[col - x];
            if (qAlpha(p) != 0)
                to[col] = p | 0xFF000000u;
        }
    }
    picture_.noteChange(area);
}
