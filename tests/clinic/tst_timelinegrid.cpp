/*
 * Checks how timelineGrid lays the readings of day tables on one grid of five-minute points. Each
 * test builds DayReadings with dayOf, sends them through gridOf and reads the result back as
 * offsets from 06:00 on 1 March, so that expected values stay small numbers. Minutes in a table
 * count from midnight of its date and run from 360 to 1799, past midnight to 05:59 the next
 * morning. The rows cover the line between readings, gaps, lone readings, overlapping curves and
 * the join from one day to the next.
 */
#include "TimelineGrid.h"

#include <QMap>
#include <QTest>

namespace {

// Grid points counted from 06:00 of the first day, to tenths; lone values
// carry a mark in the map below.
using Points = QMap<int, qint32>;

const QDate march1(2024, 3, 1);

// 07:00 is point 12 from 06:00, 07:05 is 13, and so on; 05:55 is 287, and
// the next day's 06:00 is 288.
constexpr int at0700 = 12;

Points pointsOf(const TimelineGrid &grid)
{
    Points points;
    for (const GridValue &v : grid.values)
        points.insert(int(v.point - dayStartPoint(march1)), v.tenths);
    return points;
}

// Keeps the order of grid.values, so a comparison checks the order of the marked points as well as
// which they are.
QList<int> lonePointsOf(const TimelineGrid &grid)
{
    QList<int> lone;
    for (const GridValue &v : grid.values) {
        if (v.lone)
            lone << int(v.point - dayStartPoint(march1));
    }
    return lone;
}

DayReadings dayOf(QList<DayCurve> curves, QDate date = march1)
{
    return {date, {}, {}, std::move(curves)};
}

TimelineGrid gridOf(const std::vector<DayReadings> &days)
{
    return timelineGrid(days);
}

} // namespace

class tst_TimelineGrid : public QObject {
    Q_OBJECT
private slots:
    void oneDay_data();
    void oneDay();
    void tablesOfFollowingDaysAreOneTimeline_data();
    void tablesOfFollowingDaysAreOneTimeline();
    void loneReadingsAreMarked();
    void daysOfOneDateShareTheGrid();
    void readingsInTimeOrder();
    void minutesOnTheTimeline_data();
    void minutesOnTheTimeline();
};

void tst_TimelineGrid::oneDay_data()
{
    QTest::addColumn<QList<DayCurve>>("curves");
    QTest::addColumn<Points>("points");
    QTest::newRow("a lone reading on a grid minute keeps its value")
        << QList<DayCurve>{{{420, 50}}} << Points{{at0700, 50}};
    QTest::newRow("a lone reading at 07:02 counts at 07:00, the nearest point")
        << QList<DayCurve>{{{422, 50}}} << Points{{at0700, 50}};
    QTest::newRow("a lone reading at 07:03 counts at 07:05")
        << QList<DayCurve>{{{423, 50}}} << Points{{at0700 + 1, 50}};
    // Both pauses are far over 45 minutes, so each reading stands alone. 12:17 is 377 minutes
    // after 06:00, nearest to point 75, which is 12 + 63; 18:42 is 762 minutes after, nearest to
    // point 152.
    QTest::newRow("a meter's table, 07:03, 12:17 and 18:42: each at its nearest point")
        << QList<DayCurve>{{{423, 50}, {737, 81}, {1122, 63}}}
        << Points{{at0700 + 1, 50}, {at0700 + 63, 81}, {at0700 + 140, 63}};
    // No grid minute lies between 07:01 and 07:04, so the line between them gives no point and
    // each reading falls back on its nearest.
    QTest::newRow("two readings within the same five minutes count at their nearest points")
        << QList<DayCurve>{{{421, 50}, {424, 60}}} << Points{{at0700, 50}, {at0700 + 1, 60}};
    QTest::newRow("readings 15 minutes apart fill the points between on the line")
        << QList<DayCurve>{{{420, 50}, {435, 80}}}
        << Points{{at0700, 50}, {at0700 + 1, 60}, {at0700 + 2, 70}, {at0700 + 3, 80}};
    // The line gives 50 + 4/5 × 10 = 58 at 07:05. As it crosses a grid minute, the reading at
    // 07:01 adds no point of its own at 07:00.
    QTest::newRow("readings off the grid minutes give the line's value at 07:05")
        << QList<DayCurve>{{{421, 50}, {426, 60}}} << Points{{at0700 + 1, 58}};
    QTest::newRow("half a tenth rounds to the even tenth, down from 5,05")
        << QList<DayCurve>{{{420, 50}, {430, 51}}}
        << Points{{at0700, 50}, {at0700 + 1, 50}, {at0700 + 2, 51}};
    QTest::newRow("half a tenth rounds to the even tenth, up from 5,15")
        << QList<DayCurve>{{{420, 51}, {430, 52}}}
        << Points{{at0700, 51}, {at0700 + 1, 52}, {at0700 + 2, 52}};
    // The value rises a tenth a minute, so each point shows its distance from 07:00. The last is
    // 07:40; the reading at 07:44 does not add one at 07:45.
    QTest::newRow("a pause of 44 minutes is bridged")
        << QList<DayCurve>{{{420, 50}, {464, 94}}}
        << Points{{at0700, 50},     {at0700 + 1, 55}, {at0700 + 2, 60},
                  {at0700 + 3, 65}, {at0700 + 4, 70}, {at0700 + 5, 75},
                  {at0700 + 6, 80}, {at0700 + 7, 85}, {at0700 + 8, 90}};
    // 07:44 is lone on its side of the gap: it counts at 07:45.
    QTest::newRow("a pause of exactly 45 minutes is a gap")
        << QList<DayCurve>{{{420, 50}, {465, 80}}} << Points{{at0700, 50}, {at0700 + 9, 80}};
    QTest::newRow("off the grid on both sides of a gap, each reading counts at its nearest point")
        << QList<DayCurve>{{{421, 50}, {474, 80}}} << Points{{at0700, 50}, {at0700 + 11, 80}};
    // Fifteen minutes would be bridged within one curve; here 07:05 and 07:10 stay empty.
    QTest::newRow("two curves are never joined, however close")
        << QList<DayCurve>{{{420, 50}}, {{435, 80}}} << Points{{at0700, 50}, {at0700 + 3, 80}};
    // The second curve adds only 07:15, the one point the first does not reach.
    QTest::newRow("where curves overlap the first gives the value")
        << QList<DayCurve>{{{420, 50}, {430, 50}}, {{425, 90}, {435, 90}}}
        << Points{{at0700, 50}, {at0700 + 1, 50}, {at0700 + 2, 50}, {at0700 + 3, 90}};
    // 07:07 is nearest to 07:05, where the line gives 55. The line wins although the lone
    // reading's curve is listed first.
    QTest::newRow("a lone reading yields its nearest point to a line's value")
        << QList<DayCurve>{{{427, 99}}, {{420, 50}, {430, 60}}}
        << Points{{at0700, 50}, {at0700 + 1, 55}, {at0700 + 2, 60}};
    // The line gives 50 + 5/9 × 10 = 55,6 at 05:55, rounded to 56. The next grid minute, 06:00,
    // lies past the last reading.
    QTest::newRow("the day's last grid point is 05:55; 05:59 adds none")
        << QList<DayCurve>{{{1790, 50}, {1799, 60}}} << Points{{286, 50}, {287, 56}};
    // Minute 1798 rounds up to 1800, so a reading in one day's table can land on the first point
    // of the next day.
    QTest::newRow("a lone reading at 05:58 counts at the next morning's 06:00")
        << QList<DayCurve>{{{1798, 50}}} << Points{{288, 50}};
    QTest::newRow("06:00 is the day's first grid point")
        << QList<DayCurve>{{{360, 70}, {365, 72}}} << Points{{0, 70}, {1, 72}};
}

void tst_TimelineGrid::oneDay()
{
    QFETCH(QList<DayCurve>, curves);
    QFETCH(Points, points);
    QCOMPARE(pointsOf(gridOf({dayOf(curves)})), points);
}

void tst_TimelineGrid::tablesOfFollowingDaysAreOneTimeline_data()
{
    QTest::addColumn<QList<DayCurve>>("first");
    QTest::addColumn<QList<DayCurve>>("second"); // the table of 2024-03-02
    QTest::addColumn<Points>("points");
    // 05:50 (x 286 + 0) at 5,0 and 06:10 the next morning at 7,0: 20 minutes.
    QTest::newRow("06:00 is bridged from one day's table into the next")
        << QList<DayCurve>{{{1780, 40}, {1790, 50}}} << QList<DayCurve>{{{370, 70}}}
        << Points{{284, 40}, {285, 45}, {286, 50}, {287, 55}, {288, 60}, {289, 65}, {290, 70}};
    // The join runs from 05:50 to 06:05, though neither curve is next to the other in the lists:
    // 50 to 60 over 15 minutes gives 53 and 57 on the way. The curves ending at 16:40 and
    // beginning at 08:20 stay apart.
    QTest::newRow("the curve that ends last meets the one that begins first")
        << QList<DayCurve>{{{1790, 50}}, {{1000, 90}}}
        << QList<DayCurve>{{{500, 20}}, {{365, 60}, {370, 60}}}
        << Points{{128, 90}, {286, 50}, {287, 53}, {288, 57}, {289, 60}, {290, 60}, {316, 20}};
    // From 05:30 to 06:15 is exactly 45 minutes, so the limit within a day holds across 06:00 too.
    QTest::newRow("a gap across 06:00 is a gap")
        << QList<DayCurve>{{{1770, 50}}} << QList<DayCurve>{{{375, 70}}}
        << Points{{282, 50}, {291, 70}};
    QTest::newRow("days that do not follow each other are not joined")
        << QList<DayCurve>{{{1795, 50}}} << QList<DayCurve>{} << Points{{287, 50}};
}

void tst_TimelineGrid::tablesOfFollowingDaysAreOneTimeline()
{
    QFETCH(QList<DayCurve>, first);
    QFETCH(QList<DayCurve>, second);
    QFETCH(Points, points);
    // Given in the other order: the dates decide.
    QCOMPARE(pointsOf(gridOf({dayOf(second, march1.addDays(1)), dayOf(first)})), points);
}

void tst_TimelineGrid::loneReadingsAreMarked()
{
    // 07:03 and 12:17 share a curve but have a gap between them, so both are marked. The pair at
    // 15:00 and 15:05 forms a line and is not.
    const TimelineGrid grid = gridOf({dayOf({{{423, 50}, {737, 81}}, {{900, 60}, {905, 61}}})});
    QCOMPARE(lonePointsOf(grid), (QList<int>{at0700 + 1, at0700 + 63}));
}

void tst_TimelineGrid::daysOfOneDateShareTheGrid()
{
    // Two tables share 2 March. At 07:00 the one given first wins with 50 over the other's 70,
    // which then adds only 07:05 and 07:10. The reading that lost its point still counts among the
    // five in grid.readings.
    const std::vector<DayReadings> days{
        dayOf({{{420, 50}}}, march1.addDays(1)),
        dayOf({{{425, 60}}}, QDate()),
        dayOf({{{420, 90}, {425, 90}}}),
        dayOf({{{420, 70}, {430, 70}}}, march1.addDays(1)),
    };
    const TimelineGrid grid = gridOf(days);
    QCOMPARE(pointsOf(grid), (Points{{at0700, 90},
                                     {at0700 + 1, 90},
                                     {288 + at0700, 50},
                                     {288 + at0700 + 1, 70},
                                     {288 + at0700 + 2, 70}}));
    // The undated day's reading is left out.
    QCOMPARE(grid.readings.size(), 5u);
}

void tst_TimelineGrid::readingsInTimeOrder()
{
    // Both the days and the curves within 1 March are given latest first, so the order has to come
    // from sorting by minute.
    const TimelineGrid grid =
        gridOf({dayOf({{{1500, 40}}}, march1.addDays(1)), dayOf({{{900, 70}}, {{420, 50}}})});
    QList<qint64> minutes;
    // Subtracting midnight of 1 March, not 06:00, gives back the minutes as written in the tables;
    // the next day's are 1440 higher.
    for (const TimedReading &r : grid.readings)
        minutes << r.minute - timelineMinute(march1, 0);
    QCOMPARE(minutes, (QList<qint64>{420, 900, 1440 + 1500}));
}

void tst_TimelineGrid::minutesOnTheTimeline_data()
{
    QTest::addColumn<qint32>("minuteOfDay");
    QTest::addColumn<QString>("text");
    QTest::newRow("06:00 on the table's date") << 360 << "2024-03-01 06:00";
    QTest::newRow("23:59 still on it") << 1439 << "2024-03-01 23:59";
    QTest::newRow("midnight is the next date's") << 1440 << "2024-03-02 00:00";
    QTest::newRow("05:59 the next morning") << 1799 << "2024-03-02 05:59";
}

void tst_TimelineGrid::minutesOnTheTimeline()
{
    QFETCH(qint32, minuteOfDay);
    QFETCH(QString, text);
    QCOMPARE(timelineText(timelineMinute(march1, minuteOfDay)), text);
    // The calendar date changes at midnight, while the table's own date lasts until 05:59: minute
    // 1440 of the table of 1 March is already 2 March. The first ten characters of the text are
    // that date.
    QCOMPARE(calendarDate(timelineMinute(march1, minuteOfDay)).toString(Qt::ISODate),
             text.left(10));
}

QTEST_MAIN(tst_TimelineGrid)
#include "tst_timelinegrid.moc"
