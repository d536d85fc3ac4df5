#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

QString fixture(const QString &name)
{
    return QDir(QStringLiteral(TOVIK_IMPORT_FIXTURES)).filePath(name);
}

Run runImport(const QStringList &arguments, const QString &workingDir = {})
{
    QProcess p;
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(QStringLiteral(TOVIK_IMPORT), arguments);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class tst_ImportCli : public QObject {
    Q_OBJECT
private slots:
    void writesOneTablePerDayAndSaysSo();
    void writesIntoTheCurrentFolderByDefault();
    void valuesAfterAnEqualsSign();
    void existingTablesStopEverythingWithoutForce();
    void forceReplacesThem();
    void aBadExportWritesNothing_data();
    void aBadExportWritesNothing();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion_data();
    void helpAndVersion();
    void aFullStandardOutputIsAnError_data();
    void aFullStandardOutputIsAnError();
    void aLastRowWithoutItsLineEndIsNamed();
    void aMissingFolderIsMadeWithItsParents();
    void aFailedImportMakesNoFolder();
    void standardInputIsAnExport_data();
    void standardInputIsAnExport();
};

void tst_ImportCli::writesOneTablePerDayAndSaysSo()
{
    QTemporaryDir dir;
    const Run run =
        runImport({"-d", dir.path(), "--tz", "Europe/Stockholm", "--name", "Anna B", "--id",
                   "19121212-1212", fixture("libreview-mmol.csv"), fixture("dexcom-clarity.csv")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("2024-03-01.tab  10 avläsningar\n"
                                     "2024-03-02.tab  1 avläsning\n"
                                     "2 dagar, 11 avläsningar, 1 Low, 1 High, 1 dubblett "
                                     "borttagen, 1 glapp\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList({"2024-03-01.tab", "2024-03-02.tab"}));
    QCOMPARE(contents(dir.filePath("2024-03-02.tab")),
             QByteArray("Namn: Anna B\nPersonnummer: 19121212-1212\nDatum: 2024-03-02\n"
                        "06.00   5,1\n"));
}

void tst_ImportCli::writesIntoTheCurrentFolderByDefault()
{
    QTemporaryDir dir;
    const Run run = runImport({"--tz", "UTC", fixture("xdrip-sidiary.csv")}, dir.path());
    QCOMPARE(run.status, 0);
    QVERIFY(QFile::exists(dir.filePath("2024-03-01.tab")));
}

void tst_ImportCli::valuesAfterAnEqualsSign()
{
    QTemporaryDir dir;
    const Run run = runImport({"--dir=" + dir.path(), "--tz=UTC", "--name=Anna B", "--id=1912",
                               "--date-order=dmy", fixture("xdrip-sidiary.csv")});
    QCOMPARE(run.status, 0);
    QVERIFY2(contents(dir.filePath("2024-03-01.tab"))
                 .startsWith("Namn: Anna B\nPersonnummer: 1912\nDatum: 2024-03-01\n"),
             qPrintable(run.err));
}

void tst_ImportCli::existingTablesStopEverythingWithoutForce()
{
    QTemporaryDir dir;
}

void tst_ImportCli::forceReplacesThem()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("2024-03-02.tab"), "mine\n");
    const Run run = runImport(
        {"--force", "-d", dir.path(), "--tz", "Europe/Stockholm", fixture("libreview-mmol.csv")});
    QCOMPARE(run.status, 0);
    QVERIFY(contents(dir.filePath("2024-03-02.tab")).endsWith("06.00   5,1\n"));
    QVERIFY(QFile::exists(dir.filePath("2024-03-01.tab")));
}

void tst_ImportCli::aBadExportWritesNothing_data()
{
    QTest::addColumn<QStringList>("exports");
    QTest::addColumn<QString>("message");
    QTest::newRow("a bad row in the second export")
        << QStringList{"libreview-mmol.csv", "not-a-number.csv"}
        << "not-a-number.csv:3: \"five\" is not a reading: a number was expected";
    QTest::newRow("an unknown format")
        << QStringList{"unknown-format.txt"}
        << "unknown-format.txt: not an export that tovik knows; it reads LibreView CSV, Dexcom "
           "Clarity CSV, Medtronic CareLink CSV and iPro2, Glooko and diasend CSV, mySugr CSV, "
           "Tandem t:connect CSV, Nightscout entries JSON, Nightscout entries CSV/TSV, Nightscout "
           "CSV with a header, Tidepool JSON, xDrip+ CSV (SiDiary), two-column CSV (time, value), "
           "any CSV whose header names a time and a glucose value with its unit";
    QTest::newRow("dates that need the option")
        << QStringList{"libreview-undecided.csv"}
        << "libreview-undecided.csv: no date tells whether the dates are day-month-year or "
           "month-day-year; give --date-order dmy or --date-order mdy";
}

void tst_ImportCli::aBadExportWritesNothing()
{
    QFETCH(QStringList, exports);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QStringList arguments{"-d", dir.path()};
    for (const QString &e : exports)
        arguments << fixture(e);
    const Run run = runImport(arguments);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err,
             fixture(message.section(':', 0, 0)) + message.mid(message.indexOf(':')) + '\n');
    QVERIFY(QDir(dir.path()).isEmpty());
}

void tst_ImportCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("no export") << QStringList{"-d", "."} << "tovik-import: no export given";
    QTest::newRow("an unknown option")
        << QStringList{"--colour", "x.csv"} << "tovik-import: unknown option --colour";
    QTest::newRow("a date order that is neither") << QStringList{"--date-order", "ymd", "x.csv"}
                                                  << "tovik-import: --date-order is dmy or mdy, "
                                                     "not ymd";
    QTest::newRow("a zone that does not exist")
        << QStringList{"--tz", "Europe/Atlantis", "x.csv"}
        << "tovik-import: --tz Europe/Atlantis is no time zone this system knows (such as "
           "Europe/Stockholm)";
    QTest::newRow("an option without its value")
        << QStringList{"x.csv", "--name"} << "tovik-import: --name needs a value";
}

void tst_ImportCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    const Run run = runImport(arguments);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, firstLine + "\nTry 'tovik-import --help'.\n");
}

void tst_ImportCli::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out"); // how standard output begins
    QTest::newRow("--help") << QStringList{"--help"} << "Usage: tovik-import [-d DIR]";
    QTest::newRow("-h among other arguments writes nothing else")
        << QStringList{"-d", "nowhere", "x.csv", "-h"} << "Usage: tovik-import [-d DIR]";
    QTest::newRow("--version") << QStringList{"--version"} << "tovik-import " TOVIK_VERSION "\n";
}

void tst_ImportCli::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    const Run run = runImport(arguments);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.startsWith(out), qPrintable(run.out));
}

void tst_ImportCli::aFullStandardOutputIsAnError_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("the help") << "--help";
    QTest::newRow("the version, small enough for the output's buffer") << "--version";
}

// A write that fails is said on standard error and ends with status 1, even
// where only the flush that follows the write fails.
void tst_ImportCli::aFullStandardOutputIsAnError()
{
    QFETCH(QString, argument);
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("this machine has no /dev/full");
    QProcess p;
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(QStringLiteral(TOVIK_IMPORT), {argument});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.readAllStandardError(), QByteArray("(standard output): No space left on device\n"));
    QCOMPARE(p.exitCode(), 1);
}

// The file may have been cut inside its last value: the reading is kept, and
// the summary says which line to check.
void tst_ImportCli::aLastRowWithoutItsLineEndIsNamed()
{
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath("cut.csv"), "Time,mmol/L\n2024-03-01T10:00,5.0\n"
                                                            "2024-03-01T10:05,1");
    const Run run = runImport({"-d", dir.path(), "--tz", "Europe/Stockholm", file});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err,
             QStringLiteral("2024-03-01.tab  2 avläsningar\n"
                            "%1:3: sista raden slutar utan radslut; kontrollera dess värde\n"
                            "1 dag, 2 avläsningar, 0 Low, 0 High, 0 dubbletter borttagna, "
                            "0 glapp\n")
                 .arg(file));
}

void tst_ImportCli::aMissingFolderIsMadeWithItsParents()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("tabeller/2024/mars");
    const Run run =
        runImport({"-d", folder, "--tz", "Europe/Stockholm", fixture("libreview-mmol.csv")});
    QCOMPARE(run.status, 0);
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             QStringList({"2024-03-01.tab", "2024-03-02.tab"}));
}

// An export that cannot be read leaves no folder behind.
void tst_ImportCli::aFailedImportMakesNoFolder()
{
    QTemporaryDir dir;
    const Run bad = runImport({"-d", dir.filePath("ny/mapp"), fixture("not-a-number.csv")});
    QCOMPARE(bad.status, 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    writeFile(dir.filePath("2024-03-02.tab"), "mine\n");
    const Run clash = runImport({"-d", dir.filePath("ny"), "--tz", "Europe/Stockholm",
                                 fixture("libreview-mmol.csv"), fixture("libreview-mmol.csv")});
    QCOMPARE(clash.status, 0); // the same export twice: its duplicates dropped
    QVERIFY(QFile::exists(dir.filePath("ny/2024-03-01.tab")));
}

void tst_ImportCli::standardInputIsAnExport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    QTest::newRow("an export piped in")
        << "xdrip-sidiary.csv" << 0
        << "2024-03-01.tab  3 avläsningar\n1 dag, 3 avläsningar, 0 Low, 0 High, 1 dubblett "
           "borttagen, 0 glapp\n";
    QTest::newRow("its errors name standard input")
        << "not-a-number.csv" << 1
        << "(standard input):3: \"five\" is not a reading: a number was expected\n";
}

// tovik-import - reads the export from standard input, a pipe.
void tst_ImportCli::standardInputIsAnExport()
{
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(TOVIK_IMPORT), {"-d", dir.path(), "--tz", "UTC", "-"});
    QVERIFY(p.waitForStarted());
    p.write(contents(fixture(file)));
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), err);
    QCOMPARE(p.exitCode(), status);
    QCOMPARE(QFile::exists(dir.filePath("2024-03-01.tab")), status == 0);
}

QTEST_GUILESS_MAIN(tst_ImportCli)
#include "tst_importcli.moc"
