#include "ChartBackground.h"

#include "ChartGeometry.h"
#include "PictureMemory.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <span>

namespace {

constexpr int dotsPerMetre = 3780; // 96 dots per inch

// Colours are written RRGGBB; a 32-bit RGB image wants the alpha byte set.
constexpr QRgb opaque(quint32 rrggbb)
{
    return 0xFF000000u | rrggbb;
}

// A rectangle of pixels in one colour, corners inclusive.
struct Fill {
    int left, top, right, bottom;
    quint32 colour;
};

// The band between the values 10 and 4, lighter on the rows next to a value line and darker on
// the two rows inside each horizontal edge of the frame.
constexpr Fill band[] = {
    {41, 339, 1002, 541, 0x99FFFF}, {41, 341, 1002, 341, 0xA8FFFF}, {41, 406, 1002, 406, 0xA8FFFF},
    {41, 474, 1002, 474, 0xA8FFFF}, {41, 477, 1002, 477, 0xA8FFFF}, {41, 411, 1002, 411, 0x85DFDF},
    {41, 412, 1002, 412, 0x9CFFFF}, {41, 539, 1002, 539, 0x9CFFFF}, {41, 540, 1002, 540, 0x85DFDF},
};

constexpr int frameTop = 410;
constexpr int frameBottom = 541;

// The separator rows with their lighter end pixels, then the frame around the band between the
// values 8 and 4; its side edges are three columns wide and widen the outer hour lines.
constexpr Fill frame[] = {
    {44, 409, 999, 409, 0xB8B8B8},
    {43, 409, 43, 409, 0xC0C0C0},
    {1000, 409, 1000, 409, 0xC5C5C5},
    {44, 542, 999, 542, 0xB8B8B8},
    {43, 542, 43, 542, 0xC1C1C1},
    {1000, 542, 1000, 542, 0xC5C5C5},
    {41, frameTop, 1002, frameTop, 0x000000},
    {41, frameBottom, 1002, frameBottom, 0x000000},
    {41, frameTop, 43, frameBottom, 0x000000},
    {1000, frameTop, 1002, frameBottom, 0x000000},
};

struct FaintRun {
    int column, top, bottom;
};

// The faint lines inside the frame; the one on column 919 leaves out the value line 6 and the
// lighter band rows on either side of it.
constexpr FaintRun faintRuns[] = {{999, 411, 540}, {919, 411, 473}, {919, 478, 540}};

// Faint line colour one row, two rows, and three or more rows inside a horizontal frame edge.
constexpr quint32 faintShades[] = {0x6CB4B4, 0x7FD4D4, 0x7CD0D0};

// Short marks right of the last hour line, on the value lines 18, 14 and 8.
constexpr Fill stubs[] = {
    {1003, 66, 1005, 68, 0x000000},
    {1003, 202, 1004, 204, 0x000000},
    {1003, 407, 1003, 408, 0x4B4B4B},
};

// A label's text and the box its ink fills, corners inclusive.
struct Label {
    const char *text;
    int left, top, right, bottom;
};

// Value labels end at column 23 and reach from five rows above to seven rows below the plotter's
// row for their value.
constexpr Label valueLabels[] = {
    {"18", 6, 63, 23, 75},   {"16", 7, 131, 23, 143}, {"14", 6, 199, 23, 211},
    {"12", 6, 267, 23, 279}, {"10", 6, 335, 23, 347}, {"8", 15, 403, 23, 415},
    {"6", 15, 471, 23, 483}, {"4", 14, 539, 23, 551}, {"2", 15, 607, 23, 619},
};

// Hour labels under the chart; midnight is "24".
constexpr Label hourLabels[] = {
    {"06", 44, 688, 62, 700},    {"08", 110, 688, 127, 700}, {"10", 188, 687, 204, 699},
    {"12", 272, 688, 288, 700},  {"14", 352, 688, 368, 700}, {"16", 432, 688, 448, 700},
    {"18", 512, 688, 529, 700},  {"20", 591, 688, 609, 700}, {"22", 671, 688, 689, 700},
    {"24", 751, 688, 769, 700},  {"02", 831, 688, 849, 700}, {"04", 919, 688, 937, 700},
    {"06", 995, 687, 1013, 699},
};

QRgb *row(QImage &image, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y));
}

void paint(QImage &image, std::span<const Fill> fills)
{
    for (const Fill &fill : fills) {
        for (int y = fill.top; y <= fill.bottom; ++y)
            std::fill(row(image, y) + fill.left, row(image, y) + fill.right + 1,
                      opaque(fill.colour));
    }
}

void paintFaintLines(QImage &image)
{
    for (const FaintRun &run : faintRuns) {
        for (int y = run.top; y <= run.bottom; ++y) {
            const int inside = std::min({y - frameTop, frameBottom - y, 3});
            row(image, y)[run.column] = opaque(faintShades[inside - 1]);
        }
    }
}

void paintValueLines(QImage &image)
{
    for (const ValueLine &line : valueLines) {
        QRgb *upper = row(image, line.upperRow);
        QRgb *lower = row(image, line.upperRow + 1);
        std::fill(upper + line.firstColumn, upper + valueLinesEnd + 1, opaque(line.upper));
        std::fill(lower + line.firstColumn, lower + valueLinesEnd + 1, opaque(line.lower));
    }
}

// Black laid over a pixel with coverage (255 - grey) / 255. Rounding down keeps grey levels
// exact over white and gives 5A9797 for grey 97 over the band.
QRgb darken(QRgb under, int grey)
{
    const auto scale = [grey](int channel) { return channel * grey / 255; };
    return qRgb(scale(qRed(under)), scale(qGreen(under)), scale(qBlue(under)));
}

void paintHourLine(QImage &image, const HourLine &line)
{
    for (int i = 0; i < int(line.greys.size()); ++i) {
        const int body = line.greys[i];
        const int end = (255 + body + 1) / 2; // the top and bottom rows get half the coverage
        const int x = line.firstColumn + i;
        for (int y = 0; y <= line.lastRow; ++y) {
            QRgb &pixel = row(image, y)[x];
            pixel = darken(pixel, y == 0 || y == line.lastRow ? end : body);
        }
    }
}

// First pixel of ink `extent` long in the run first..last: at the run's end, or centred rounding
// towards the start; ink wider than the run stays within one pixel of it on either side.
int inkStart(int first, int last, int extent, bool atEnd)
{
    const int slack = last + 1 - first - extent;
    const int start = atEnd ? first + slack : first + (slack >= 0 ? slack / 2 : (slack - 1) / 2);
    return std::max(first - 1, std::min(start, last + 2 - extent));
}

void drawLabels(QPainter &painter, std::span<const Label> labels, bool rightAligned)
{
    const QFontMetrics metrics = painter.fontMetrics();
    for (const Label &label : labels) {
        const QString text = QString::fromLatin1(label.text);
        const QRect ink = metrics.tightBoundingRect(text);
        const int x = inkStart(label.left, label.right, ink.width(), rightAligned);
        const int y = inkStart(label.top, label.bottom, ink.height(), false);
        painter.drawText(QPoint(x - ink.left(), y - ink.top()), text);
    }
}

void drawAllLabels(QImage &image)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(18);
    font.setBold(true);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    drawLabels(painter, valueLabels, true);
    drawLabels(painter, hourLabels, false);
}

} // namespace

QImage drawChartBackground()
{
    QImage image = allocatePicture(chartSize.width(), chartSize.height(), QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(opaque(0xFFFFFF));
    paint(image, band);
    paint(image, frame);
    paintFaintLines(image);
    paintValueLines(image);
    paint(image, stubs);
    for (const HourLine &line : hourLines)
        paintHourLine(image, line);
    drawAllLabels(image);
    return image;
}
