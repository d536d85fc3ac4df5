#include "Errors.h"
#include "TableLines.h"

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

std::optional<std::string> dataLineFailure(QByteArrayView line)
{
    try {
        readDataLine(line);
    } catch (const ConversionError &e) {
        return std::string(e.what());
    }
    return std::nullopt;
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

QByteArray invalid(const char *text)
{
    return '"' + QByteArray(text) + "\" is an invalid integer";
}

} // namespace

class tst_TableLines : public QObject {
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
    void kinds_data();
    void kinds();
    void widthLine_data();
    void widthLine();
    void dataLine_data();
    void dataLine();
    void dataLineError_data();
    void dataLineError();

private:
    QString writeFile(const QByteArray &bytes);

    QTemporaryDir dir_;
    int fileCount_ = 0;
};

void tst_TableLines::initTestCase()
{
    QVERIFY2(dir_.isValid(), qPrintable(dir_.errorString()));
}

QString tst_TableLines::writeFile(const QByteArray &bytes)
{
    const QString name = dir_.filePath(u"table%1.tab"_s.arg(++fileCount_));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return name;
}

void tst_TableLines::splitting_data()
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

void tst_TableLines::splitting()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Lines, lines);

    TableFile file;
    file.open(writeFile(bytes));
    const LinesRead read = readAllLines(file, bytes.size());
    QCOMPARE(read.lines.size(), lines.size());
    QCOMPARE(read.lines, lines);
    QCOMPARE(read.numbers, oneTo(lines.size()));
}

void tst_TableLines::openingAgainStartsAtTheTop()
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

void tst_TableLines::readsAnOpenDescriptorWithoutClosingIt()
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

void tst_TableLines::fileNameWithSwedishLetters()
{
    const QString name = dir_.filePath(u"Mätning på söndag.tab"_s);
    QFile out(name);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("07.30   5,3\n");
    out.close();

    TableFile file;
    file.open(name);
    QCOMPARE(readAllLines(file, 12).lines, Lines{"07.30   5,3"});
}

void tst_TableLines::missingFile()
{
    const auto failure = openFailure(dir_.filePath(u"missing.tab"_s));
    QVERIFY(failure.has_value());
    QCOMPARE(QByteArray::fromStdString(*failure), "File not found"_ba);
}

void tst_TableLines::unreadableFile()
{
    if (::geteuid() == 0)
        QSKIP("the superuser may read every file");
    const QString name = writeFile("07.30   5,3\n"_ba);
    QVERIFY(QFile::setPermissions(name, QFile::WriteOwner));
    const auto failure = openFailure(name);
    QVERIFY(failure.has_value());
    QCOMPARE(QByteArray::fromStdString(*failure), "Access denied"_ba);
}

void tst_TableLines::folderInsteadOfFile()
{
    QVERIFY(openFailure(dir_.path()).has_value());
}

void tst_TableLines::kinds_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<uint>("kinds");

    QTest::newRow("kinds: «Namn:» alone is too short for a name line") << "Namn:"_ba << 0u;
    QTest::newRow("kinds: «Namn: » with one blank is a name line") << "Namn: "_ba << +NameLine;
    QTest::newRow("kinds: «Namn: A» is a name line") << "Namn: A"_ba << +NameLine;
    QTest::newRow("kinds: «Datum:» alone is too short") << "Datum:"_ba << 0u;
    QTest::newRow("kinds: «Datum: 1» is a date line") << "Datum: 1"_ba << +DateLine;
    QTest::newRow("kinds: «Personnummer:» alone is too short") << "Personnummer:"_ba << 0u;
    QTest::newRow("kinds: «Personnummer: 1» is an identity-number line")
        << "Personnummer: 1"_ba << +IdentityLine;
    QTest::newRow("kinds: the name line's first letter may be lower case")
        << "namn: Test"_ba << +NameLine;
    QTest::newRow("kinds: the first character is never examined") << "Xamn: Test"_ba << +NameLine;
    QTest::newRow("kinds: even a tab may come first") << "\tatum: 1"_ba << +DateLine;
    QTest::newRow("kinds: key letters are case-sensitive") << "NAMN: Test"_ba << 0u;
    QTest::newRow("kinds: «Tabell 2» is a table-start line") << "Tabell 2"_ba << +TableStartLine;
    QTest::newRow("kinds: any word with «ab» as letters 2 and 3 starts a table")
        << "Kabel"_ba << +TableStartLine;
    QTest::newRow("kinds: three characters are enough for a table start")
        << "Tab"_ba << +TableStartLine;
    QTest::newRow("kinds: eight characters are too short for a data line") << "12345678"_ba << 0u;
    QTest::newRow("kinds: nine characters starting with a digit are a data line")
        << "12345678 "_ba << +DataLine;
    QTest::newRow("kinds: a data line must start with a digit") << " 07.30   5,3"_ba << 0u;
    QTest::newRow("kinds: W and one character is a width line") << "W3"_ba << +WidthLine;
    QTest::newRow("kinds: W alone is too short") << "W"_ba << 0u;
    QTest::newRow("kinds: a lower-case w is no width line") << "w3 FRed"_ba << 0u;
    QTest::newRow("kinds: an empty line is of no kind") << ""_ba << 0u;
    QTest::newRow("kinds: a line can be a name line and a data line")
        << "1amn 2345"_ba << uint(NameLine | DataLine);
    QTest::newRow("kinds: a line can be a table start and a width line")
        << "Wab"_ba << uint(TableStartLine | WidthLine);
    QTest::newRow("kinds: a line can be an identity-number line and a data line")
        << "9ersonnummer: 1"_ba << uint(IdentityLine | DataLine);
}

void tst_TableLines::kinds()
{
    QFETCH(QByteArray, line);
    QFETCH(uint, kinds);

    QCOMPARE(lineKinds(line), kinds);
}

void tst_TableLines::widthLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("widthText");
    QTest::addColumn<QByteArray>("colourText");

    QTest::newRow("width line: width and colour name") << "W3 FRed"_ba
                                                       << "3"_ba
                                                       << "Red"_ba;
    QTest::newRow("width line: several blanks before F") << "W12   F255"_ba
                                                         << "12"_ba
                                                         << "255"_ba;
    QTest::newRow("width line: a blank right after W leaves the width empty") << "W F255"_ba
                                                                              << ""_ba
                                                                              << "255"_ba;
    QTest::newRow("width line: a blank after F belongs to the colour") << "W5 F Red"_ba
                                                                       << "5"_ba
                                                                       << " Red"_ba;
    QTest::newRow("width line: a blank before a colour number belongs to the colour")
        << "W5 F 255"_ba
        << "5"_ba
        << " 255"_ba;
    QTest::newRow("width line: a trailing blank belongs to the colour") << "W5 FRed "_ba
                                                                        << "5"_ba
                                                                        << "Red "_ba;
    QTest::newRow("width line: a hexadecimal colour") << "W5 F$FF"_ba
                                                      << "5"_ba
                                                      << "$FF"_ba;
    QTest::newRow("width line: the first F after the width starts the colour") << "W5 Fine F255"_ba
                                                                               << "5"_ba
                                                                               << "ine F255"_ba;
    QTest::newRow("width line: text between the width and F is skipped") << "W5 xyFAqua"_ba
                                                                         << "5"_ba
                                                                         << "Aqua"_ba;
    QTest::newRow("width line: an F inside the width text starts no colour") << "W3F255"_ba
                                                                             << "3F255"_ba
                                                                             << ""_ba;
    QTest::newRow("width line: a tab does not end the width text") << "W5\tFRed"_ba
                                                                   << "5\tFRed"_ba
                                                                   << ""_ba;
    QTest::newRow("width line: no F leaves the colour empty") << "W5   "_ba
                                                              << "5"_ba
                                                              << ""_ba;
    QTest::newRow("width line: an F as last character leaves the colour empty") << "W5 F"_ba
                                                                                << "5"_ba
                                                                                << ""_ba;
    QTest::newRow("width line: a width up to the end of the line") << "W12"_ba
                                                                   << "12"_ba
                                                                   << ""_ba;
}

void tst_TableLines::widthLine()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, widthText);
    QFETCH(QByteArray, colourText);

    const WidthLineTexts texts = splitWidthLine(line);
    QCOMPARE(texts.widthText, widthText);
    QCOMPARE(texts.colourText, colourText);
}

void tst_TableLines::dataLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("minuteOfDay");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<int>("tenths");

    QTest::newRow("data line: eight digits and a blank") << "12345678 "_ba << 765 << true << 678;
    QTest::newRow("data line: a morning reading") << "07.30   5,3"_ba << 450 << true << 53;
    QTest::newRow("data line: a two-digit value") << "08.05   12,4"_ba << 485 << true << 124;
    QTest::newRow("data line: hour 01 belongs to the end of the day")
        << "01.15   4,2"_ba << 1515 << true << 42;
    QTest::newRow("data line: 06.00 starts the day") << "06.00   5,0"_ba << 360 << true << 50;
    QTest::newRow("data line: 05.59 ends the day") << "05.59   5,0"_ba << 1799 << true << 50;
    QTest::newRow("data line: 24.00 is midnight") << "24.00   5,0"_ba << 1440 << true << 50;
    QTest::newRow("data line: 00.00 is midnight too") << "00.00   5,0"_ba << 1440 << true << 50;
    QTest::newRow("data line: hours past 24 are taken as they are")
        << "30.00   5,0"_ba << 1800 << true << 50;
    QTest::newRow("data line: minutes past 59 are added as they are")
        << "07.75   5,0"_ba << 495 << true << 50;
    QTest::newRow("data line: a colon separates like a point")
        << "07:30   5,3"_ba << 450 << true << 53;
    QTest::newRow("data line: the value may follow the minutes directly")
        << "07.305,3"_ba << 450 << true << 53;
    QTest::newRow("data line: the minute text may start with a blank")
        << "07. 5   5,0"_ba << 425 << true << 50;
    QTest::newRow("data line: a whole value") << "07.30   5"_ba << 450 << true << 50;
    QTest::newRow("data line: a two-digit whole value") << "07.30   12"_ba << 450 << true << 120;
    QTest::newRow("data line: a third digit is the tenths")
        << "07.30   123"_ba << 450 << true << 123;
    QTest::newRow("data line: a second decimal is ignored")
        << "07.30   1,25"_ba << 450 << true << 12;
    QTest::newRow("data line: a second decimal after two digits is ignored")
        << "07.30   12,45"_ba << 450 << true << 124;
    QTest::newRow("data line: a decimal point like a comma")
        << "07.30   5.35"_ba << 450 << true << 53;
    QTest::newRow("data line: the decimal is added to a negative whole part")
        << "07.30   -5,2"_ba << 450 << true << -48;
    QTest::newRow("data line: a plus sign before the value")
        << "07.30   +5,0"_ba << 450 << true << 50;
    QTest::newRow("data line: a hexadecimal whole part") << "07.30   $5,0"_ba << 450 << true << 50;
    QTest::newRow("data line: a tab before the value belongs to it")
        << "07.30\t5,3"_ba << 450 << true << 53;
    QTest::newRow("data line: a blank between whole part and decimal")
        << "07.30   5 3"_ba << 450 << true << 53;
    QTest::newRow("data line: no digit after the comma means no tenths")
        << "07.30   5,x"_ba << 450 << true << 50;
    QTest::newRow("data line: only blanks after the time means no value")
        << "07.30    "_ba << 450 << false << 0;
}

void tst_TableLines::dataLine()
{
    QFETCH(QByteArray, line);
    QFETCH(int, minuteOfDay);
    QFETCH(bool, hasValue);
    QFETCH(int, tenths);

    const DataLineReading reading = readDataLine(line);
    QCOMPARE(reading.minuteOfDay, minuteOfDay);
    QCOMPARE(reading.hasValue, hasValue);
    if (hasValue)
        QCOMPARE(reading.tenths, tenths);
}

void tst_TableLines::dataLineError_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("data line: a one-digit hour fails on the hour text")
        << "7.30    5,3"_ba << invalid("7.");
    QTest::newRow("data line: a missing separator fails on the minute text")
        << "0730    5,3"_ba << invalid("0 ");
    QTest::newRow("data line: a value starting with a comma fails")
        << "07.30   ,5"_ba << invalid(",5");
    QTest::newRow("data line: a letter before the comma fails on the letter alone")
        << "07.30   x,5"_ba << invalid("x");
    QTest::newRow("data line: a sign without a digit fails") << "07.30   -,5"_ba << invalid("-");
    QTest::newRow("data line: a name line starting with a digit fails on its hour")
        << "1amn 2345"_ba << invalid("1a");
    QTest::newRow("data line: the hour is read before the minutes")
        << "7.3x    5,3"_ba << invalid("7.");
    QTest::newRow("data line: the minutes are read before the value")
        << "07.3x   ,5"_ba << invalid("3x");
}

void tst_TableLines::dataLineError()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, message);

    const std::optional<std::string> failure = dataLineFailure(line);
    QVERIFY(failure.has_value());
    QCOMPARE(QByteArray::fromStdString(*failure), message);
}

QTEST_MAIN(tst_TableLines)
#include "tst_tablelines.moc"
