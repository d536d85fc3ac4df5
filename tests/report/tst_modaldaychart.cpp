#include "ChartBackground.h"
#include "ModalDayChart.h"

#include <QTest>

using SlotValues = QMap<int, double>; // slot to value in tenths

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb outerOnWhite = 0xFFC6D6F2;
constexpr QRgb innerOnWhite = 0xFF7FA0DC;
constexpr QRgb median = 0xFF0B2A66;

// Every slot level at 2,0 / 4,0 / 6,0 / 8,0 / 10,0, except those in gaps:
// rows 612, 544, 476, 408 and 340.
ModalDay levelDay(const QList<int> &gaps = {})
{
    ModalDay day;
    const double values[] = {20, 40, 60, 80, 100};
    for (int slot = 0; slot < slotsPerDay; ++slot) {
        if (gaps.contains(slot))
            continue;
        for (int line = 0; line < 5; ++line)
            day.lines[line][slot] = values[line];
    }
    return day;
}

QImage drawnOnWhite(const ModalDay &day)
{
    QImage white(viewSize, QImage::Format_RGB32);
    white.fill(Qt::white);
    ChartPicture picture;
    picture.setBitmap(white);
    drawModalDay(picture, day);
    return picture.image();
}

QString hex(QRgb p)
{
    return QString::number(p & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0'));
}

} // namespace

class tst_ModalDayChart : public QObject {
    Q_OBJECT
private slots:
    void lineAtColumns_data();
    void lineAtColumns();
    void rows_data();
    void rows();
    void bandsAndMedian_data();
    void bandsAndMedian();
    void bandsTintTheChartUnderThem();
    void headerLinesGoUnderTheChart();
};

void tst_ModalDayChart::lineAtColumns_data()
{
    QTest::addColumn<SlotValues>("series");
    QTest::addColumn<int>("x");
    QTest::addColumn<double>("value"); // negative: no value
    const SlotValues morning{{0, 100}, {1, 200}};
    QTest::newRow("a slot's middle column holds its value") << morning << 45 << 100.0;
    QTest::newRow("two columns right of the middle, a fifth of the way on")
        << morning << 47 << 120.0;
    QTest::newRow("a slot's first column lies halfway from the slot before")
        << morning << 50 << 150.0;
    QTest::newRow("towards a slot without data the value stays level (06:00)")
        << morning << 40 << 100.0;
    QTest::newRow("... and up to the slot's last column (06:29)") << morning << 59 << 200.0;
    QTest::newRow("a slot without data has no value") << morning << 60 << -1.0;
    const SlotValues wrap{{95, 60}, {0, 100}};
    QTest::newRow("06:00 lies halfway between 05:45 and 06:00") << wrap << 40 << 80.0;
    QTest::newRow("06:00 the next morning too") << wrap << 1000 << 80.0;
    QTest::newRow("05:45's middle column") << wrap << 995 << 60.0;
    QTest::newRow("across the wrap, a fifth of the way") << wrap << 997 << 68.0;
}

void tst_ModalDayChart::lineAtColumns()
{
    QFETCH(SlotValues, series);
    QFETCH(int, x);
    QFETCH(double, value);
    SlotSeries line;
    for (auto it = series.cbegin(); it != series.cend(); ++it)
        line[it.key()] = it.value();
    const std::optional<double> actual = lineAtColumn(line, x);
    QCOMPARE(actual.has_value(), value >= 0);
    if (actual)
        QVERIFY2(std::abs(*actual - value) < 1e-9, qPrintable(QString::number(*actual)));
}

void tst_ModalDayChart::rows_data()
{
    QTest::addColumn<double>("tenths");
    QTest::addColumn<int>("row");
    QTest::newRow("5,3 as the plotter maps it") << 53.0 << 500;
    QTest::newRow("5,25 is kept as 5,2 (half to even)") << 52.5 << 503;
    QTest::newRow("5,35 is kept as 5,4") << 53.5 << 496;
    QTest::newRow("20,0 at the top") << 200.0 << 0;
    QTest::newRow("above 20 at 20") << 250.0 << 0;
    QTest::newRow("below 0 at 0") << -5.0 << 680;
}

void tst_ModalDayChart::rows()
{
    QFETCH(double, tenths);
    QFETCH(int, row);
    QCOMPARE(profileRow(tenths), row);
}

void tst_ModalDayChart::bandsAndMedian_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("above the 95th percentile") << QPoint(500, 339) << white;
    QTest::newRow("on the 95th percentile") << QPoint(500, 340) << outerOnWhite;
    QTest::newRow("just above the 75th") << QPoint(500, 407) << outerOnWhite;
    QTest::newRow("on the 75th") << QPoint(500, 408) << innerOnWhite;
    QTest::newRow("just above the median's 3 rows") << QPoint(500, 474) << innerOnWhite;
    QTest::newRow("the median's top row") << QPoint(500, 475) << median;
    QTest::newRow("the median's own row") << QPoint(500, 476) << median;
    QTest::newRow("the median's bottom row") << QPoint(500, 477) << median;
    QTest::newRow("just below the median") << QPoint(500, 478) << innerOnWhite;
    QTest::newRow("on the 25th") << QPoint(500, 544) << innerOnWhite;
    QTest::newRow("just below the 25th") << QPoint(500, 545) << outerOnWhite;
    QTest::newRow("on the 5th") << QPoint(500, 612) << outerOnWhite;
    QTest::newRow("below the 5th") << QPoint(500, 613) << white;
    QTest::newRow("06:00 is inside") << QPoint(40, 450) << innerOnWhite;
    QTest::newRow("06:00 the next morning is inside") << QPoint(1000, 450) << innerOnWhite;
    QTest::newRow("left of 06:00 stays white") << QPoint(39, 450) << white;
    QTest::newRow("right of the next 06:00 stays white") << QPoint(1001, 450) << white;
    // Slot 50, 18:30 to 18:44, is x 540 to 549.
    QTest::newRow("a slot without data leaves a gap in the bands") << QPoint(545, 450) << white;
    QTest::newRow("... and in the median") << QPoint(545, 476) << white;
    QTest::newRow("the slot before the gap is drawn to its end")
        << QPoint(539, 450) << innerOnWhite;
    QTest::newRow("the slot after the gap from its start") << QPoint(550, 450) << innerOnWhite;
}

void tst_ModalDayChart::bandsAndMedian()
{
    QFETCH(QPoint, pixel);
    QFETCH(QRgb, colour);
    const QImage image = drawnOnWhite(levelDay({50}));
    const QRgb actual = image.pixel(pixel);
    QVERIFY2(actual == colour,
             qPrintable(QStringLiteral("%1, expected %2").arg(hex(actual), hex(colour))));
}

// The chart's black frame edge on row 410 stays black under a band; the band
// between 4 and 10 (99FFFF) under the stronger tint (7FA0DC) turns 4CA0DC:
// 153 × 127 / 255 = 76, 255 × 160 / 255 = 160, 255 × 220 / 255 = 220. Below
// the lowest band (the 5th percentile at 2,0 on row 612, the median's pen
// reaching no lower than row 477) the chart, its hour labels included, stays
// as it was.
void tst_ModalDayChart::bandsTintTheChartUnderThem()
{
    const QImage chart = drawChartBackground().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(chart.pixel(500, 410), 0xFF000000);
    QCOMPARE(chart.pixel(500, 500), 0xFF99FFFF);
    const QImage drawn = modalDayChart(levelDay(), {}).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.pixel(500, 410), 0xFF000000);
    QCOMPARE(drawn.pixel(500, 500), qRgb(76, 160, 220));
    QCOMPARE(drawn.pixel(500, 476), median);
    const QRect belowTheBands(0, 613, chart.width(), chart.height() - 613);
    QVERIFY(drawn.copy(belowTheBands) == chart.copy(belowTheBands));
}

// The three header rectangles under the chart: 50–399 × 730–749, 50–483 ×
// 752–771 and 50–483 × 772–791 (the picture ends at row 786).
void tst_ModalDayChart::headerLinesGoUnderTheChart()
{
    const auto inkIn = [](const QImage &image, const QRect &rect) {
        int ink = 0;
        for (int y = rect.top(); y <= std::min(rect.bottom(), image.height() - 1); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        }
        return ink;
    };
    const QRect name(50, 730, 350, 20);
    const QRect identity(50, 752, 434, 20);
    const QRect period(50, 772, 434, 20);
    const QImage without = modalDayChart(levelDay(), {});
    QCOMPARE(inkIn(without, name) + inkIn(without, identity) + inkIn(without, period), 0);
    const QImage with =
        modalDayChart(levelDay(), {"Namn: Anna", QString(), "Period: 2024-03-01 – 2024-03-14"});
    QVERIFY(inkIn(with, name) > 0);
    QCOMPARE(inkIn(with, identity), 0);
    QVERIFY(inkIn(with, period) > 0);
}

QTEST_MAIN(tst_ModalDayChart)
#include "tst_modaldaychart.moc"
