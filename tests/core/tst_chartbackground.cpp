#include "ChartBackground.h"
#include "ChartGeometry.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb bandColour = 0xFF99FFFF;
constexpr int bandLeft = 41;
constexpr int bandRight = 1002;

QRgb rgb(quint32 rrggbb)
{
    return 0xFF000000u | rrggbb;
}

QRgb greyLevel(int grey)
{
    return qRgb(grey, grey, grey);
}

// Black over `under` with coverage (255 - grey) / 255: grey 97 over the band is 5A9797.
QRgb blackOver(QRgb under, int grey)
{
    const auto scale = [grey](int channel) { return channel * grey / 255; };
    return qRgb(scale(qRed(under)), scale(qGreen(under)), scale(qBlue(under)));
}

QString hex(QRgb colour)
{
    return QString::number(colour & 0xFFFFFF, 16).toUpper().rightJustified(6, u'0');
}

// Compares a pixel's colour, naming it RRGGBB on failure.
bool pixelIs(const QImage &image, QPoint at, QRgb expected, QString &failure)
{
    const QRgb actual = image.pixel(at);
    if (actual == expected)
        return true;
    failure = QStringLiteral("pixel (%1, %2) is %3, expected %4")
                  .arg(at.x())
                  .arg(at.y())
                  .arg(hex(actual), hex(expected));
    return false;
}

#define COMPARE_PIXEL(image, at, expected)                                                         \
    do {                                                                                           \
        QString failure;                                                                           \
        QVERIFY2(pixelIs(image, at, expected, failure), qPrintable(failure));                      \
    } while (false)

// Bounding box of the pixels in `area` that are not white (empty if there are none).
QRect inkBox(const QImage &image, const QRect &area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != white)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

struct ExpectedHourLine {
    const char *name;
    int firstColumn;
    QList<int> greys;
    int lastRow;
};

const QList<ExpectedHourLine> &expectedHourLines()
{
    static const QList<ExpectedHourLine> lines = {
        {"06:00", 40, {0xE6, 0x00, 0x97}, 679},      {"08:00", 120, {0x00, 0x45}, 679},
        {"10:00", 200, {0x00, 0x35}, 677},           {"12:00", 281, {0x00, 0x69}, 679},
        {"14:00", 360, {0x1F, 0x14}, 679},           {"16:00", 441, {0x00, 0x48}, 677},
        {"18:00", 521, {0x00, 0x37}, 679},           {"20:00", 601, {0x0B, 0x27}, 674},
        {"22:00", 681, {0x1C, 0x15}, 679},           {"24:00", 760, {0x71, 0x00}, 678},
        {"02:00", 841, {0x3E, 0x00}, 677},           {"04:00", 921, {0x3E, 0x00}, 677},
        {"06:00 next day", 1001, {0x4F, 0x00}, 677},
    };
    return lines;
}

struct Label {
    const char *text;
    QRect box;
};

QRect box(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

const QList<Label> &valueLabels()
{
    static const QList<Label> labels = {
        {"18", box(6, 63, 23, 75)},   {"16", box(7, 131, 23, 143)}, {"14", box(6, 199, 23, 211)},
        {"12", box(6, 267, 23, 279)}, {"10", box(6, 335, 23, 347)}, {"8", box(15, 403, 23, 415)},
        {"6", box(15, 471, 23, 483)}, {"4", box(14, 539, 23, 551)}, {"2", box(15, 607, 23, 619)},
    };
    return labels;
}

const QList<Label> &hourLabels()
{
    static const QList<Label> labels = {
        {"06", box(44, 688, 62, 700)},    {"08", box(110, 688, 127, 700)},
        {"10", box(188, 687, 204, 699)},  {"12", box(272, 688, 288, 700)},
        {"14", box(352, 688, 368, 700)},  {"16", box(432, 688, 448, 700)},
        {"18", box(512, 688, 529, 700)},  {"20", box(591, 688, 609, 700)},
        {"22", box(671, 688, 689, 700)},  {"24", box(751, 688, 769, 700)},
        {"02", box(831, 688, 849, 700)},  {"04", box(919, 688, 937, 700)},
        {"06", box(995, 687, 1013, 699)},
    };
    return labels;
}

QList<QRect> grownBoxes(const QList<Label> &labels)
{
    QList<QRect> boxes;
    for (const Label &label : labels)
        boxes << label.box.adjusted(-1, -1, 1, 1);
    return boxes;
}

} // namespace

class tst_ChartBackground : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pictureFormat();
    void gridLiesOnThePlotterMapping_data();
    void gridLiesOnThePlotterMapping();
    void savesAsTwentyFourBitBmp();
    void hourLineColumns_data();
    void hourLineColumns();
    void hourLineEnds_data();
    void hourLineEnds();
    void valueLines_data();
    void valueLines();
    void pixels_data();
    void pixels();
    void stubs_data();
    void stubs();
    void onlyLabelsAndStubsOutsideChart_data();
    void onlyLabelsAndStubsOutsideChart();
    void labels_data();
    void labels();

private:
    QImage chart;
};

void tst_ChartBackground::initTestCase()
{
    chart = drawChartBackground();
}

void tst_ChartBackground::pictureFormat()
{
    QCOMPARE(chartSize, QSize(1031, 787));
    QCOMPARE(viewSize, QSize(1032, 800));
    QCOMPARE(chart.size(), chartSize);
    QCOMPARE(chart.format(), QImage::Format_RGB32);
    QVERIFY(!chart.hasAlphaChannel());
    QCOMPARE(chart.dotsPerMeterX(), 3780);
    QCOMPARE(chart.dotsPerMeterY(), 3780);
}

void tst_ChartBackground::gridLiesOnThePlotterMapping_data()
{
    QTest::addColumn<bool>("hourLine");
    QTest::addColumn<int>("at"); // the hour, or the value
    for (int hour = 6; hour <= 30; hour += 2)
        QTest::addRow("the line of %02d:00 on the plotter's column", hour % 24) << true << hour;
    for (int value = 2; value <= 18; value += 2)
        QTest::addRow("the line of the value %d on the plotter's row", value) << false << value;
}

// A curve through a grid line's hour or value runs along that line: an hour
// line's ink begins on the plotter's column for the hour or on the one right
// of it, and a value line covers the plotter's row for the value.
void tst_ChartBackground::gridLiesOnThePlotterMapping()
{
    QFETCH(bool, hourLine);
    QFETCH(int, at);
    const auto inked = [this](int x, int y) { return qGray(chart.pixel(x, y)) < 0x80; };
    if (hourLine) {
        const int x = plotX(at * 60);
        const int y = 100; // clear of the value lines and the band
        int first = x - 3;
        while (first <= x + 3 && !inked(first, y))
            ++first;
        QVERIFY2(first == x || first == x + 1,
                 qPrintable(QStringLiteral("ink from %1, the plotter at %2").arg(first).arg(x)));
    } else {
        const int y = plotY(at * 10);
        for (const int x : {100, 500, 990})
            QVERIFY2(
                inked(x, y),
                qPrintable(
                    QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(hex(chart.pixel(x, y)))));
    }
}

void tst_ChartBackground::savesAsTwentyFourBitBmp()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    QVERIFY2(writer.write(chart), qPrintable(writer.errorString()));
    const QByteArray bmp = buffer.data();
    QCOMPARE(bmp.size(), 2436606);
    const auto word = [&bmp](int offset) {
        return qFromLittleEndian<quint16>(bmp.data() + offset);
    };
    const auto dword = [&bmp](int offset) {
        return qFromLittleEndian<qint32>(bmp.data() + offset);
    };
    QCOMPARE(word(28), quint16(24));
    QCOMPARE(dword(38), 3780);
    QCOMPARE(dword(42), 3780);
}

void tst_ChartBackground::hourLineColumns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("grey");
    for (const ExpectedHourLine &line : expectedHourLines()) {
        for (int i = 0; i < line.greys.size(); ++i) {
            const int column = line.firstColumn + i;
            QTest::addRow("%s, column %d", line.name, column) << column << line.greys[i];
        }
    }
}

// Rows clear of value lines, the frame and the lighter band rows: above the band, inside it
// above the frame, and below the frame.
void tst_ChartBackground::hourLineColumns()
{
    QFETCH(int, column);
    QFETCH(int, grey);
    for (const int y : {1, 100, 250, 338, 560, 650, 673})
        COMPARE_PIXEL(chart, QPoint(column, y), greyLevel(grey));
    const bool inBand = column >= bandLeft && column <= bandRight;
    for (const int y : {342, 380, 405})
        COMPARE_PIXEL(chart, QPoint(column, y), blackOver(inBand ? bandColour : white, grey));
}

void tst_ChartBackground::hourLineEnds_data()
{
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<QList<int>>("greys");
    QTest::addColumn<int>("lastRow");
    for (const ExpectedHourLine &line : expectedHourLines())
        QTest::newRow(line.name) << line.firstColumn << line.greys << line.lastRow;
}

// The line reaches from row 0 to its last row and stops there; its end rows are lighter than
// its length, never darker.
void tst_ChartBackground::hourLineEnds()
{
    QFETCH(int, firstColumn);
    QFETCH(QList<int>, greys);
    QFETCH(int, lastRow);
    const int darkest =
        firstColumn + int(std::min_element(greys.cbegin(), greys.cend()) - greys.cbegin());
    for (int i = 0; i < greys.size(); ++i) {
        const int x = firstColumn + i;
        for (const int y : {0, lastRow}) {
            const int grey = qGray(chart.pixel(x, y));
            const bool lighter = x == darkest ? grey > greys[i] : grey >= greys[i];
            QVERIFY2(
                grey < 255 && lighter,
                qPrintable(
                    QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(hex(chart.pixel(x, y)))));
        }
        for (int y = lastRow + 1; y <= 686; ++y)
            COMPARE_PIXEL(chart, QPoint(x, y), white);
    }
}

void tst_ChartBackground::valueLines_data()
{
    QTest::addColumn<int>("upperRow");
    QTest::addColumn<QRgb>("upper");
    QTest::addColumn<QRgb>("lower");
    QTest::addColumn<int>("firstColumn");
    const struct {
        int value, upperRow;
        quint32 upper, lower;
        int firstColumn;
    } lines[] = {
        {18, 67, 0x191919, 0x191919, 40},  {16, 135, 0x191919, 0x191919, 41},
        {14, 203, 0x191919, 0x191919, 40}, {12, 272, 0x000000, 0x5F5F5F, 40},
        {10, 339, 0x1C1919, 0x0C1919, 41}, {8, 407, 0x0C1919, 0x282626, 40},
        {6, 475, 0x0F1919, 0x0F1919, 40},  {4, 543, 0x262626, 0x191919, 40},
        {2, 612, 0x000000, 0x5F5F5F, 40},
    };
    for (const auto &line : lines) {
        QTest::addRow("value %d", line.value)
            << line.upperRow << rgb(line.upper) << rgb(line.lower) << line.firstColumn;
    }
}

// The line's colours along its length and where it starts under the first hour line's faint
// column 40.
void tst_ChartBackground::valueLines()
{
    QFETCH(int, upperRow);
    QFETCH(QRgb, upper);
    QFETCH(QRgb, lower);
    QFETCH(int, firstColumn);
    for (const int x : {43, 44, 100, 500, 800, 998, 1000}) {
        COMPARE_PIXEL(chart, QPoint(x, upperRow), upper);
        COMPARE_PIXEL(chart, QPoint(x, upperRow + 1), lower);
    }
    const QRgb underColumn40Upper = firstColumn == 40 ? upper : white;
    const QRgb underColumn40Lower = firstColumn == 40 ? lower : white;
    COMPARE_PIXEL(chart, QPoint(40, upperRow), blackOver(underColumn40Upper, 0xE6));
    COMPARE_PIXEL(chart, QPoint(40, upperRow + 1), blackOver(underColumn40Lower, 0xE6));
    COMPARE_PIXEL(chart, QPoint(39, upperRow), white);
    COMPARE_PIXEL(chart, QPoint(39, upperRow + 1), white);
}

void tst_ChartBackground::pixels_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("expected");
    const struct {
        const char *name;
        int x, y;
        QRgb colour;
    } pixels[] = {
        {"plain chart above the band", 500, 338, white},
        {"plain chart below the frame", 500, 560, white},
        {"band, top left of its pure part", 44, 342, bandColour},
        {"band, top right of its pure part", 999, 342, bandColour},
        {"band, bottom left of its pure part", 44, 538, bandColour},
        {"band, bottom right of its pure part", 998, 538, bandColour},
        {"band, above the lighter row over value line 8", 600, 405, bandColour},
        {"band inside the frame", 600, 450, bandColour},
        {"band, just above the lighter rows of value line 6", 600, 473, bandColour},
        {"band, just below the lighter rows of value line 6", 600, 478, bandColour},
        {"band, lighter row under value line 10", 600, 341, rgb(0xA8FFFF)},
        {"band, lighter row over value line 8", 600, 406, rgb(0xA8FFFF)},
        {"band, lighter row over value line 6", 600, 474, rgb(0xA8FFFF)},
        {"band, lighter row under value line 6", 600, 477, rgb(0xA8FFFF)},
        {"band, darker row under the top edge", 44, 411, rgb(0x85DFDF)},
        {"band, second row under the top edge", 600, 412, rgb(0x9CFFFF)},
        {"band, second row over the bottom edge", 600, 539, rgb(0x9CFFFF)},
        {"band, darker row over the bottom edge", 998, 540, rgb(0x85DFDF)},
        {"grey 97 over the band", 42, 380, rgb(0x5A9797)},
        {"frame top edge, left end", 41, 410, rgb(0)},
        {"frame top edge, middle", 600, 410, rgb(0)},
        {"frame top edge, right end", 1002, 410, rgb(0)},
        {"frame bottom edge, left end", 41, 541, rgb(0)},
        {"frame bottom edge, middle", 600, 541, rgb(0)},
        {"frame bottom edge, right end", 1002, 541, rgb(0)},
        {"frame left edge, inner column", 43, 450, rgb(0)},
        {"frame left edge over the 06:00 line's grey column", 42, 450, rgb(0)},
        {"frame right edge, inner column", 1000, 450, rgb(0)},
        {"frame right edge over the last hour line's grey column", 1001, 450, rgb(0)},
        {"value line 6 crosses the frame's left edge", 43, 475, rgb(0x0F1919)},
        {"value line 6 crosses the frame's right edge", 1000, 476, rgb(0x0F1919)},
        {"06:00 line's faint column beside the frame", 40, 450, greyLevel(0xE6)},
        {"white right of the frame", 1003, 450, white},
        {"separator over the frame, left end", 43, 409, rgb(0xC0C0C0)},
        {"separator over the frame, first pure pixel", 44, 409, rgb(0xB8B8B8)},
        {"separator over the frame, middle", 600, 409, rgb(0xB8B8B8)},
        {"separator over the frame, last pure pixel", 999, 409, rgb(0xB8B8B8)},
        {"separator over the frame, right end", 1000, 409, rgb(0xC5C5C5)},
        {"separator under the frame, left end", 43, 542, rgb(0xC1C1C1)},
        {"separator under the frame, first pure pixel", 44, 542, rgb(0xB8B8B8)},
        {"separator under the frame, middle", 600, 542, rgb(0xB8B8B8)},
        {"separator under the frame, last pure pixel", 999, 542, rgb(0xB8B8B8)},
        {"separator under the frame, right end", 1000, 542, rgb(0xC5C5C5)},
        {"08:00 line crosses the upper separator", 121, 409, blackOver(rgb(0xB8B8B8), 0x45)},
        {"08:00 line crosses the lower separator", 121, 542, blackOver(rgb(0xB8B8B8), 0x45)},
        {"06:00 line's grey column beside the lower separator", 42, 542, greyLevel(0x97)},
        {"08:00 line crosses value line 18", 121, 67, blackOver(rgb(0x191919), 0x45)},
        {"12:00 line crosses value line 12's lower row", 282, 273, blackOver(rgb(0x5F5F5F), 0x69)},
        {"08:00 line crosses the lighter band row", 121, 341, blackOver(rgb(0xA8FFFF), 0x45)},
        {"08:00 line crosses the darker band row", 121, 411, blackOver(rgb(0x85DFDF), 0x45)},
        {"04:00 line crosses value line 4", 921, 543, blackOver(rgb(0x262626), 0x3E)},
    };
    for (const auto &pixel : pixels)
        QTest::newRow(pixel.name) << QPoint(pixel.x, pixel.y) << pixel.colour;

    const struct {
        int row;
        quint32 colour;
    } faintRows[] = {
        {410, 0x000000}, {411, 0x6CB4B4}, {412, 0x7FD4D4}, {413, 0x7CD0D0},
        {450, 0x7CD0D0}, {473, 0x7CD0D0}, {478, 0x7CD0D0}, {538, 0x7CD0D0},
        {539, 0x7FD4D4}, {540, 0x6CB4B4}, {541, 0x000000},
    };
    for (const int column : {919, 999}) {
        for (const auto &faint : faintRows) {
            QTest::addRow("faint column %d, row %d", column, faint.row)
                << QPoint(column, faint.row) << rgb(faint.colour);
        }
        QTest::addRow("faint column %d stops over the frame", column)
            << QPoint(column, 409) << rgb(0xB8B8B8);
    }
    const struct {
        int row;
        quint32 at919, at999;
    } valueLine6Rows[] = {
        {474, 0xA8FFFF, 0x7CD0D0},
        {475, 0x0F1919, 0x0F1919},
        {476, 0x0F1919, 0x0F1919},
        {477, 0xA8FFFF, 0x7CD0D0},
    };
    for (const auto &crossing : valueLine6Rows) {
        QTest::addRow("value line 6 at faint column 919, row %d", crossing.row)
            << QPoint(919, crossing.row) << rgb(crossing.at919);
        QTest::addRow("value line 6 at faint column 999, row %d", crossing.row)
            << QPoint(999, crossing.row) << rgb(crossing.at999);
    }
}

void tst_ChartBackground::pixels()
{
    QFETCH(QPoint, at);
    QFETCH(QRgb, expected);
    COMPARE_PIXEL(chart, at, expected);
}

void tst_ChartBackground::stubs_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("on value line 18") << box(1003, 66, 1005, 68) << rgb(0);
    QTest::newRow("on value line 14") << box(1003, 202, 1004, 204) << rgb(0);
    QTest::newRow("on value line 8") << box(1003, 407, 1003, 408) << rgb(0x4B4B4B);
}

// The stub's pixels have its colour and the pixels around it, right of the last hour line,
// are white.
void tst_ChartBackground::stubs()
{
    QFETCH(QRect, area);
    QFETCH(QRgb, colour);
    const QRect around = area.adjusted(-1, -1, 1, 1);
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = 1003; x <= around.right(); ++x)
            COMPARE_PIXEL(chart, QPoint(x, y), area.contains(x, y) ? colour : white);
    }
}

void tst_ChartBackground::onlyLabelsAndStubsOutsideChart_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QList<QRect>>("allowed");
    QTest::newRow("left of the chart: value labels")
        << box(0, 0, 39, 786) << grownBoxes(valueLabels());
    QTest::newRow("under the chart: hour labels")
        << box(0, 680, 1030, 786) << grownBoxes(hourLabels());
    QTest::newRow("rows 680 to 686") << box(0, 680, 1030, 686) << QList<QRect>();
    QTest::newRow("rows 701 to 786, for the table's header lines")
        << box(0, 701, 1030, 786) << QList<QRect>();
    QTest::newRow("right of the chart: stubs")
        << box(1003, 0, 1030, 679)
        << QList<QRect>{box(1003, 66, 1005, 68), box(1003, 202, 1004, 204),
                        box(1003, 407, 1003, 408)};
}

void tst_ChartBackground::onlyLabelsAndStubsOutsideChart()
{
    QFETCH(QRect, area);
    QFETCH(QList<QRect>, allowed);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool inAllowed = std::any_of(allowed.cbegin(), allowed.cend(),
                                               [x, y](const QRect &r) { return r.contains(x, y); });
            if (!inAllowed)
                COMPARE_PIXEL(chart, QPoint(x, y), white);
        }
    }
}

void tst_ChartBackground::labels_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QRect>("searched");
    for (const Label &label : valueLabels()) {
        QTest::addRow("value label %s", label.text)
            << label.box << box(0, label.box.top() - 20, 39, label.box.bottom() + 20);
    }
    for (const Label &label : hourLabels()) {
        QTest::addRow("hour label %s at column %d", label.text, label.box.left())
            << label.box
            << box(label.box.left() - 20, 680, std::min(label.box.right() + 20, 1030), 786);
    }
}

// Every edge of the label's ink lies within a pixel of its box, and the ink is black at its
// darkest.
void tst_ChartBackground::labels()
{
    QFETCH(QRect, box);
    QFETCH(QRect, searched);
    const QRect ink = inkBox(chart, searched);
    QVERIFY2(!ink.isEmpty(), "no ink near the label's box");
    const auto near = [](int actual, int expected) { return std::abs(actual - expected) <= 1; };
    const QString extents = QStringLiteral("ink spans columns %1 to %2, rows %3 to %4")
                                .arg(ink.left())
                                .arg(ink.right())
                                .arg(ink.top())
                                .arg(ink.bottom());
    QVERIFY2(near(ink.left(), box.left()) && near(ink.right(), box.right()), qPrintable(extents));
    QVERIFY2(near(ink.top(), box.top()) && near(ink.bottom(), box.bottom()), qPrintable(extents));
    int darkest = 255;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        for (int x = ink.left(); x <= ink.right(); ++x)
            darkest = std::min(darkest, qGray(chart.pixel(x, y)));
    }
    QCOMPARE(darkest, 0);
}

QTEST_MAIN(tst_ChartBackground)
#include "tst_chartbackground.moc"
