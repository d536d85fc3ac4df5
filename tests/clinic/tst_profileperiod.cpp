#include "ProfilePeriod.h"

#include <QTest>
#include <map>

namespace {

const QDate march1(2024, 3, 1);

// A sensor's readings every five minutes, all at 6,0, from midnight of each
// of the days counted from 2024-03-01 to the last minute before the next
// midnight, split into tovik's days (06:00 to 05:59) as tovik-import would.
std::vector<DayReadings> sensorDays(const QList<int> &dayNumbers)
{
    std::map<QDate, DayReadings> days;
    for (const int n : dayNumbers) {
        for (int minute = 0; minute < 1440; minute += 5) {
            const QDate date = march1.addDays(n - (minute < 360 ? 1 : 0));
            DayReadings &day = days[date];
            day.date = date;
            if (day.curves.isEmpty())
                day.curves.append(DayCurve());
            day.curves.last().append({minute < 360 ? minute + 1440 : minute, 60});
        }
    }
    std::vector<DayReadings> list;
    for (auto &[date, day] : days)
        list.push_back(day);
    return list;
}

QList<int> daysFrom(int first, int count)
{
    QList<int> numbers;
    for (int n = first; n < first + count; ++n)
        numbers << n;
    return numbers;
}

// Days 0 to 2, 10 to 12, 20 to 22 and so on to 982: 297 days with readings
// spread over 983.
QList<int> longImport()
{
    QList<int> numbers;
    for (int n = 0; n <= 982; ++n) {
        if (n % 10 < 3)
            numbers << n;
    }
    return numbers;
}

PeriodChoice choice(std::optional<int> days = {}, QDate from = {}, QDate to = {}, bool all = false)
{
    return {days, from, to, all};
}

} // namespace

class tst_ProfilePeriod : public QObject {
    Q_OBJECT
private slots:
    void period_data();
    void period();
    void nothingInTheStretchIsNoPeriod();
    void readingsGoWithTheirNearestPoint();
    void aReadingBelongsWhereItsNearestPointDoes();
};

void tst_ProfilePeriod::period_data()
{
    QTest::addColumn<QList<int>>("dayNumbers");
    QTest::addColumn<PeriodChoice>("choice");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<double>("days");
    QTest::addColumn<qint64>("values");
    QTest::newRow("13 days from midnight to midnight are 13 days")
        << daysFrom(0, 13) << choice() << "2024-03-01 00:00"
        << "2024-03-14 00:00" << 13.0 << qint64(13 * 288);
    QTest::newRow("14 days from midnight to midnight are 14 days")
        << daysFrom(0, 14) << choice() << "2024-03-01 00:00"
        << "2024-03-15 00:00" << 14.0 << qint64(14 * 288);
    QTest::newRow("of 20 days, the last 14, ending at the last reading")
        << daysFrom(0, 20) << choice() << "2024-03-07 00:00"
        << "2024-03-21 00:00" << 14.0 << qint64(14 * 288);
    QTest::newRow("--days 7: the last 7") << daysFrom(0, 20) << choice(7) << "2024-03-14 00:00"
                                          << "2024-03-21 00:00" << 7.0 << qint64(7 * 288);
    QTest::newRow("--all: every day")
        << daysFrom(0, 20) << choice({}, {}, {}, true) << "2024-03-01 00:00"
        << "2024-03-21 00:00" << 20.0 << qint64(20 * 288);
    QTest::newRow("--from and --to: from 06:00 of the first to the end of the last's table")
        << daysFrom(0, 20) << choice({}, QDate(2024, 3, 5), QDate(2024, 3, 6)) << "2024-03-05 06:00"
        << "2024-03-07 06:00" << 2.0 << qint64(2 * 288);
    // 06:00 on the 18th to midnight after the 20th: 792 points, 2,75 days, 2,8 (half to even).
    QTest::newRow("--from alone: up to the last reading")
        << daysFrom(0, 20) << choice({}, QDate(2024, 3, 18)) << "2024-03-18 06:00"
        << "2024-03-21 00:00" << 2.8 << qint64(792);
    QTest::newRow("--from and --days: so many days from 06:00 of that date")
        << daysFrom(0, 20) << choice(3, QDate(2024, 3, 10)) << "2024-03-10 06:00"
        << "2024-03-13 06:00" << 3.0 << qint64(3 * 288);
    // Up to 06:00 on the 11th; the 14 days before it reach back past the
    // first reading: 2 952 points, 10,25 days, 10,2.
    QTest::newRow("--to alone: the last 14 days of data up to the end of that day's table")
        << daysFrom(0, 20) << choice({}, {}, QDate(2024, 3, 10)) << "2024-03-01 00:00"
        << "2024-03-11 06:00" << 10.2 << qint64(2952);
    // The last 14 days end at midnight after day 982 and begin at day 969:
    // readings on 970 to 972 and 980 to 982, 6 days' worth over 13.
    QTest::newRow("a long import with readings on 297 days of 983: the last 14 days")
        << longImport() << choice() << "2026-10-27 00:00"
        << "2026-11-09 00:00" << 13.0 << qint64(6 * 288);
    QTest::newRow("a long import, --all")
        << longImport() << choice({}, {}, {}, true) << "2024-03-01 00:00"
        << "2026-11-09 00:00" << 983.0 << qint64(297 * 288);
}

void tst_ProfilePeriod::period()
{
    QFETCH(QList<int>, dayNumbers);
    QFETCH(PeriodChoice, choice);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(double, days);
    QFETCH(qint64, values);
    const TimelineGrid grid = timelineGrid(sensorDays(dayNumbers));
    const std::optional<PeriodSelection> s = choosePeriod(grid, choice);
    QVERIFY(s);
    QCOMPARE(timelineText(s->period.start()), start);
    QCOMPARE(timelineText(s->period.end()), end);
    QCOMPARE(s->period.days(), days);
    QCOMPARE(qint64(s->values.size()), values);
    QCOMPARE(qint64(s->readings.size()), values); // one reading on each point
}

void tst_ProfilePeriod::nothingInTheStretchIsNoPeriod()
{
    const TimelineGrid grid = timelineGrid(sensorDays(daysFrom(0, 3)));
    QVERIFY(!choosePeriod(grid, choice({}, QDate(2024, 4, 1), QDate(2024, 4, 2))));
    QVERIFY(!choosePeriod(grid, choice({}, {}, QDate(2024, 2, 1))));
    QVERIFY(!choosePeriod(TimelineGrid(), choice()));
    QVERIFY(choosePeriod(grid, choice({}, {}, QDate(2024, 2, 29)))); // 00:00 to 05:55 on March 1
}

// A meter's readings at 07:03, 12:17 and 18:42: the period runs from 07:05 to
// 18:45 (the end of 18:40's five minutes), 140 points.
void tst_ProfilePeriod::readingsGoWithTheirNearestPoint()
{
    const std::vector<DayReadings> meter{{march1, {}, {}, {{{423, 50}, {737, 81}, {1122, 63}}}}};
    const TimelineGrid grid = timelineGrid(meter);
    const std::optional<PeriodSelection> s = choosePeriod(grid, choice());
    QVERIFY(s);
    QCOMPARE(timelineText(s->period.start()), QStringLiteral("2024-03-01 07:05"));
    QCOMPARE(timelineText(s->period.end()), QStringLiteral("2024-03-01 18:45"));
    QCOMPARE(s->period.points(), 140);
    QCOMPARE(s->readings.size(), 3u);
    QCOMPARE(s->readings.front().tenths, 50);
}

// Readings at 05:57 and 05:58 closing 1 March's table, then a sensor from
// 06:00 to 07:00 on 2 March; from 2 March on, 05:58 counts with the period
// (its nearest point is 06:00) and 05:57 does not (05:55).
void tst_ProfilePeriod::aReadingBelongsWhereItsNearestPointDoes()
{
    DayCurve sensor;
    for (qint32 m = 360; m <= 420; m += 5)
        sensor.append({m, 60});
    const std::vector<DayReadings> days{{march1, {}, {}, {{{1797, 40}}, {{1798, 45}}}},
                                        {march1.addDays(1), {}, {}, {sensor}}};
    const TimelineGrid grid = timelineGrid(days);
    const std::optional<PeriodSelection> s = choosePeriod(grid, choice({}, march1.addDays(1)));
    QVERIFY(s);
    QCOMPARE(timelineText(s->period.start()), QStringLiteral("2024-03-02 06:00"));
    QCOMPARE(s->readings.size(), 14u);
    QCOMPARE(s->readings.front().tenths, 45);
    QCOMPARE(s->values.front().tenths, 60); // the sensor's own reading before the lone one
}

QTEST_MAIN(tst_ProfilePeriod)
#include "tst_profileperiod.moc"
