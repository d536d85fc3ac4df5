/*
 * Checks which day a table belongs to and which file in its folder is the nearest table before or
 * after it. Every row writes its files into a temporary folder of its own, so no row sees
 * another's tables. The neighbour test first asks dayTableDate for the current table's day and
 * passes that on to neighbouringDayTable, so it relies on the rules for dates that the first test
 * checks.
 */
#include "TableFolderDays.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using Files = QList<QPair<QString, QByteArray>>;
// Lets Files be a column of test data. The alias is needed here, as the comma inside QPair would
// split the macro's argument in two.
Q_DECLARE_METATYPE(Files)

namespace {

// Holds no date, so a file with just these lines can get its day only from its name.
const QByteArray readings = "06.00   5,0\n09.00   7,5\n";

// The date is put in as given, unchecked, so rows can also pass one that is badly written or does
// not exist.
QByteArray dated(const char *date)
{
    return "Namn: Anna Exempel\nDatum: " + QByteArray(date) + '\n' + readings;
}

} // namespace

// Finding a table's day, and the tables of the days before and after it in
// its folder, as the window goes day by day.
class tst_TableFolderDays : public QObject {
    Q_OBJECT
private slots:
    void date_data();
    void date();
    void neighbour_data();
    void neighbour();
};

void tst_TableFolderDays::date_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QDate>("day");

    QTest::newRow("the date in the name, as tovik-import names a table")
        << "2024-03-01.tab" << readings << QDate(2024, 3, 1);
    QTest::newRow("a date anywhere in the name")
        << "anna 2024-03-01 kväll.tab" << readings << QDate(2024, 3, 1);
    QTest::newRow("the name's date before the Datum line")
        << "2024-03-05.tab" << dated("2024-03-01") << QDate(2024, 3, 5);
    QTest::newRow("without one in the name, the Datum line's date")
        << "mandag.tab" << dated("2024-03-04") << QDate(2024, 3, 4);
    // The first line has only a weekday and is passed over; the search stops at 4 March and does
    // not go on to 9 March.
    QTest::newRow("the first Datum line that holds a date")
        << "dag.tab" << QByteArray("Datum: måndag\nDatum: 2024-03-04\nDatum: 2024-03-09\n")
        << QDate(2024, 3, 4);
    // The byte e5 followed by n is not valid UTF-8, yet the date after it must still be found.
    QTest::newRow("a Datum line saved in Latin-1")
        << "dag.tab" << QByteArray("Datum: m\xe5ndag 2024-03-04\n") << QDate(2024, 3, 4);
    QTest::newRow("a date written otherwise is none") << "dag.tab" << dated("4/3 2024") << QDate();
    // Neither source helps: February has no 30th and there is no month 13, so the expected date is
    // a null QDate.
    QTest::newRow("a date that does not exist is none")
        << "2024-02-30.tab" << dated("2024-13-01") << QDate();
    QTest::newRow("a table with no date at all") << "dag.tab" << readings << QDate();
}

void tst_TableFolderDays::date()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QDate, day);

    const QTemporaryDir dir;
    QCOMPARE(dayTableDate(writeFile(dir.filePath(name), bytes)), day);
}

void tst_TableFolderDays::neighbour_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("found");

    // 3 March is left out on purpose, for the rows that step across a missing day.
    const Files week{
        {"2024-03-01.tab", readings}, {"2024-03-02.tab", readings}, {"2024-03-04.tab", readings}};
    QTest::newRow("the day before") << week << "2024-03-02.tab" << -1 << "2024-03-01.tab";
    QTest::newRow("the day after") << week << "2024-03-02.tab" << +1 << "2024-03-04.tab";
    QTest::newRow("a date without a table is skipped going back")
        << week << "2024-03-04.tab" << -1 << "2024-03-02.tab";
    QTest::newRow("none before the first day") << week << "2024-03-01.tab" << -1 << "";
    QTest::newRow("none after the last day") << week << "2024-03-04.tab" << +1 << "";
    QTest::newRow("a table without a date in its name goes by its Datum line")
        << Files{{"2024-03-01.tab", readings}, {"tisdag.tab", dated("2024-03-05")}}
        << "2024-03-01.tab" << +1 << "tisdag.tab";
    QTest::newRow("from a table known by its Datum line")
        << Files{{"2024-03-01.tab", readings}, {"tisdag.tab", dated("2024-03-05")}} << "tisdag.tab"
        << -1 << "2024-03-01.tab";
    QTest::newRow("a table without a date is no day")
        << Files{{"2024-03-01.tab", readings}, {"anteckning.tab", readings}} << "2024-03-01.tab"
        << +1 << "";
    QTest::newRow("files of another extension are not tables")
        << Files{{"2024-03-01.tab", readings}, {"2024-03-02.csv", readings}} << "2024-03-01.tab"
        << +1 << "";
    QTest::newRow("the extension in capitals is the same")
        << Files{{"2024-03-01.tab", readings}, {"2024-03-02.TAB", readings}} << "2024-03-01.tab"
        << +1 << "2024-03-02.TAB";
    // The current table's extension decides what counts: from a .txt table, the .tab of 2 March is
    // passed over.
    QTest::newRow("tables of another extension go among their own")
        << Files{{"2024-03-01.txt", readings},
                 {"2024-03-02.tab", readings},
                 {"2024-03-03.txt", readings}}
        << "2024-03-01.txt" << +1 << "2024-03-03.txt";
    // The file starting with b is listed first, so the order of writing cannot give the expected
    // answer by chance.
    QTest::newRow("of two tables of one day the first by name")
        << Files{{"2024-03-01.tab", readings},
                 {"b 2024-03-02.tab", readings},
                 {"a 2024-03-02.tab", readings}}
        << "2024-03-01.tab" << +1 << "a 2024-03-02.tab";
    // A step must reach a strictly later or earlier date, or going forward would stay on 1 March.
    QTest::newRow("another table of the same day is not the next day")
        << Files{{"2024-03-01.tab", readings}, {"kväll 2024-03-01.tab", readings}}
        << "2024-03-01.tab" << +1 << "";
    QTest::newRow("across a month and a year") << Files{{"2023-12-31.tab", readings},
                                                        {"2024-01-01.tab", readings},
                                                        {"2024-02-29.tab", readings}}
                                               << "2024-01-01.tab" << -1 << "2023-12-31.tab";
    // 2024-03-03.tab is never written. The search therefore has to go by date, not by the current
    // file's place in the folder listing.
    QTest::newRow("from a table that is gone, by its name's date")
        << week << "2024-03-03.tab" << +1 << "2024-03-04.tab";
}

void tst_TableFolderDays::neighbour()
{
    QFETCH(Files, files);
    QFETCH(QString, current);
    QFETCH(int, step);
    QFETCH(QString, found);

    const QTemporaryDir dir;
    for (const auto &[name, bytes] : files)
        writeFile(dir.filePath(name), bytes);
    // Its name would make it a table of 5 March. Were folders counted, it would turn up as the day
    // after 4 March, and would come before tisdag.tab by name on the same day.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("2024-03-05.tab"))); // a folder, no table
    const QString table = dir.filePath(current);
    // The files must be written by now, since dayTableDate has to open a table whose name holds no
    // date.
    const QString neighbour = neighbouringDayTable(table, dayTableDate(table), step);
    QCOMPARE(neighbour, found.isEmpty() ? QString() : dir.filePath(found));
}

QTEST_MAIN(tst_TableFolderDays)
#include "tst_tablefolderdays.moc"
