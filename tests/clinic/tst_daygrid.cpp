#include "DayGrid.h"

#include <QMap>
#include <QTest>

namespace {

using Points = QMap<int, qint32>; // grid index to tenths

// 07:00 is grid point 12, 07:05 is 13, and so on; 05:55 is 287.
constexpr int at0700 = 12;

Points pointsOf(const DayGrid &grid)
{
    Points points;
    for (int i = 0; i < gridPointsPerDay; ++i) {
        if (grid[i])
            points.insert(i, *grid[i]);
    }
    return points;
}

DayReadings dayOf(QList<DayCurve> curves, QDate date = {})
{
    return {date, {}, {}, std::move(curves)};
}

} // namespace

class tst_DayGrid : public QObject {
    Q_OBJECT
private slots:
    void gridPoints_data();
    void gridPoints();
    void daysOfOneDateShareAGrid();
};

void tst_DayGrid::gridPoints_data()
{
    QTest::addColumn<QList<DayCurve>>("curves");
    QTest::addColumn<Points>("points");
    QTest::newRow("a lone reading on a grid minute keeps its value")
        << QList<DayCurve>{{{420, 50}}} << Points{{at0700, 50}};
    QTest::newRow("a lone reading between grid minutes gives nothing")
        << QList<DayCurve>{{{422, 50}}} << Points{};
    QTest::newRow("readings 15 minutes apart fill the points between on the line")
        << QList<DayCurve>{{{420, 50}, {435, 80}}}
        << Points{{at0700, 50}, {at0700 + 1, 60}, {at0700 + 2, 70}, {at0700 + 3, 80}};
    QTest::newRow("readings off the grid minutes give the line's value at 07:05")
        << QList<DayCurve>{{{421, 50}, {426, 60}}} << Points{{at0700 + 1, 58}};
    QTest::newRow("half a tenth rounds to the even tenth, down from 5,05")
        << QList<DayCurve>{{{420, 50}, {430, 51}}}
        << Points{{at0700, 50}, {at0700 + 1, 50}, {at0700 + 2, 51}};
    QTest::newRow("half a tenth rounds to the even tenth, up from 5,15")
        << QList<DayCurve>{{{420, 51}, {430, 52}}}
        << Points{{at0700, 51}, {at0700 + 1, 52}, {at0700 + 2, 52}};
    QTest::newRow("a pause of 44 minutes is bridged")
        << QList<DayCurve>{{{420, 50}, {464, 94}}}
        << Points{{at0700, 50},     {at0700 + 1, 55}, {at0700 + 2, 60},
                  {at0700 + 3, 65}, {at0700 + 4, 70}, {at0700 + 5, 75},
                  {at0700 + 6, 80}, {at0700 + 7, 85}, {at0700 + 8, 90}};
    QTest::newRow("a pause of exactly 45 minutes is a gap")
        << QList<DayCurve>{{{420, 50}, {465, 80}}} << Points{{at0700, 50}, {at0700 + 9, 80}};
    QTest::newRow("two curves are never joined, however close")
        << QList<DayCurve>{{{420, 50}}, {{435, 80}}} << Points{{at0700, 50}, {at0700 + 3, 80}};
    QTest::newRow("where curves overlap the first gives the value")
        << QList<DayCurve>{{{420, 50}, {430, 50}}, {{425, 90}, {435, 90}}}
        << Points{{at0700, 50}, {at0700 + 1, 50}, {at0700 + 2, 50}, {at0700 + 3, 90}};
    QTest::newRow("the last grid point is 05:55; 05:59 adds none")
        << QList<DayCurve>{{{1790, 50}, {1799, 60}}} << Points{{286, 50}, {287, 56}};
    QTest::newRow("06:00 is the first grid point")
        << QList<DayCurve>{{{360, 70}, {365, 72}}} << Points{{0, 70}, {1, 72}};
}

void tst_DayGrid::gridPoints()
{
    QFETCH(QList<DayCurve>, curves);
    QFETCH(Points, points);
    QCOMPARE(pointsOf(dayGrid(dayOf(curves))), points);
}

void tst_DayGrid::daysOfOneDateShareAGrid()
{
    const QDate first(2024, 3, 1);
    const QDate second(2024, 3, 2);
    const std::vector<DayReadings> days{
        dayOf({{{420, 50}}}, second),
        dayOf({{{425, 60}}}),
        dayOf({{{420, 90}, {425, 90}}}, first),
        dayOf({{{420, 70}, {430, 70}}}, second),
    };
    const QList<DatedGrid> grids = gridsByDate(days);
    QCOMPARE(grids.size(), 3);
    QCOMPARE(grids[0].date, first);
    QCOMPARE(pointsOf(grids[0].grid), (Points{{at0700, 90}, {at0700 + 1, 90}}));
    QCOMPARE(grids[1].date, second);
    QCOMPARE(pointsOf(grids[1].grid), (Points{{at0700, 50}, {at0700 + 1, 70}, {at0700 + 2, 70}}));
    QCOMPARE(grids[2].date, QDate());
    QCOMPARE(pointsOf(grids[2].grid), (Points{{at0700 + 1, 60}}));
    QCOMPARE(gridValueCount(grids), 6);
}

QTEST_MAIN(tst_DayGrid)
#include "tst_daygrid.moc"
