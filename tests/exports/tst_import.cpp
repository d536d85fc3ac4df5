#include "DayDifference.h"
#include "DayTableFiles.h"
#include "DayTableReading.h"
#include "DayTableText.h"
#include "Errors.h"
#include "ExportFormat.h"
#include "ExportTime.h"
#include "GlucoseValue.h"
#include "Import.h"
#include "ImportError.h"
#include "ImportReport.h"
#include "TestFiles.h"
#include "ZoneClock.h"

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {

QString fixture(const QString &name)
{
    return QDir(QStringLiteral(TOVIK_IMPORT_FIXTURES)).filePath(name);
}

ImportOptions stockholm(DateOrder order = DateOrder::Undecided)
{
    ImportOptions o;
    o.timeZone = "Europe/Stockholm";
    o.dateOrder = order;
    return o;
}

QString tablesOf(const QList<DayReadings> &days)
{
    QString text;
    for (const DayReadings &day : days)
        text += QStringLiteral("[%1]\n%2")
                    .arg(dayTableFileName(day), QString::fromUtf8(dayTableText(day)));
    return text;
}

// The message of the import's error, or nothing when it succeeds.
QString failure(const QStringList &files, const ImportOptions &options = stockholm())
{
    try {
        importExports(files, options);
    } catch (const ImportError &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The error of reading bytes as an export, or nothing when they read.
std::optional<ImportError> errorOfBytes(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    try {
        readExport(device, stockholm());
    } catch (const ImportError &e) {
        return e;
    }
    return std::nullopt;
}

QString failureOfBytes(const QByteArray &bytes)
{
    const std::optional<ImportError> error = errorOfBytes(bytes);
    return error ? error->message() : QString();
}

const QStringList goodFixtures = {
    "libreview-mmol.csv",       "libreview-clinic-us.csv", "libreview-daymonth.csv",
    "libreview-translated.csv", "dexcom-clarity.csv",      "dexcom-clarity-tab.txt",
    "nightscout-entries.json",  "nightscout-autumn.json",  "nightscout-entries.tsv",
    "nightscout-entries.csv",   "tidepool.json",           "xdrip-sidiary.csv",
    "two-column-gap.csv",       "two-column-utc.csv"};

} // namespace

class tst_Import : public QObject {
    Q_OBJECT
private slots:
    void recognisesTheFormatByContent_data();
    void recognisesTheFormatByContent();
    void valuesBecomeTenthsOfMmol_data();
    void valuesBecomeTenthsOfMmol();
    void fixtureBecomesTheseTables_data();
    void fixtureBecomesTheseTables();
    void everyTableReadsBackToItsReadings_data();
    void everyTableReadsBackToItsReadings();
    void badInputSaysWhy_data();
    void badInputSaysWhy();
    void dateOrderComesFromTheFileOrTheOption_data();
    void dateOrderComesFromTheFileOrTheOption();
    void pausesOfAGapStartACurve_data();
    void pausesOfAGapStartACurve();
    void mergedExportsDropTheirDuplicates();
    void namesAndIdentityFromTheOptions();
    void summaryCountsWhatWasFound();
    void noiseIsNoExport();
    void aHugeLineIsRefusedWithItsLine();
    void wallClockBecomesUtc_data();
    void wallClockBecomesUtc();
    void aFailedWriteTakesBackTheNewTables();
    void yearOfMinutesImports();
};

void tst_Import::recognisesTheFormatByContent_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    const auto row = [](const char *name, const char *file, ExportFormat format) {
        QTest::newRow(name) << QString::fromLatin1(file) << int(format);
    };
    row("sensor cloud CSV with a byte-order mark", "libreview-mmol.csv", ExportFormat::LibreView);
    row("the clinic's report has one more line", "libreview-clinic-us.csv",
        ExportFormat::LibreView);
    row("a translated header is known by its shape", "libreview-translated.csv",
        ExportFormat::LibreView);
    row("Clarity with commas", "dexcom-clarity.csv", ExportFormat::DexcomClarity);
    row("Clarity with tabs and a Swedish header", "dexcom-clarity-tab.txt",
        ExportFormat::DexcomClarity);
    row("Nightscout's JSON", "nightscout-entries.json", ExportFormat::NightscoutJson);
    row("Nightscout's TSV", "nightscout-entries.tsv", ExportFormat::NightscoutText);
    row("Nightscout's CSV", "nightscout-entries.csv", ExportFormat::NightscoutText);
    row("Tidepool's JSON", "tidepool.json", ExportFormat::TidepoolJson);
    row("xDrip+ with semicolons", "xdrip-sidiary.csv", ExportFormat::XDrip);
    row("two columns with semicolons", "two-column-gap.csv", ExportFormat::TwoColumn);
    row("two columns with commas", "two-column-utc.csv", ExportFormat::TwoColumn);
}

void tst_Import::recognisesTheFormatByContent()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    QFile f(fixture(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const auto found = detectExport(f.readAll(), true);
    QVERIFY(found);
    QCOMPARE(int(found->format), format);
    QVERIFY(isKnownExportFile(fixture(file)));
    // The name of the file plays no part.
    QTemporaryDir dir;
    const QString renamed = dir.filePath(QStringLiteral("readings.dat"));
    QVERIFY(QFile::copy(fixture(file), renamed));
    QVERIFY(isKnownExportFile(renamed));
}

void tst_Import::valuesBecomeTenthsOfMmol_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("mgPerDl");
    QTest::addColumn<int>("tenths");
    QTest::addColumn<int>("mark");
    const auto row = [](const char *name, const char *text, bool mg, int tenths,
                        RangeMark mark = RangeMark::InRange) {
        QTest::newRow(name) << QByteArray(text) << mg << tenths << int(mark);
    };
    row("95 mg/dL is 5,27 and rounds to 5,3", "95", true, 53);
    row("180 mg/dL is 9,99 and rounds to 10,0", "180", true, 100);
    row("400 mg/dL is 22,2 and still in range", "400", true, 222);
    row("401 mg/dL is above the sensor's range", "401", true, 222, RangeMark::High);
    row("a decimal comma", "5,3", false, 53);
    row("5,55 mmol/L rounds half away from zero", "5.55", false, 56);
    row("5,54999 rounds down", "5.54999", false, 55);
    row("a conversion's long decimals", "5.550747991045533", false, 56);
    row("blanks around the number", " 6.0 ", false, 60);
    row("the word Low", "Low", true, 22, RangeMark::Low);
    row("the word HIGH in capitals", "HIGH", false, 222, RangeMark::High);
    row("25 mmol/L is above the range", "25.0", false, 222, RangeMark::High);
    row("a number too long for any reading", "99999999999999999999", true, 222, RangeMark::High);
}

void tst_Import::valuesBecomeTenthsOfMmol()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, mgPerDl);
    QFETCH(int, tenths);
    QFETCH(int, mark);
    const auto value =
        glucoseFromCell(text, mgPerDl ? GlucoseUnit::MgPerDecilitre : GlucoseUnit::MmolPerLitre);
    QVERIFY(value);
    QCOMPARE(value->tenths, tenths);
    QCOMPARE(int(value->mark), mark);
}

void tst_Import::fixtureBecomesTheseTables_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tables");
    QTest::newRow("sensor cloud: a scan in the historic reading's minute is dropped, "
                  "a decimal comma in quotes read, a note with a line break skipped, "
                  "the morning's reading closes the day before")
        << "libreview-mmol.csv"
        << "[2024-03-01.tab]\nNamn: Anna Exempel\nDatum: 2024-03-01\n06.00   5,0\n06.15   5,3\n"
           "06.30   6,1\n07.00   7,2\nTabell 2\n05.45   4,8\n"
           "[2024-03-02.tab]\nNamn: Anna Exempel\nDatum: 2024-03-02\n06.00   5,1\n";
    QTest::newRow("clinic report: US dates with AM and PM, mg/dL, no name taken from the "
                  "clinician")
        << "libreview-clinic-us.csv"
        << "[2024-03-12.tab]\nNamn: \nDatum: 2024-03-12\n23.45   6,1\n00.00   5,6\n00.15   5,3\n"
           "[2024-03-13.tab]\nNamn: \nDatum: 2024-03-13\n12.30   10,0\n";
    QTest::newRow("Clarity: the name from its rows, Low and High, other events skipped")
        << "dexcom-clarity.csv"
        << "[2024-03-01.tab]\nNamn: Erik Exempel\nDatum: 2024-03-01\n07.30   5,3\n07.35   2,2\n"
           "07.40   22,2\n07.45   22,2\n07.50   10,0\n";
    QTest::newRow("Clarity with tabs: mmol/L with decimal commas, a blank for the T")
        << "dexcom-clarity-tab.txt"
        << "[2024-03-01.tab]\nNamn: Frida Exempel\nDatum: 2024-03-01\n22.00   6,3\n22.05   6,5\n"
           "Tabell 2\n02.10   4,4\n";
    QTest::newRow("Nightscout: UTC shown in Stockholm, 39 is Low, 10 is an error code, "
                  "a meter's reading, a calibration skipped")
        << "nightscout-entries.json"
        << "[2024-03-01.tab]\nNamn: \nDatum: 2024-03-01\n07.30   5,3\n07.35   2,2\n07.37   5,5\n"
           "07.45   22,2\n";
    QTest::newRow("Nightscout in autumn: the hour shown twice is a second curve")
        << "nightscout-autumn.json"
        << "[2024-10-26.tab]\nNamn: \nDatum: 2024-10-26\n02.00   5,6\n02.15   5,8\n02.30   6,0\n"
           "02.45   6,2\nTabell 2\n02.00   6,4\n02.15   6,7\n02.30   6,9\n02.45   7,1\n";
    QTest::newRow("Nightscout's CSV, newest first: before 06:00 is the day before")
        << "nightscout-entries.csv"
        << "[2024-02-29.tab]\nNamn: \nDatum: 2024-02-29\n05.50   4,7\n05.55   4,6\n"
           "[2024-03-01.tab]\nNamn: \nDatum: 2024-03-01\n06.00   4,4\n";
    QTest::newRow("Tidepool: 5.55 rounds up, a meter in mg/dL, pump data skipped")
        << "tidepool.json"
        << "[2024-03-01.tab]\nNamn: \nDatum: 2024-03-01\n07.00   5,6\n07.05   5,6\n07.10   6,2\n"
           "07.12   7,0\n";
    QTest::newRow("xDrip+: rows out of order sorted, the meter in the sensor's minute dropped")
        << "xdrip-sidiary.csv"
        << "[2024-03-01.tab]\nNamn: \nDatum: 2024-03-01\n08.00   6,0\n08.05   6,5\n08.10   7,0\n";
    QTest::newRow("two columns: a two-hour pause in 15-minute readings starts a curve")
        << "two-column-gap.csv"
        << "[2024-03-01.tab]\nNamn: \nDatum: 2024-03-01\n09.00   5,1\n09.15   5,4\n09.30   5,8\n"
           "09.45   6,0\nTabell 2\n12.00   7,2\n12.15   7,0\n12.30   6,6\n";
    QTest::newRow("two columns: Z and an offset are exact times, shown in Stockholm")
        << "two-column-utc.csv"
        << "[2024-03-01.tab]\nNamn: \nDatum: 2024-03-01\n11.00   5,0\n11.05   5,5\n11.10   6,0\n";
}

void tst_Import::fixtureBecomesTheseTables()
{
    QFETCH(QString, file);
    QFETCH(QString, tables);
    QCOMPARE(tablesOf(readExportDays({fixture(file)}, stockholm())), tables);
}

void tst_Import::everyTableReadsBackToItsReadings_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : goodFixtures)
        QTest::newRow(qPrintable(file)) << file;
}

void tst_Import::everyTableReadsBackToItsReadings()
{
    QFETCH(QString, file);
    ImportOptions options = stockholm();
    options.identity = QStringLiteral("19121212-1212");
    const QList<DayReadings> days = readExportDays({fixture(file)}, options);
    QVERIFY(!days.isEmpty());
    for (const DayReadings &day : days) {
        const QString difference = dayDifference(readDayTableText(dayTableText(day)), day);
        QVERIFY2(difference.isEmpty(), qPrintable(dayTableFileName(day) + ": " + difference));
    }
}

void tst_Import::badInputSaysWhy_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("an empty file") << "empty.csv"
                                   << "empty.csv: the file is empty";
    QTest::newRow("a header only")
        << "header-only.csv"
        << "header-only.csv: no readings in this two-column CSV (time, value) export";
    QTest::newRow("a last row cut short")
        << "libreview-truncated.csv"
        << "libreview-truncated.csv:4: the row is cut short: 5 of 19 columns";
    QTest::newRow("a value that is not a number")
        << "not-a-number.csv"
        << "not-a-number.csv:3: \"five\" is not a reading: a number was expected";
    QTest::newRow("a date that does not exist")
        << "libreview-no-such-date.csv"
        << "libreview-no-such-date.csv:4: 2024-02-30 is a date that does not exist";
    QTest::newRow("a year no table can be named for")
        << "year-one.csv"
        << "year-one.csv:2: \"0001-01-01T05:00\" lies outside the years 1900 to 9998";
    QTest::newRow("dates in no order a row settles")
        << "libreview-undecided.csv"
        << "libreview-undecided.csv: no date tells whether the dates are day-month-year or "
           "month-day-year; give --date-order dmy or --date-order mdy";
    QTest::newRow("an unknown format names the known ones")
        << "unknown-format.txt"
        << "unknown-format.txt: not an export that tovik knows; it reads " + knownExportFormats();
    QTest::newRow("a file that is not there") << "missing.csv"
                                              << "missing.csv: File not found";
    QTest::newRow("a folder is no export") << "."
                                           << ".: Is a folder, not a file";
}

void tst_Import::badInputSaysWhy()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QCOMPARE(failure({fixture(file)}), fixture(message.section(QLatin1Char(':'), 0, 0)) +
                                           message.mid(message.indexOf(QLatin1Char(':'))));
}

void tst_Import::dateOrderComesFromTheFileOrTheOption_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("firstDate");
    QTest::addColumn<QString>("error");
    QTest::newRow("a day above 12 settles day-month for the rows before it")
        << "libreview-daymonth.csv" << int(DateOrder::Undecided) << "2024-03-12" << QString();
    QTest::newRow("the option decides where no row does: dmy")
        << "libreview-undecided.csv" << int(DateOrder::DayMonth) << "2024-04-03" << QString();
    QTest::newRow("the option decides where no row does: mdy")
        << "libreview-undecided.csv" << int(DateOrder::MonthDay) << "2024-03-04" << QString();
    QTest::newRow("an option against what the file shows is an error")
        << "libreview-daymonth.csv" << int(DateOrder::MonthDay) << QString()
        << ":5: this date is day-month-year, not --date-order mdy";
    QTest::newRow("the year first needs no order")
        << "libreview-mmol.csv" << int(DateOrder::MonthDay) << "2024-03-01" << QString();
}

void tst_Import::dateOrderComesFromTheFileOrTheOption()
{
    QFETCH(QString, file);
    QFETCH(int, order);
    QFETCH(QString, firstDate);
    QFETCH(QString, error);
    if (!error.isEmpty()) {
        QCOMPARE(failure({fixture(file)}, stockholm(DateOrder(order))), fixture(file) + error);
        return;
    }
    const QList<DayReadings> days = readExportDays({fixture(file)}, stockholm(DateOrder(order)));
    QCOMPARE(days.first().date.toString(Qt::ISODate), firstDate);
}

namespace {

// Readings as a two-column export, «07:00 5,0» a line, all on 2024-03-01.
QByteArray twoColumnExport(const QStringList &readings)
{
    QByteArray csv = "Time;mmol/L\n";
    for (const QString &r : readings)
        csv += "2024-03-01T" + r.section(QLatin1Char(' '), 0, 0).toLatin1() + ';' +
               r.section(QLatin1Char(' '), 1).toLatin1() + '\n';
    return csv;
}

} // namespace

void tst_Import::pausesOfAGapStartACurve_data()
{
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<QString>("lines"); // the table's lines after its date
    const QStringList fiveMinutes{"07:00 5,0", "07:05 5,1", "07:10 5,2", "07:15 5,3"};
    QTest::newRow("a sensor's pause of 44 minutes is bridged")
        << fiveMinutes + QStringList{"07:59 6,0", "08:04 6,1"}
        << "07.00   5,0\n07.05   5,1\n07.10   5,2\n07.15   5,3\n07.59   6,0\n08.04   6,1\n";
    QTest::newRow("a sensor's pause of exactly 45 minutes is a gap")
        << fiveMinutes + QStringList{"08:00 6,0", "08:05 6,1"}
        << "07.00   5,0\n07.05   5,1\n07.10   5,2\n07.15   5,3\nTabell 2\n08.00   6,0\n"
           "08.05   6,1\n";
    QTest::newRow("every quarter of an hour, 45 minutes are a gap too")
        << QStringList{"07:00 5,0", "07:15 5,1", "07:30 5,2", "08:15 6,0", "08:30 6,1"}
        << "07.00   5,0\n07.15   5,1\n07.30   5,2\nTabell 2\n08.15   6,0\n08.30   6,1\n";
    QTest::newRow("a meter's readings hours apart stay one curve, as typed by hand")
        << QStringList{"07:03 5,0", "12:17 8,1", "18:42 6,3"}
        << "07.03   5,0\n12.17   8,1\n18.42   6,3\n";
}

void tst_Import::pausesOfAGapStartACurve()
{
    QFETCH(QStringList, readings);
    QFETCH(QString, lines);
    QByteArray csv = twoColumnExport(readings);
    QBuffer device(&csv);
    device.open(QIODevice::ReadOnly);
    const ImportOptions options = stockholm();
    const SplitDays split =
        splitIntoDays({readExport(device, options)}, importTimeZone(options), {}, {});
    QCOMPARE(tablesOf(split.days),
             QStringLiteral("[2024-03-01.tab]\nNamn: \nDatum: 2024-03-01\n") + lines);
}

void tst_Import::mergedExportsDropTheirDuplicates()
{
    // The same upload twice, and a second export of the same day whose
    // readings fill the first one's pause in part.
    QTemporaryDir dir;
    const QString later = dir.filePath(QStringLiteral("later.csv"));
    QFile f(later);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Time;mmol/L\n2024-03-01T08:00;5,0\n2024-03-01T11:00;6,0\n2024-03-01T11:15;6,2\n");
    f.close();
    const QString first = fixture(QStringLiteral("two-column-gap.csv"));
    const SplitDays split = importExports({first, first, later}, stockholm());
    QCOMPARE(split.counts.duplicates, 7);
    QCOMPARE(tablesOf(split.days),
             QStringLiteral("[2024-03-01.tab]\nNamn: \nDatum: 2024-03-01\n08.00   5,0\n"
                            "Tabell 2\n09.00   5,1\n09.15   5,4\n09.30   5,8\n09.45   6,0\n"
                            "Tabell 3\n11.00   6,0\n11.15   6,2\n"
                            // 45 minutes are a gap
                            "Tabell 4\n12.00   7,2\n12.15   7,0\n12.30   6,6\n"));
}

void tst_Import::namesAndIdentityFromTheOptions()
{
    ImportOptions options = stockholm();
    options.name = QStringLiteral("Gustav\nExempel");
    options.identity = QStringLiteral("19121212-1212");
    const QList<DayReadings> days =
        readExportDays({fixture(QStringLiteral("libreview-mmol.csv"))}, options);
    QVERIFY(dayTableText(days.first())
                .startsWith("Namn: Gustav Exempel\nPersonnummer: 19121212-1212\n"
                            "Datum: 2024-03-01\n"));
}

void tst_Import::summaryCountsWhatWasFound()
{
    const SplitDays split = importExports({fixture(QStringLiteral("dexcom-clarity.csv")),
                                           fixture(QStringLiteral("libreview-mmol.csv"))},
                                          stockholm());
    QCOMPARE(dayReportLine(split.days.first()), QStringLiteral("2024-03-01.tab  10 avläsningar"));
    QCOMPARE(dayReportLine(split.days.last()), QStringLiteral("2024-03-02.tab  1 avläsning"));
    QCOMPARE(
        summaryReportLine(split.counts),
        QStringLiteral("2 dagar, 11 avläsningar, 1 Low, 2 High, 1 dubblett borttagen, 1 glapp"));
}

void tst_Import::noiseIsNoExport()
{
    QRandomGenerator random(20240301);
    for (int i = 0; i < 50; ++i) {
        QByteArray noise(1 + random.bounded(100000), Qt::Uninitialized);
        for (char &c : noise)
            c = char(random.bounded(256));
        const QString message = failureOfBytes(noise);
        QVERIFY2(message.startsWith(QLatin1String("not an export that tovik knows")),
                 qPrintable(message));
    }
}

void tst_Import::aHugeLineIsRefusedWithItsLine()
{
    QByteArray bytes = "Time,Glucose (mmol/L)\n2024-03-01T08:00,5.2\n2024-03-01T08:15,";
    bytes += QByteArray(50 * 1024 * 1024, '7');
    bytes += "\n2024-03-01T08:30,5.9\n";
    const std::optional<ImportError> error = errorOfBytes(bytes);
    QVERIFY(error);
    QCOMPARE(error->message(), QStringLiteral("a cell longer than 1048576 bytes"));
    QCOMPARE(error->line(), 3);
}

void tst_Import::yearOfMinutesImports()
{
    // One reading a minute for a year, in the sensor cloud's layout.
    QByteArray bytes = "Glucose Data,Generated on,2025-01-02 10:00 UTC,Generated by,Test\n"
                       "Device,Serial Number,Device Timestamp,Record Type,Historic Glucose "
                       "mmol/L,Scan Glucose mmol/L,a,b,c,d,e,f,g,Notes,Strip Glucose mmol/L,k,l,"
                       "m,n\n";
    // The export's wall-clock times run on without a gap or a repeat, which
    // only a clock without summer time gives whatever the machine's zone.
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    constexpr int minutes = 500000;
    for (int i = 0; i < minutes; ++i) {
        const QDateTime t = start.addSecs(i * 60);
        bytes += "FreeStyle,X," + t.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toLatin1() +
                 ",0," + QByteArray::number(40 + i % 100) + ",,,,,,,,,,,,,,\n";
    }
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    ImportOptions options = stockholm();
    const ExportReadings readings = readExport(device, options);
    QCOMPARE(readings.readings.size(), minutes);
    const SplitDays split = splitIntoDays({readings}, importTimeZone(options), {}, {});
    // The clock skips an hour in spring: those 60 wall-clock minutes are the
    // same moments as the hour after them. Every other minute lands in a day.
    QCOMPARE(split.counts.duplicates, 60);
    qsizetype inDays = 0;
    for (const DayReadings &day : split.days) {
        for (const DayCurve &curve : day.curves)
            inDays += curve.size();
    }
    QCOMPARE(inDays, minutes - 60);
    QCOMPARE(split.counts.readings, inDays);
    QCOMPARE(split.days.size(), 348);
}

void tst_Import::wallClockBecomesUtc_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("utc");
    QTest::newRow("winter: an hour behind") << "2024-03-01T07:30"
                                            << "2024-03-01T06:30";
    QTest::newRow("summer: two hours behind") << "2024-07-01T07:30"
                                              << "2024-07-01T05:30";
    QTest::newRow("the hour skipped in spring moves on by an hour") << "2024-03-31T02:30"
                                                                    << "2024-03-31T01:30";
    QTest::newRow("the hour shown twice in autumn is its first time") << "2024-10-27T02:30"
                                                                      << "2024-10-27T00:30";
}

void tst_Import::wallClockBecomesUtc()
{
    QFETCH(QString, local);
    QFETCH(QString, utc);
    const qint64 wall = isoTimeFromText(local.toLatin1()).seconds;
    const ZoneClock clock(QTimeZone("Europe/Stockholm"), wall - 86400, wall + 86400);
    QCOMPARE(clock.utcOf(wall), isoTimeFromText(utc.toLatin1()).seconds);
}

void tst_Import::aFailedWriteTakesBackTheNewTables()
{
    QTemporaryDir dir;
    const QList<DayReadings> days =
        readExportDays({fixture(QStringLiteral("libreview-mmol.csv"))}, stockholm());
    QCOMPARE(days.size(), 2);
    const QString existing = dir.filePath(QStringLiteral("2024-03-01.tab"));
    QFile old(existing);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old\n");
    old.close();
    const auto failAt = [](FileBatch::Step failing, const QString &table) {
        return [=](FileBatch::Step step, const QString &fileName) {
            if (step == failing && fileName.endsWith(table))
                throw WriteError("the disk is full");
        };
    };
    // The second table fails as it is put in place, after the first replaced
    // the table that was there: that one is put back as it was.
    QVERIFY_THROWS_EXCEPTION(WriteError,
                             writeDayTables(dir.path(), days, {existing},
                                            failAt(FileBatch::Step::PuttingInPlace, "03-02.tab")));
    QCOMPARE(entriesOf(dir.path()), QStringList({"2024-03-01.tab"}));
    QCOMPARE(contents(existing), "old\n");

    QVERIFY(QFile::remove(existing));
    QVERIFY_THROWS_EXCEPTION(
        WriteError,
        writeDayTables(dir.path(), days, {}, failAt(FileBatch::Step::PuttingInPlace, "03-02.tab")));
    // A table this import made is taken back when a later one fails.
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(tst_Import)
#include "tst_import.moc"
