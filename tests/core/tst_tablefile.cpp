#include "Errors.h"
#include "TableFile.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Lines = QList<QByteArray>;

namespace {

// The reader takes the file in pieces of this many bytes; line ends that
// straddle two pieces must read like any others.
constexpr qsizetype readPiece = 262144;

constexpr char SUB = '\x1a'; // ends the file wherever it stands

struct LinesRead {
    Lines lines;
    QList<qint64> numbers; // lineNumber() after each line
};

// Reads until atEnd(), but never more lines than the file has bytes, so a
// reader that fails to advance ends the test instead of hanging it.
LinesRead readAllLines(TableFile &file, qsizetype byteCount)
{
    LinesRead read;
    QByteArray line;
    while (!file.atEnd() && read.lines.size() <= byteCount) {
        file.readLine(line);
        read.lines.append(line);
        read.numbers.append(file.lineNumber());
    }
    return read;
}

QList<qint64> oneTo(qsizetype n)
{
    QList<qint64> numbers;
    for (qint64 i = 1; i <= n; ++i)
        numbers.append(i);
    return numbers;
}

std::optional<std::string> openFailure(const QString &fileName)
{
    try {
        TableFile file;
        file.open(fileName);
        readAllLines(file, 0);
    } catch (const InOutError &e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

} // namespace

class tst_TableFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void splitting_data();
    void splitting();
    void openingAgainStartsAtTheTop();
    void readsAnOpenDescriptorWithoutClosingIt();
    void fileNameWithSwedishLetters();
    void missingFile();
    void unreadableFile();
    void folderInsteadOfFile();

private:
    QString writeFile(const QByteArray &bytes);

    QTemporaryDir dir_;
    int fileCount_ = 0;
};

void tst_TableFile::initTestCase()
{
    QVERIFY2(dir_.isValid(), qPrintable(dir_.errorString()));
}

QString tst_TableFile::writeFile(const QByteArray &bytes)
{
    return ::writeFile(dir_.filePath(u"table%1.tab"_s.arg(++fileCount_)), bytes);
}

void tst_TableFile::splitting_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Lines>("lines");

    const QByteArray a(readPiece - 1, 'a');
    const QByteArray b(readPiece, 'b');
    const QByteArray big(5'000'000, 'x');
    QByteArray manyLines;
    for (int i = 0; i < 100'000; ++i)
        manyLines += "07.30   5,3\r\n";

    QTest::newRow("lines: LF ends a line") << "A\nB\n"_ba << Lines{"A", "B"};
    QTest::newRow("lines: CR ends a line") << "A\rB\r"_ba << Lines{"A", "B"};
    QTest::newRow("lines: CR LF is one line end") << "A\r\nB\r\n"_ba << Lines{"A", "B"};
    QTest::newRow("lines: LF CR is two line ends around an empty line")
        << "A\n\rB"_ba << Lines{"A", "", "B"};
    QTest::newRow("lines: CR CR is two line ends around an empty line")
        << "A\r\rB"_ba << Lines{"A", "", "B"};
    QTest::newRow("lines: a last line without a line end is read") << "A\nB"_ba << Lines{"A", "B"};
    QTest::newRow("lines: a final CR adds no empty line") << "A\r"_ba << Lines{"A"};
    QTest::newRow("lines: an empty file has no lines") << ""_ba << Lines{};
    QTest::newRow("lines: a lone line end is one empty line") << "\n"_ba << Lines{""};
    QTest::newRow("lines: SUB right after CR LF ends the file")
        << "07.30   5,3\r\n"_ba + SUB + "08.00   6,0" << Lines{"07.30   5,3"};
    QTest::newRow("lines: SUB inside a line ends it and the file")
        << "A\nBC"_ba + SUB + "D\nE" << Lines{"A", "BC"};
    QTest::newRow("lines: SUB as the first byte leaves no lines") << SUB + "\nA"_ba << Lines{};
    QTest::newRow("lines: bytes are kept as they are, controls and blanks included")
        << " \tA\0\xe5\xff \n"_ba << Lines{" \tA\0\xe5\xff "_ba};
    QTest::newRow("lines: a line of 5 MB is read whole")
        << "A\n" + big + "\r\nB" << Lines{"A", big, "B"};
    QTest::newRow("lines: CR ending one read and LF starting the next are one line end")
        << a + "\r\nB" << Lines{a, "B"};
    QTest::newRow("lines: CR LF starting the second read is one line end")
        << b + "\r\nB" << Lines{b, "B"};
    QTest::newRow("lines: CR ending one read and CR starting the next are two line ends")
        << a + "\r\rB" << Lines{a, "", "B"};
    QTest::newRow("lines: LF ending one read and CR starting the next are two line ends")
        << a + "\n\rB" << Lines{a, "", "B"};
    QTest::newRow("lines: CR as the last byte of a file of one whole read") << a + "\r" << Lines{a};
    QTest::newRow("lines: SUB starting the second read after a CR")
        << a + '\r' + SUB + 'B' << Lines{a};
    QTest::newRow("lines: CR LF straddling the second and third reads")
        << b + a + "\r\nC" << Lines{b + a, "C"};
    QTest::newRow("lines: 100000 short lines over several reads")
        << manyLines << Lines(100'000, "07.30   5,3");
}

void tst_TableFile::splitting()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Lines, lines);

    TableFile file;
    file.open(writeFile(bytes));
    const LinesRead read = readAllLines(file, bytes.size());
    QCOMPARE(read.lines.size(), lines.size());
    QCOMPARE(read.lines, lines);
    QCOMPARE(read.numbers, oneTo(lines.size()));

    // A table made in memory reads exactly as the same bytes in a file.
    file.openBytes(bytes);
    const LinesRead fromMemory = readAllLines(file, bytes.size());
    QCOMPARE(fromMemory.lines, lines);
    QCOMPARE(fromMemory.numbers, oneTo(lines.size()));
}

void tst_TableFile::openingAgainStartsAtTheTop()
{
    const QString name = writeFile("A\nB\nC\n"_ba);
    TableFile file;
    file.open(name);
    QByteArray line;
    file.readLine(line);
    file.readLine(line);
    QCOMPARE(file.lineNumber(), 2);

    file.open(name);
    QCOMPARE(file.lineNumber(), 0);
    file.readLine(line);
    QCOMPARE(line, "A"_ba);
    QCOMPARE(file.lineNumber(), 1);
}

void tst_TableFile::readsAnOpenDescriptorWithoutClosingIt()
{
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    const QByteArray bytes = "A\r\nB"_ba + SUB + 'C';
    QCOMPARE(::write(fds[1], bytes.constData(), bytes.size()), bytes.size());
    ::close(fds[1]);

    TableFile file;
    file.openDescriptor(fds[0]);
    QCOMPARE(readAllLines(file, bytes.size()).lines, (Lines{"A", "B"}));
    file.close();
    QVERIFY(::fcntl(fds[0], F_GETFD) != -1);
    ::close(fds[0]);
}

void tst_TableFile::fileNameWithSwedishLetters()
{
    const QString name = ::writeFile(dir_.filePath(u"Mätning på söndag.tab"_s), "07.30   5,3\n");

    TableFile file;
    file.open(name);
    QCOMPARE(readAllLines(file, 12).lines, Lines{"07.30   5,3"});
}

void tst_TableFile::missingFile()
{
    const auto failure = openFailure(dir_.filePath(u"missing.tab"_s));
    QVERIFY(failure.has_value());
    QCOMPARE(QByteArray::fromStdString(*failure), "File not found"_ba);
}

void tst_TableFile::unreadableFile()
{
    if (::geteuid() == 0)
        QSKIP("the superuser may read every file");
    const QString name = writeFile("07.30   5,3\n"_ba);
    QVERIFY(QFile::setPermissions(name, QFile::WriteOwner));
    const auto failure = openFailure(name);
    QVERIFY(failure.has_value());
    QCOMPARE(QByteArray::fromStdString(*failure), "Access denied"_ba);
}

void tst_TableFile::folderInsteadOfFile()
{
    QVERIFY(openFailure(dir_.path()).has_value());
}

QTEST_MAIN(tst_TableFile)
#include "tst_tablefile.moc"
