#include "ConsensusMetrics.h"

#include <QTest>

namespace {

const QDate march1(2024, 3, 1);
const ReportPeriod oneDay{march1, march1};

// A day of readings from «from» to «to» (minutes of the day), every «step»
// minutes, on the line through (from, start) and (to, end); every minute of it
// lands on a whole tenth when |end - start| equals to - from.
DayCurve sampled(qint32 from, qint32 to, qint32 step, qint32 start, qint32 end)
{
    DayCurve curve;
    for (qint32 m = from; m <= to; m += step)
        curve.append({m, start + (end - start) * (m - from) / (to - from)});
    return curve;
}

QList<DatedGrid> gridsOf(QList<DayCurve> curves)
{
    const std::vector<DayReadings> days{{march1, {}, {}, std::move(curves)}};
    return gridsByDate(days);
}

// A grid with each value on its own grid point, from 06:00 on.
QList<DatedGrid> gridOfValues(const QList<qint32> &values)
{
    DatedGrid g{march1, {}};
    for (qsizetype i = 0; i < values.size(); ++i)
        g.grid[i] = values[i];
    return {g};
}

} // namespace

class tst_ConsensusMetrics : public QObject {
    Q_OBJECT
private slots:
    void rangeEdges_data();
    void rangeEdges();
    void quarterHourAndMinuteReadingsWeighAlike();
    void denseReadingsDoNotOutweighSparseOnes();
    void gmiOfAKnownMean_data();
    void gmiOfAKnownMean();
    void spreadAndActiveTime();
    void targets_data();
    void targets();
    void json();
    void jsonWithoutValues();
};

void tst_ConsensusMetrics::rangeEdges_data()
{
    QTest::addColumn<QList<DayCurve>>("curves");
    QTest::addColumn<int>("range");
    const auto one = [](qint32 tenths) { return QList<DayCurve>{{{420, tenths}}}; };
    QTest::newRow("2,9 is very low") << one(29) << int(GlucoseRange::VeryLow);
    QTest::newRow("3,0 is low") << one(30) << int(GlucoseRange::Low);
    QTest::newRow("3,8 is low") << one(38) << int(GlucoseRange::Low);
    QTest::newRow("3,9 is in range") << one(39) << int(GlucoseRange::InRange);
    QTest::newRow("10,0 is in range") << one(100) << int(GlucoseRange::InRange);
    QTest::newRow("10,1 is high") << one(101) << int(GlucoseRange::High);
    QTest::newRow("13,9 is high") << one(139) << int(GlucoseRange::High);
    QTest::newRow("14,0 is very high") << one(140) << int(GlucoseRange::VeryHigh);
    // 07:05 between 3,8 at 07:00 and 3,9 at 07:10 is 3,85, kept as 3,8 (half to even).
    QTest::newRow("a value halfway between 3,8 and 3,9 is kept as 3,8: low")
        << QList<DayCurve>{{{420, 38}, {430, 39}}} << int(GlucoseRange::Low);
    // 07:05 between 10,0 and 10,1 is 10,05, kept as 10,0.
    QTest::newRow("a value halfway between 10,0 and 10,1 is kept as 10,0: in range")
        << QList<DayCurve>{{{420, 100}, {430, 101}}} << int(GlucoseRange::InRange);
}

void tst_ConsensusMetrics::rangeEdges()
{
    QFETCH(QList<DayCurve>, curves);
    QFETCH(int, range);
    // Only the grid point at 07:05 counts: take the others out.
    QList<DatedGrid> grids = gridsOf(curves);
    if (curves.first().size() > 1) {
        grids[0].grid[12].reset();
        grids[0].grid[14].reset();
    }
    const ConsensusMetrics m = consensusMetrics(grids, oneDay);
    QCOMPARE(m.gridValues, 1);
    for (int r = 0; r < rangeCount; ++r)
        QCOMPARE(m.rangePercent[r], r == range ? 100.0 : 0.0);
}

// The same curve read every quarter of an hour and every minute: a rise of a
// tenth a minute from 5,0 at 06:00 to 14,0 at 07:30 and back by 09:00, then
// level at 5,0 until 05:45. Both put the same values on the grid.
void tst_ConsensusMetrics::quarterHourAndMinuteReadingsWeighAlike()
{
    const auto curve = [](qint32 step) {
        DayCurve c = sampled(360, 450, step, 50, 140);
        c += sampled(450 + step, 540, step, 140 - step, 50);
        c += sampled(540 + step, 1785, step, 50, 50);
        return c;
    };
    const ConsensusMetrics quarter = consensusMetrics(gridsOf({curve(15)}), oneDay);
    const ConsensusMetrics minute = consensusMetrics(gridsOf({curve(1)}), oneDay);
    QCOMPARE(metricsJson(minute), metricsJson(quarter));
    QCOMPARE(quarter.gridValues, 286); // 06:00 to 05:45
    // The peak reaches the high ranges, so the comparison is not of level days.
    QVERIFY(quarter.rangePercent[std::size_t(GlucoseRange::High)] > 0);
    QVERIFY(quarter.rangePercent[std::size_t(GlucoseRange::VeryHigh)] > 0);
}

// Readings every minute at 5,0 from 06:00 to 11:59 and every quarter at 15,0
// from 12:00 to 05:45: on the grid 72 points at 5,0 and 214 at 15,0. Counted
// by readings the mean would be 6,7; on the grid it is 35 700 / 286 = 124,8
// tenths, 12,5.
void tst_ConsensusMetrics::denseReadingsDoNotOutweighSparseOnes()
{
    const QList<DatedGrid> grids =
        gridsOf({sampled(360, 719, 1, 50, 50), sampled(720, 1785, 15, 150, 150)});
    const ConsensusMetrics m = consensusMetrics(grids, oneDay);
    QCOMPARE(m.gridValues, 286);
    QCOMPARE(m.meanMmol, 12.5);
    QCOMPARE(m.rangePercent[std::size_t(GlucoseRange::InRange)], 25.2);  // 72 / 286
    QCOMPARE(m.rangePercent[std::size_t(GlucoseRange::VeryHigh)], 74.8); // 214 / 286
    QCOMPARE(m.activePercent, 99.3);                                     // 286 / 288
}

void tst_ConsensusMetrics::gmiOfAKnownMean_data()
{
    QTest::addColumn<qint32>("tenths");
    QTest::addColumn<double>("gmiPercent");
    QTest::addColumn<double>("gmiMmolMol");
    // 7,0 mmol/L is 126,11 mg/dL: 3,31 + 0,02392 × 126,11 = 6,33; 12,71 + 4,70587 × 7 = 45,65.
    QTest::newRow("mean 7,0") << 70 << 6.3 << 45.7;
    // 8,6 mmol/L is 154,93 mg/dL: 3,31 + 3,706 = 7,02; 12,71 + 40,47 = 53,18.
    QTest::newRow("mean 8,6") << 86 << 7.0 << 53.2;
    // 5,0 mmol/L is 90,08 mg/dL: 3,31 + 2,155 = 5,46; 12,71 + 23,53 = 36,24.
    QTest::newRow("mean 5,0") << 50 << 5.5 << 36.2;
}

void tst_ConsensusMetrics::gmiOfAKnownMean()
{
    QFETCH(qint32, tenths);
    QFETCH(double, gmiPercent);
    QFETCH(double, gmiMmolMol);
    const ConsensusMetrics m = consensusMetrics(gridOfValues({tenths, tenths, tenths}), oneDay);
    QCOMPARE(m.meanMmol, tenths / 10.0);
    QCOMPARE(m.gmiPercent, gmiPercent);
    QCOMPARE(m.gmiMmolMol, gmiMmolMol);
}

// 5,0 and 7,0: mean 6,0, sample SD √2 = 1,414, CV 1,414 / 6 = 23,57 %. Two
// grid points of the two days' 576 are 0,35 %.
void tst_ConsensusMetrics::spreadAndActiveTime()
{
    const ConsensusMetrics m =
        consensusMetrics(gridOfValues({50, 70}), ReportPeriod{march1, march1.addDays(1)});
    QCOMPARE(m.period.days(), 2);
    QCOMPARE(m.meanMmol, 6.0);
    QCOMPARE(m.sdMmol, 1.4);
    QCOMPARE(m.cvPercent, 23.6);
    QCOMPARE(m.activePercent, 0.3);

    const ConsensusMetrics single = consensusMetrics(gridOfValues({50}), oneDay);
    QVERIFY(!single.sdMmol && !single.cvPercent);
}

// A pin on the consensus's limits, not a test of logic: each row states a
// published target in its own figures (at least 14 days and 70 % active, a
// CV of at most 36 %, more than 70 % in range, below 1, 4, 25 and 5 %), so a
// limit or a comparison changed by mistake fails here.
void tst_ConsensusMetrics::targets_data()
{
    QTest::addColumn<MetricTarget>("target");
    QTest::addColumn<double>("figure");
    QTest::addColumn<bool>("met");
    QTest::newRow("14 days are enough") << daysTarget << 14.0 << true;
    QTest::newRow("13 days are too few") << daysTarget << 13.0 << false;
    QTest::newRow("70,0 % active is enough") << activeTarget << 70.0 << true;
    QTest::newRow("69,9 % active is too little") << activeTarget << 69.9 << false;
    QTest::newRow("a CV of 36,0 % meets at most 36 %") << cvTarget << 36.0 << true;
    QTest::newRow("a CV of 36,1 % does not") << cvTarget << 36.1 << false;
    QTest::newRow("70,0 % in range is not more than 70 %") << inRangeTarget << 70.0 << false;
    QTest::newRow("70,1 % in range is") << inRangeTarget << 70.1 << true;
    QTest::newRow("1,0 % very low is not below 1 %") << veryLowTarget << 1.0 << false;
    QTest::newRow("0,9 % very low is") << veryLowTarget << 0.9 << true;
    QTest::newRow("4,0 % below range is not below 4 %") << belowRangeTarget << 4.0 << false;
    QTest::newRow("24,9 % above range is below 25 %") << aboveRangeTarget << 24.9 << true;
    QTest::newRow("5,0 % very high is not below 5 %") << veryHighTarget << 5.0 << false;
}

void tst_ConsensusMetrics::targets()
{
    QFETCH(MetricTarget, target);
    QFETCH(double, figure);
    QFETCH(bool, met);
    QCOMPARE(target.metBy(figure), met);
}

// Three grid points, 2,9, 3,5 and 12,0, in a period of one day (3 of 288
// points, 1,04 %): mean 6,133, SD √(5 180,7 / 2) = 50,9 tenths, CV 83,0 %,
// GMI 3,31 + 0,02392 × 110,5 = 5,95 and 12,71 + 4,70587 × 6,133 = 41,57;
// each range a third or nothing.
void tst_ConsensusMetrics::json()
{
    const ConsensusMetrics m = consensusMetrics(gridOfValues({29, 35, 120}), oneDay);
    QCOMPARE(metricsJson(m),
             QByteArray("{\"from\": \"2024-03-01\", \"to\": \"2024-03-01\", \"days\": 1, "
                        "\"active_percent\": 1.0, \"mean_mmol\": 6.1, \"gmi_percent\": 6.0, "
                        "\"gmi_mmol_mol\": 41.6, \"sd_mmol\": 5.1, \"cv_percent\": 83.0, "
                        "\"very_low_percent\": 33.3, \"low_percent\": 33.3, "
                        "\"in_range_percent\": 0.0, \"high_percent\": 33.3, "
                        "\"very_high_percent\": 0.0}"));
}

void tst_ConsensusMetrics::jsonWithoutValues()
{
    const QByteArray json = metricsJson(consensusMetrics({}, oneDay));
    QVERIFY2(json.contains("\"active_percent\": 0.0, \"mean_mmol\": null"), json.constData());
    QVERIFY2(json.contains("\"very_high_percent\": null}"), json.constData());
}

QTEST_MAIN(tst_ConsensusMetrics)
#include "tst_consensusmetrics.moc"
