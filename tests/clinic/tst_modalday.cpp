/*
 * Checks how grid values become a day profile of quarter-hour slots running from 06:00 to 05:45.
 * The percentile, smoothing and clock tests call one function at a time with hand-worked rows. The
 * two pooling tests go through modalDay as a whole: slotFilled builds the grid values, and
 * profileAt reads one slot back out of the resulting lines. Profiles are compared through
 * COMPARE_PROFILE, which allows for rounding in floating point.
 */
#include "ModalDay.h"

#include <QTest>
#include <cmath>

using Profile = QList<double>; // the 5th, 25th, 50th, 75th and 95th percentiles

using SlotValues = QMap<int, double>; // slot to value in tenths

namespace {

// Reads one slot down through the lines, so the order of day.lines decides the order of the
// percentiles. A line without a value there is skipped, which makes the profile empty for a slot
// without data.
Profile profileAt(const ModalDay &day, int slot)
{
    Profile profile;
    for (const SlotSeries &line : day.lines) {
        if (line[slot])
            profile << *line[slot];
    }
    return profile;
}

// The three grid points of a slot on a day (counted from 2024-03-01), each at value.
std::vector<GridValue> slotFilled(int day, int slot, qint32 value)
{
    std::vector<GridValue> values;
    const GridPoint start = dayStartPoint(QDate(2024, 3, 1).addDays(day));
    // Slot 10 begins 10 × 3 = 30 points after 06:00, so k gives points 30, 31 and 32: 08:30, 08:35
    // and 08:40.
    for (int k = 0; k < gridPointsPerSlot; ++k)
        values.push_back({start + slot * gridPointsPerSlot + k, value, false});
    return values;
}

// Empty when the profiles agree to a millionth of a tenth, else both.
QString difference(const Profile &actual, const Profile &expected)
{
    // The sizes must agree before the loop runs, because it indexes both lists by the length of
    // actual.
    bool same = actual.size() == expected.size();
    for (qsizetype i = 0; same && i < actual.size(); ++i)
        same = std::abs(actual[i] - expected[i]) < 1e-6;
    if (same)
        return {};
    // Seventeen significant digits tell any two different doubles apart, so a difference just over
    // the limit still shows in the message.
    const auto text = [](const Profile &p) {
        QStringList numbers;
        for (double v : p)
            numbers << QString::number(v, 'g', 17);
        return numbers.join(QLatin1Char(' '));
    };
    return QStringLiteral("got %1, expected %2").arg(text(actual), text(expected));
}

} // namespace

// A macro, not a function, because QVERIFY2 returns from the function it stands in: this way the
// test itself stops and the failure is reported at its own line. A braced Profile must be passed
// in parentheses, or the preprocessor splits it at its commas.
#define COMPARE_PROFILE(actual, expected)                                                          \
    do {                                                                                           \
        const QString why = difference(actual, expected);                                          \
        QVERIFY2(why.isEmpty(), qPrintable(why));                                                  \
    } while (false)

// Qt Test runs each private slot as a test, except that one ending in _data fills the rows for its
// namesake, which then runs once per row.
class tst_ModalDay : public QObject {
    Q_OBJECT
private slots:
    void percentiles_data();
    void percentiles();
    void smoothing_data();
    void smoothing();
    void slotsPoolEveryDaysGridValues();
    void slotsWithoutDataStayEmpty();
    void slotsOfTheClock_data();
    void slotsOfTheClock();
};

void tst_ModalDay::percentiles_data()
{
    QTest::addColumn<QList<qint32>>("sorted");
    QTest::addColumn<Profile>("profile");
    // Rank h = (n - 1) p / 100; five values: h = 0,2  1  2  3  3,8.
    QTest::newRow("five values: between ranks on the straight line")
        << QList<qint32>{10, 20, 30, 40, 50} << Profile{12, 20, 30, 40, 48};
    // Two values: h = 0,05  0,25  0,5  0,75  0,95.
    QTest::newRow("two values: the percentiles spread between them")
        << QList<qint32>{10, 20} << Profile{10.5, 12.5, 15, 17.5, 19.5};
    // With n = 1 the rank is 0 for every p, and there is no value above it to draw a line to.
    QTest::newRow("one value is every percentile")
        << QList<qint32>{73} << Profile{73, 73, 73, 73, 73};
    // Eleven values 0 to 100: h = 0,5  2,5  5  7,5  9,5.
    QTest::newRow("eleven values, steps of 10")
        << QList<qint32>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100} << Profile{5, 25, 50, 75, 95};
    // Rank 3,8 lies between the fourth and fifth values: 40 + 0,8 × 40 = 72.
    QTest::newRow("repeated values")
        << QList<qint32>{40, 40, 40, 40, 80} << Profile{40, 40, 40, 40, 72};
}

void tst_ModalDay::percentiles()
{
    QFETCH(QList<qint32>, sorted);
    QFETCH(Profile, profile);
    Profile actual;
    for (double p : profilePercentiles)
        actual << percentile(sorted, p);
    COMPARE_PROFILE(actual, profile);
}

void tst_ModalDay::smoothing_data()
{
    QTest::addColumn<SlotValues>("series");
    QTest::addColumn<SlotValues>("smoothed");
    // 06:00 (slot 0) has 05:45 (slot 95) before it: (60 + 4 × 120 + 60) / 6.
    QTest::newRow("the day wraps from 05:45 to 06:00")
        << SlotValues{{95, 60}, {0, 120}, {1, 60}} << SlotValues{{95, 72}, {0, 100}, {1, 72}};
    // The weights are 1, 4 and 1, divided by the sum of those present: (4 × 50 + 100) / 5 = 60 and
    // (50 + 4 × 100) / 5 = 90.
    QTest::newRow("a neighbour without data leaves its weight out")
        << SlotValues{{10, 50}, {11, 100}} << SlotValues{{10, 60}, {11, 90}};
    QTest::newRow("a lone slot keeps its value") << SlotValues{{40, 77}} << SlotValues{{40, 77}};
    // Slot 21 is (0 + 4 × 60 + 0) / 6 = 40. Had slot 20 already been overwritten with 12, it would
    // come to 42.
    QTest::newRow("smoothing reads the values before smoothing, not the smoothed ones")
        << SlotValues{{20, 0}, {21, 60}, {22, 0}, {23, 60}}
        << SlotValues{{20, 12}, {21, 40}, {22, 20}, {23, 48}};
}

void tst_ModalDay::smoothing()
{
    QFETCH(SlotValues, series);
    QFETCH(SlotValues, smoothed);
    SlotSeries input;
    for (auto it = series.cbegin(); it != series.cend(); ++it)
        input[it.key()] = it.value();
    const SlotSeries output = smoothedAroundDay(input);
    SlotValues actual;
    // Walks the whole day, so a slot that gained a value it should not have also fails the
    // comparison.
    for (int slot = 0; slot < slotsPerDay; ++slot) {
        if (output[slot])
            actual.insert(slot, *output[slot]);
    }
    QCOMPARE(actual, smoothed);
}

// Five days, each with its three grid points of 08:30 to 08:40 (slot 10) at one
// value: fifteen values 10, 10, 10, 20, … 50. Rank h = 14 p / 100: 0,7  3,5  7
// 10,5  13,3, all between equal values except 3,5 (20 and 20) and 10,5 (40 and 40).
void tst_ModalDay::slotsPoolEveryDaysGridValues()
{
    std::vector<GridValue> values;
    int day = 0;
    // The days come in no order of value, so the percentiles are right only if the pooled values
    // are sorted first. The neighbouring slots are empty, so smoothing leaves the result as it is.
    for (qint32 value : {30, 10, 50, 20, 40}) {
        const std::vector<GridValue> slot = slotFilled(day++, 10, value);
        values.insert(values.end(), slot.begin(), slot.end());
    }
    const ModalDay modal = modalDay(values);
    COMPARE_PROFILE(profileAt(modal, 10), (Profile{10, 20, 30, 40, 50}));
}

void tst_ModalDay::slotsWithoutDataStayEmpty()
{
    std::vector<GridValue> values = slotFilled(0, 10, 60);
    const std::vector<GridValue> later = slotFilled(0, 12, 90);
    values.insert(values.end(), later.begin(), later.end());
    const ModalDay day = modalDay(values);
    for (int slot = 0; slot < slotsPerDay; ++slot) {
        const bool hasData = slot == 10 || slot == 12;
        QVERIFY2(profileAt(day, slot).size() == (hasData ? 5 : 0),
                 qPrintable(QString::number(slot)));
    }
    // Slot 11 between them stays a gap, so neither is smoothed towards the other.
    COMPARE_PROFILE(profileAt(day, 10), (Profile{60, 60, 60, 60, 60}));
    COMPARE_PROFILE(profileAt(day, 12), (Profile{90, 90, 90, 90, 90}));
}

void tst_ModalDay::slotsOfTheClock_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("slot");
    QTest::newRow("06:00 opens the first slot") << "06:00" << 0;
    QTest::newRow("06:14 is still in it") << "06:10" << 0;
    QTest::newRow("06:15 opens the second") << "06:15" << 1;
    // Midnight is 18 hours after 06:00, and 18 × 4 = 72.
    QTest::newRow("midnight") << "00:00" << 72;
    QTest::newRow("05:55 is in the last slot") << "05:55" << 95;
}

void tst_ModalDay::slotsOfTheClock()
{
    QFETCH(QString, time);
    QFETCH(int, slot);
    const QTime t = QTime::fromString(time, QStringLiteral("HH:mm"));
    // toJulianDay returns 64 bits, which the product needs: at about 3,5 thousand million minutes
    // it would overflow a 32-bit int.
    const TimelineMinute minute =
        QDate(2024, 3, 1).toJulianDay() * minutesPerDay + t.hour() * 60 + t.minute();
    QCOMPARE(slotOf(minute / gridStepMinutes), slot);
}

// The test class is declared in a source file, so its moc output has to be included below it for
// the program to link.
QTEST_MAIN(tst_ModalDay)
#include "tst_modalday.moc"
