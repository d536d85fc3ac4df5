/*
 * Checks the command line at two levels: parsing() calls parseWindowCommandLine directly and looks
 * at which alternative of the variant comes back, while the other tests start the built program as
 * a child process and compare its exit code and output. Each child gets its environment from
 * prepare() before start(), because QProcess hands it over at that moment. The tests with rows
 * take them from the function of the same name ending in _data. The test process itself has no GUI
 * application object, so it needs no display of its own.
 */
#include "WindowCommandLine.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The program as a desktop starts it: with a runtime folder of its own,
// without which Qt would note on standard error that it made one up.
void prepare(QProcess &tovik, const QTemporaryDir &runtime)
{
    // Owner-only rights, 0700: Qt also warns on standard error about a runtime folder with other
    // permissions, and the tests compare that stream exactly.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // An environment set on a QProcess replaces the inherited one whole, so the copy starts from
    // the system's and changes one entry; PATH and the rest stay.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    tovik.setProcessEnvironment(environment);
}

} // namespace

// The window's command line: what it opens, and what it prints and ends
// with before any window shows.
class tst_CommandLine : public QObject {
    Q_OBJECT
private slots:
    void parsing_data();
    void parsing();
    void theProgramEndsBeforeAnyWindow_data();
    void theProgramEndsBeforeAnyWindow();
    void aFullStandardOutputIsAnError();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
};

// An empty message marks a row that expects files; its exitStatus is not compared. A row with a
// message expects text and a status instead, and its files are not compared.
void tst_CommandLine::parsing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("message");
    const QStringList none;
    QTest::newRow("nothing: the window as always, no file")
        << QStringList{} << QStringList{} << 0 << QString();
    QTest::newRow("files, in the order given")
        << QStringList{"dag2.tab", "bild.png", "dag1.tab"}
        << QStringList{"dag2.tab", "bild.png", "dag1.tab"} << 0 << QString();
    // The first -- is dropped and a.tab before it is kept. Without it, --help would give the help
    // and a lone - would be refused with status 2, as rows below show.
    QTest::newRow("-- ends the options: what follows are files")
        << QStringList{"a.tab", "--", "--help", "-", "-x.tab"}
        << QStringList{"a.tab", "--help", "-", "-x.tab"} << 0 << QString();
    QTest::newRow("--help after a file: the help")
        << QStringList{"a.tab", "--help"} << none << 0 << "Usage: tovik [FILE]...\n";
    QTest::newRow("-h: the help") << QStringList{"-h"} << none << 0 << "Usage: tovik [FILE]...\n";
    // The parser cannot stop at the first unknown option: --verbose alone gives status 2, but a
    // --help later in the list turns that into 0.
    QTest::newRow("--help wins over an unknown option before it")
        << QStringList{"--verbose", "--help"} << none << 0 << "Usage: tovik [FILE]...\n";
    QTest::newRow("--version") << QStringList{"--version"} << none << 0
                               << "tovik " TOVIK_VERSION "\n";
    QTest::newRow("an unknown option after the files: one line and where the help is")
        << QStringList{"a.tab", "--verbose"} << none << 2
        << "tovik: unknown option --verbose\nTry 'tovik --help'.\n";
    QTest::newRow("an unknown short option")
        << QStringList{"-x"} << none << 2 << "tovik: unknown option -x\nTry 'tovik --help'.\n";
    QTest::newRow("- alone: standard input is not read")
        << QStringList{"-"} << none << 2
        << "tovik: the window reads files, not standard input (tovik-render reads -)\n"
           "Try 'tovik --help'.\n";
}

void tst_CommandLine::parsing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QFETCH(int, exitStatus);
    QFETCH(QString, message);
    // The list begins with the program's name, as a real argument list does; the expected files
    // show that it is not taken for a file.
    const auto parsed = parseWindowCommandLine(QStringList{QStringLiteral("tovik")} + arguments);
    if (message.isEmpty()) {
        // Checked before std::get, which throws on the wrong alternative; QVERIFY leaves the
        // function first and records a plain failure.
        QVERIFY(std::holds_alternative<QStringList>(parsed));
        QCOMPARE(std::get<QStringList>(parsed), files);
        return;
    }
    QVERIFY(std::holds_alternative<CommandLineText>(parsed));
    const CommandLineText &end = std::get<CommandLineText>(parsed);
    QCOMPARE(end.exitStatus, exitStatus);
    // The help is long: its first line tells it.
    QVERIFY2(exitStatus == 0 ? end.text.startsWith(message) : end.text == message,
             qPrintable(end.text));
}

// out is only the beginning of what is expected, and an empty out means that nothing may be
// printed there. err is compared whole, so a stray Qt warning fails the row.
void tst_CommandLine::theProgramEndsBeforeAnyWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help on standard output")
        << QStringList{"--help"} << 0 << "Usage: tovik [FILE]...\n"
        << QString();
    QTest::newRow("--version on standard output")
        << QStringList{"--version"} << 0 << "tovik " TOVIK_VERSION "\n"
        << QString();
    QTest::newRow("Qt's own options are Qt's")
        << QStringList{"-platform", "offscreen", "--version"} << 0 << "tovik " TOVIK_VERSION "\n"
        << QString();
    // The message names --bogus although -platform comes first, which shows that Qt's option and
    // its value were both passed over.
    QTest::newRow("Qt's own options are not refused; the unknown one after them is")
        << QStringList{"-platform", "offscreen", "--bogus"} << 2 << QString()
        << "tovik: unknown option --bogus\nTry 'tovik --help'.\n";
    QTest::newRow("an unknown option: a usage error on standard error, status 2")
        << QStringList{"dag.tab", "--bogus"} << 2 << QString()
        << "tovik: unknown option --bogus\nTry 'tovik --help'.\n";
}

// The real program: a window would keep it running, and the test would
// time out waiting.
void tst_CommandLine::theProgramEndsBeforeAnyWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitStatus);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // Declared before the process and so destroyed after it: the runtime folder outlasts the child
    // that uses it.
    QTemporaryDir runtime;
    QProcess tovik;
    prepare(tovik, runtime);
    tovik.start(QStringLiteral(TOVIK_PROGRAM), arguments);
    // Also false when the program could not be started, so a wrong path fails here and not in the
    // comparisons below.
    QVERIFY(tovik.waitForFinished(20000));
    // Comes before the exit code, which means nothing after a crash.
    QCOMPARE(tovik.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tovik.exitCode(), exitStatus);
    const QString printed = QString::fromUtf8(tovik.readAllStandardOutput());
    const QString errors = QString::fromUtf8(tovik.readAllStandardError());
    QVERIFY2(out.isEmpty() ? printed.isEmpty() : printed.startsWith(out), qPrintable(printed));
    QCOMPARE(errors, err);
}

// On Linux every write to /dev/full fails for lack of space. The program can only notice this if
// it checks that its output really went out, and it then ends with 1, apart from the 2 of a usage
// error.
void tst_CommandLine::aFullStandardOutputIsAnError()
{
    QTemporaryDir runtime;
    QProcess tovik;
    prepare(tovik, runtime);
    tovik.setStandardOutputFile(QStringLiteral("/dev/full"));
    tovik.start(QStringLiteral(TOVIK_PROGRAM), {QStringLiteral("--help")});
    QVERIFY(tovik.waitForFinished(20000));
    QCOMPARE(tovik.exitCode(), 1);
    QCOMPARE(tovik.readAllStandardError(),
             QByteArray("(standard output): No space left on device\n"));
}

void tst_CommandLine::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    QTest::newRow("--help") << QStringList{"--help"} << "Usage: tovik [FILE]...\n";
    QTest::newRow("-h among files") << QStringList{"dag.tab", "-h"} << "Usage: tovik [FILE]...\n";
    QTest::newRow("--version") << QStringList{"--version"} << "tovik " TOVIK_VERSION "\n";
    QTest::newRow("--version after Qt's own option")
        << QStringList{"-platform", "xcb", "--version"} << "tovik " TOVIK_VERSION "\n";
}

// The X11 platform with no display to open: the application object would end
// the process (status 134), but help and version are answered before it.
void tst_CommandLine::helpAndVersionNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QTemporaryDir runtime;
    QProcess tovik;
    prepare(tovik, runtime);
    // Takes back what prepare() set and adds to it; a fresh environment would lose the runtime
    // folder.
    QProcessEnvironment environment = tovik.processEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // With a DISPLAY inherited from the desktop, xcb could open, and the test would pass even if
    // the application object were made first.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    tovik.setProcessEnvironment(environment);
    tovik.start(QStringLiteral(TOVIK_PROGRAM), arguments);
    QVERIFY(tovik.waitForFinished(20000));
    QCOMPARE(tovik.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tovik.readAllStandardError(), QByteArray());
    QCOMPARE(tovik.exitCode(), 0);
    const QString printed = QString::fromUtf8(tovik.readAllStandardOutput());
    QVERIFY2(printed.startsWith(out), qPrintable(printed));
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
