#include "ChildProcess.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr QRgb median = 0xFF0B2A66;
constexpr QRgb innerOnWhite = 0xFF7FA0DC;

// Readings every quarter of an hour from «from» to «to» (hours 6 to 29), all at one value.
QByteArray levelReadings(int fromHour, int toQuarter, const char *value)
{
    QByteArray lines;
    for (int q = fromHour * 4; q <= toQuarter; ++q) {
        lines += QStringLiteral("%1.%2   %3\n")
                     .arg((q / 4) % 24, 2, 10, QLatin1Char('0'))
                     .arg((q % 4) * 15, 2, 10, QLatin1Char('0'))
                     .arg(QLatin1String(value))
                     .toLatin1();
    }
    return lines;
}

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QImage rgb(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Day 1, Friday 2024-03-01 (dated by its file name): 5,0 from 06:00 to 05:45,
// 286 grid points in range. Day 2, Saturday: 12,0 from 06:00 to 11:45, 70 grid
// points high. Together 356 of 576 points (61,8 %); mean 22 700 / 356 = 63,8
// tenths; GMI 3,31 + 0,02392 × 6,376 × 18,0156 = 6,06 and 12,71 + 4,70587 ×
// 6,376 = 42,72; SD 2,79 (sample), CV 43,7 %; in range 80,3 %, high 19,7 %.
// Two days of readings every five minutes, in mg/dL, as a two-column export,
// with a sensor's pause of two hours on the first afternoon.
QByteArray twoColumnExport()
{
    QByteArray csv = "Time,Glucose (mg/dL)\r\n";
    const QDateTime start(QDate(2024, 3, 1), QTime(6, 0));
    for (int i = 0; i < 2 * 288; ++i) {
        const QDateTime t = start.addSecs(i * 300);
        if (t.date() == QDate(2024, 3, 1) && t.time().hour() >= 13 && t.time().hour() < 15)
            continue;
        csv += t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + ',' +
               QByteArray::number(60 + (i * 37) % 170) + "\r\n";
    }
    return csv;
}

const QByteArray bothDays =
    R"({"from": "2024-03-01", "to": "2024-03-02", "days": 2, "active_percent": 61.8, )"
    R"("mean_mmol": 6.4, "gmi_percent": 6.1, "gmi_mmol_mol": 42.7, "sd_mmol": 2.8, )"
    R"("cv_percent": 43.7, "very_low_percent": 0.0, "low_percent": 0.0, )"
    R"("in_range_percent": 80.3, "high_percent": 19.7, "very_high_percent": 0.0})";

} // namespace

class tst_Agp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void metrics_data();
    void metrics();
    void usageErrors_data();
    void usageErrors();
    void failures_data();
    void failures();
    void modalDayPicture();
    void reportText();
    void reportHoldsThePicturesAsTheyAre();
    void exportsCountAsTheDayTablesTheyMake();
    void exportFailures_data();
    void exportFailures();

private:
    QString path(const QString &name) const { return dir_.filePath(name); }
    Run render(const QStringList &arguments) const
    {
        return run(QStringLiteral(TOVIK_RENDER), arguments, dir_.path());
    }
    QTemporaryDir dir_;
};

void tst_Agp::initTestCase()
{
    QVERIFY(dir_.isValid());
    writeFile(path("2024-03-01.tab"), "Namn: Anna Exempel\nPersonnummer: 19121212-1212\n" +
                                          levelReadings(6, 29 * 4 + 3, "5,0"));
    writeFile(path("second.tab"), "Namn: Anna Exempel\nDatum: 2024-03-02\nW3 FRed\n" +
                                      levelReadings(6, 11 * 4 + 3, "12,0"));
    QStringList fortnight;
    for (int day = 1; day <= 14; ++day) {
        writeFile(path(QStringLiteral("full-2024-04-%1.tab").arg(day, 2, 10, QLatin1Char('0'))),
                  levelReadings(6, 29 * 4 + 3, "6,0"));
    }
    writeFile(path("empty.tab"), "Namn: Tom\nDatum: 2024-03-05\n07.00      \n");
    writeFile(path("undated.tab"), "07.00   5,0\n");
    writeFile(path("bad-2024-03-06.tab"), "07.00   5,0\n7.30    5,3\n");
    QVERIFY(QFile::link("/dev/zero", path("endless-2024-03-07.tab")));
}

void tst_Agp::metrics_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("note"); // on standard error; empty: nothing there
    const QStringList both{"--agp", "--metrics", "second.tab", "2024-03-01.tab", "-o", "m.png"};
    const QByteArray tooLittle = "tovik-render: too little data for a reliable profile: ";
    QTest::newRow("two days, the later one given first")
        << both << bothDays
        << tooLittle + "2 days (14 recommended), "
                       "readings for 61.8 % of the "
                       "period (70 % recommended)\n";
    // 70 grid points at 12,0 of 288: 24,3 %. GMI 3,31 + 0,02392 × 216,19 = 8,48.
    QTest::newRow("--from leaves out the days before it")
        << QStringList{"--from", "2024-03-02"} + both
        << QByteArray(R"({"from": "2024-03-02", "to": "2024-03-02", "days": 1, )"
                      R"("active_percent": 24.3, "mean_mmol": 12.0, "gmi_percent": 8.5, )"
                      R"("gmi_mmol_mol": 69.2, "sd_mmol": 0.0, "cv_percent": 0.0, )"
                      R"("very_low_percent": 0.0, "low_percent": 0.0, "in_range_percent": 0.0, )"
                      R"("high_percent": 100.0, "very_high_percent": 0.0})")
        << tooLittle + "1 day (14 recommended), readings for 24.3 % of the period (70 % "
                       "recommended)\n";
    // --from and --to set the period, days without tables included: 286 of 864 points.
    QTest::newRow("--from and --to set the period, empty days and all")
        << QStringList{"--from", "2024-02-28", "--to", "2024-03-01"} + both
        << QByteArray(R"({"from": "2024-02-28", "to": "2024-03-01", "days": 3, )"
                      R"("active_percent": 33.1, "mean_mmol": 5.0, "gmi_percent": 5.5, )"
                      R"("gmi_mmol_mol": 36.2, "sd_mmol": 0.0, "cv_percent": 0.0, )"
                      R"("very_low_percent": 0.0, "low_percent": 0.0, )"
                      R"("in_range_percent": 100.0, "high_percent": 0.0, )"
                      R"("very_high_percent": 0.0})")
        << tooLittle + "3 days (14 recommended), readings for 33.1 % of the period (70 % "
                       "recommended)\n";
    QStringList fortnight{"--agp", "--metrics", "-o", "m.png"};
    for (int day = 1; day <= 14; ++day)
        fortnight << QStringLiteral("full-2024-04-%1.tab").arg(day, 2, 10, QLatin1Char('0'));
    // 286 of each day's 288 points: 99,3 %. GMI of 6,0: 3,31 + 0,02392 × 108,09 = 5,90.
    QTest::newRow("fourteen full days are enough: no note")
        << fortnight
        << QByteArray(R"({"from": "2024-04-01", "to": "2024-04-14", "days": 14, )"
                      R"("active_percent": 99.3, "mean_mmol": 6.0, "gmi_percent": 5.9, )"
                      R"("gmi_mmol_mol": 40.9, "sd_mmol": 0.0, "cv_percent": 0.0, )"
                      R"("very_low_percent": 0.0, "low_percent": 0.0, )"
                      R"("in_range_percent": 100.0, "high_percent": 0.0, )"
                      R"("very_high_percent": 0.0})")
        << QByteArray();
}

void tst_Agp::metrics()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, note);
    const Run r = render(arguments);
    QVERIFY2(r.status == 0, r.err.constData());
    QCOMPARE(r.out, json + '\n');
    QCOMPARE(r.err, note);
    QVERIFY(!rgb(path("m.png")).isNull());
    QFile::remove(path("m.png"));
}

void tst_Agp::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("--metrics without --agp")
        << QStringList{"--metrics", "second.tab", "-o", "x.png"} << "--agp";
    QTest::newRow("--from without --agp")
        << QStringList{"--from", "2024-03-01", "second.tab", "-o", "x.png"} << "--agp";
    QTest::newRow("--from without a date")
        << QStringList{"--agp", "second.tab", "--from"} << "--from";
    QTest::newRow("--to with a date that does not exist")
        << QStringList{"--agp", "--to", "2024-02-30", "second.tab", "-o", "x.png"} << "--to";
    QTest::newRow("--from after --to")
        << QStringList{"--agp",      "--from",     "2024-03-02", "--to",
                       "2024-03-01", "second.tab", "-o",         "x.png"}
        << "--from";
    QTest::newRow("--agp with --blank")
        << QStringList{"--agp", "--blank", "second.tab", "-o", "x.png"} << "--blank";
    QTest::newRow("--agp with --stats")
        << QStringList{"--agp", "--stats", "second.tab", "-o", "x.png"} << "--stats";
    QTest::newRow("--agp with standard input")
        << QStringList{"--agp", "-", "-o", "x.png"} << "standard input";
    QTest::newRow("--metrics without -o, where the picture takes standard output")
        << QStringList{"--agp", "--metrics", "second.tab"} << "--metrics";
    QTest::newRow("--agp without an input") << QStringList{"--agp", "-o", "x.png"} << "table";
    QTest::newRow("--tz without --agp")
        << QStringList{"--tz", "Europe/Stockholm", "second.tab", "-o", "x.png"} << "--agp";
    QTest::newRow("--tz with a zone that does not exist")
        << QStringList{"--agp", "--tz", "Europe/Atlantis", "second.tab", "-o", "x.png"} << "--tz";
    QTest::newRow("--date-order with an order it does not know")
        << QStringList{"--agp", "--date-order", "ymd", "second.tab", "-o", "x.png"}
        << "--date-order";
    QTest::newRow("--name without its text")
        << QStringList{"--agp", "second.tab", "--name"} << "--name";
}

void tst_Agp::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mentions);
    const QStringList before = entriesUnder(dir_.path());
    const Run r = render(arguments);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    // One line naming the fault, then where the help is.
    const QStringList lines = QString::fromUtf8(r.err).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(QLatin1String("tovik-render: ")) && lines[0].contains(mentions),
             qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("Try 'tovik-render --help'."));
    QCOMPARE(lines[2], QString());
    QCOMPARE(entriesUnder(dir_.path()), before);
}

void tst_Agp::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("a table without readings")
        << QStringList{"--agp", "empty.tab", "-o", "x.pdf"}
        << "tovik-render: no readings from 2024-03-05 to 2024-03-05";
    QTest::newRow("no day between --from and --to")
        << QStringList{"--agp",      "--from",     "2024-04-01", "--to",
                       "2024-04-02", "second.tab", "-o",         "x.png"}
        << "tovik-render: no readings from 2024-04-01 to 2024-04-02";
    QTest::newRow("every day after --to, and no --from")
        << QStringList{"--agp", "--to", "2024-01-01", "second.tab", "-o", "x.png"}
        << "tovik-render: no readings";
    QTest::newRow("a table without a date")
        << QStringList{"--agp", "second.tab", "undated.tab", "-o", "x.png"}
        << "undated.tab: no date: give the table a line such as «Datum: 2024-03-01» or a name "
           "such as 2024-03-01.tab";
    QTest::newRow("a bad line names its table and line")
        << QStringList{"--agp", "second.tab", "bad-2024-03-06.tab", "-o", "x.png"}
        << "bad-2024-03-06.tab:2: \"7.\" is an invalid integer";
    QTest::newRow("a missing table")
        << QStringList{"--agp", "missing.tab", "-o", "x.png"} << "missing.tab: File not found";
    QTest::newRow("a table that never ends names no line")
        << QStringList{"--agp", "second.tab", "endless-2024-03-07.tab", "-o", "x.png"}
        << "endless-2024-03-07.tab: the table is larger than 1 GiB";
}

void tst_Agp::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QStringList before = entriesUnder(dir_.path());
    const Run r = render(arguments);
    QCOMPARE(QString::fromUtf8(r.err), message + QLatin1Char('\n'));
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(entriesUnder(dir_.path()), before);
}

// Slots 06:00 to 11:45 hold 5,0 three times and 12,0 three times: median 8,5
// (row 391 at 09:00, x 160), quartiles 5,0 and 12,0. Later slots hold only
// 5,0 (row 510 at 01:00, x 800).
void tst_Agp::modalDayPicture()
{
    const Run toFile = render({"--agp", "2024-03-01.tab", "second.tab", "-o", "modal.png"});
    QVERIFY2(toFile.status == 0, toFile.err.constData());
    const QImage chart = rgb(path("modal.png"));
    QCOMPARE(chart.size(), QSize(1031, 787));
    QCOMPARE(chart.pixel(160, 391), median);
    QCOMPARE(chart.pixel(160, 300), innerOnWhite);
    QCOMPARE(chart.pixel(800, 510), median);

    const Run toOutput = render({"--agp", "2024-03-01.tab", "second.tab"});
    QVERIFY2(toOutput.status == 0, toOutput.err.constData());
    QCOMPARE(QImage::fromData(toOutput.out).convertToFormat(QImage::Format_RGB32), chart);
}

void tst_Agp::reportText()
{
    const Run r = render({"--agp", "second.tab", "2024-03-01.tab", "-o", "report.pdf"});
    QVERIFY2(r.status == 0, r.err.constData());
    QVERIFY2(r.err.contains("too little data"), r.err.constData());
    if (tool("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    const Run text = run(tool("pdftotext"), {"-layout", path("report.pdf"), "-"});
    QVERIFY2(text.status == 0, text.err.constData());
    QStringList lines;
    for (const QString &line : QString::fromUtf8(text.out).split(QLatin1Char('\n')))
        lines << line.simplified();
    for (const char *expected :
         {"Glukosprofil (AGP)", "Namn: Anna Exempel", "Personnummer: 19121212-1212",
          "Period: 2024-03-01 – 2024-03-02 (2 dagar)",
          "För lite data: 2 dagar (minst 14), värden under 61,8 % av tiden (minst 70 %). Tolka "
          "profilen med försiktighet.",
          "Mått Värde Mål Uppfyllt", "Dagar 2 minst 14 Nej", "Tid med värden 61,8 % minst 70 % Nej",
          "Medelvärde 6,4 mmol/l", "GMI 6,1 % (42,7 mmol/mol)", "Standardavvikelse (SD) 2,8 mmol/l",
          "Variationskoefficient (CV) 43,7 % högst 36 % Nej",
          "Mycket låg, under 3,0 0,0 % under 1 % Ja",
          "Låg, 3,0–3,8 0,0 % med mycket låg under 4 % (0,0 %) Ja",
          "I målområdet, 3,9–10,0 80,3 % över 70 % Ja",
          "Hög, 10,1–13,9 19,7 % med mycket hög under 25 % (19,7 %) Ja",
          "Mycket hög, över 13,9 0,0 % under 5 % Ja", "Tid i intervallen", "Dag för dag"}) {
        QVERIFY2(lines.contains(QString::fromUtf8(expected)), expected);
    }
    const QString all = lines.join(QLatin1Char('\n'));
    QVERIFY2(all.contains("I målområdet 80,3 %") && all.contains("Hög 19,7 %"), qPrintable(all));
    // The days in date order, though given the other way round, on page 2 of 2.
    const qsizetype friday = all.indexOf("fredag 2024-03-01");
    const qsizetype saturday = all.indexOf("lördag 2024-03-02");
    QVERIFY2(friday > 0 && saturday > friday, qPrintable(all));
    QVERIFY(all.contains("Sida 1 av 2") && all.contains("Sida 2 av 2"));
    QVERIFY(all.indexOf("Sida 1 av 2") < friday);
}

// The modal day and each day's chart go into the report at their own pixels,
// exactly as tovik-render writes them as pictures.
void tst_Agp::reportHoldsThePicturesAsTheyAre()
{
    const QString pdfimages = tool("pdfimages");
    if (pdfimages.isEmpty())
        QSKIP("pdfimages is not installed");
    QVERIFY(render({"--agp", "second.tab", "2024-03-01.tab", "-o", "both.pdf"}).status == 0);
    QVERIFY(render({"--agp", "second.tab", "2024-03-01.tab", "-o", "both.png"}).status == 0);
    QVERIFY(render({"2024-03-01.tab", "-o", "friday.png"}).status == 0);
    QVERIFY(render({"second.tab", "-o", "saturday.png"}).status == 0);
    const Run images = run(pdfimages, {"-png", path("both.pdf"), path("embedded")});
    QVERIFY2(images.status == 0, images.err.constData());
    QCOMPARE(rgb(path("embedded-000.png")), rgb(path("both.png")));
    QCOMPARE(rgb(path("embedded-001.png")), rgb(path("friday.png")));
    QCOMPARE(rgb(path("embedded-002.png")), rgb(path("saturday.png")));
    QVERIFY(!QFile::exists(path("embedded-003.png")));
}

// An export counts exactly as the day tables tovik-import makes of it: the
// same metrics, the same modal day, the same charts in the report; and an
// export given twice is read once, its duplicates dropped.
void tst_Agp::exportsCountAsTheDayTablesTheyMake()
{
    writeFile(path("export.csv"), twoColumnExport());
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("imported")));
    const Run imported = run(QStringLiteral(TOVIK_IMPORT),
                             {"-d", "imported", "--name", "Anna", "export.csv"}, dir_.path());
    QVERIFY2(imported.status == 0, imported.err.constData());
    const QStringList tables{"imported/2024-03-01.tab", "imported/2024-03-02.tab"};
    const Run fromTables = render(QStringList{"--agp", "--metrics", "-o", "tables.pdf"} + tables);
    const Run fromExport =
        render({"--agp", "--metrics", "--name", "Anna", "export.csv", "-o", "export.pdf"});
    const Run twice = render(
        {"--agp", "--metrics", "--name", "Anna", "export.csv", "export.csv", "-o", "twice.png"});
    QVERIFY2(fromTables.status == 0, fromTables.err.constData());
    QVERIFY2(fromExport.status == 0, fromExport.err.constData());
    QVERIFY(fromTables.out.contains("\"days\": 2"));
    QCOMPARE(fromExport.out, fromTables.out);
    QCOMPARE(twice.out, fromTables.out);

    const QString pdfimages = tool("pdfimages");
    if (pdfimages.isEmpty())
        QSKIP("pdfimages is not installed");
    QVERIFY(run(pdfimages, {"-png", path("tables.pdf"), path("tables")}).status == 0);
    QVERIFY(run(pdfimages, {"-png", path("export.pdf"), path("export")}).status == 0);
    for (const char *image : {"-000.png", "-001.png", "-002.png"}) {
        const QImage expected = rgb(path("tables") + image);
        QVERIFY2(!expected.isNull(), image);
        QCOMPARE(rgb(path("export") + image), expected);
    }
    QCOMPARE(rgb(path("twice.png")), rgb(path("tables-000.png")));
}

void tst_Agp::exportFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString undecided = QStringLiteral(TOVIK_IMPORT_FIXTURES "/libreview-undecided.csv");
    QTest::newRow("an export whose dates could be either order asks for --date-order")
        << QStringList{"--agp", undecided, "-o", "x.png"}
        << undecided + ": no date tells whether the dates are day-month-year or "
                       "month-day-year; give --date-order dmy or --date-order mdy";
    const QString noSuchDate = QStringLiteral(TOVIK_IMPORT_FIXTURES "/libreview-no-such-date.csv");
    QTest::newRow("a bad row of an export names the export and its line")
        << QStringList{"--agp", "second.tab", noSuchDate, "-o", "x.png"} << noSuchDate + ":";
}

void tst_Agp::exportFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QStringList before = entriesUnder(dir_.path());
    const Run r = render(arguments);
    QVERIFY2(QString::fromUtf8(r.err).startsWith(message), r.err.constData());
    QCOMPARE(r.status, 1);
    QCOMPARE(entriesUnder(dir_.path()), before);
}

QTEST_MAIN(tst_Agp)
#include "tst_agp.moc"
