// Bad input at the real window, each case with what the user sees: tables
// that are no tables, far too long or endless, files that vanish between the
// dialog and the read, folders where files are expected, and a picture that
// would inflate far beyond memory. Damaged pictures of every format and
// failed saves have their own suite beside this one.
#include "ModalAnswer.h"
#include "TestFiles.h"
#include "WindowDriver.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr QRgb red = 0xFFFF0000;

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool memoryIsMeasurable = false; // the sanitizer holds freed memory back
#else
constexpr bool memoryIsMeasurable = true;
#endif

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
        crc.data());
    return chunk + body + crc;
}

// A valid PNG of 30000 by 30000 grey pixels, all zero: some hundred
// kilobytes that would inflate to 900 MB.
QByteArray pngBomb()
{
    constexpr quint32 side = 30000;
    QByteArray header(13, '\0');
    qToBigEndian(side, header.data());
    qToBigEndian(side, header.data() + 4);
    header[8] = 8; // bit depth; colour type 0 is grey
    const QByteArray raw(qsizetype(side) * (side + 1), '\0');
    uLongf packedSize = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(packedSize), '\0');
    compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef *>(raw.constData()), uLong(raw.size()), 9);
    packed.resize(qsizetype(packedSize));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", packed) + pngChunk("IEND", {});
}

} // namespace

class tst_BadInput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tablesThatAreNoTables_data();
    void tablesThatAreNoTables();
    void endlessTableIsStreamed();
    void filesThatVanishAfterTheDialog_data();
    void filesThatVanishAfterTheDialog();
    void foldersWhereFilesAreExpected();
    void pictureThatWouldInflateBeyondMemory();

private:
    QTemporaryDir dir_;
    TForm1 *form_ = nullptr;
};

void tst_BadInput::init()
{
    form_ = drive::openWindow();
}

void tst_BadInput::cleanup()
{
    drive::closeWindow(form_);
}

void tst_BadInput::tablesThatAreNoTables_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("box");
    QByteArray noise(1 << 20, '\0');
    quint32 seed = 4711;
    for (char &c : noise)
        c = char((seed = seed * 1664525u + 1013904223u) >> 24);
    // What the user sees: the box for the first line that looks like a
    // reading but is none, or nothing at all.
    QTest::newRow("random bytes: read up to their first SUB, which ends the file")
        << QByteArray("W1 FRed\n07.00   5,0\n08.00   5,0\n") + noise << "";
    QByteArray noSub = noise;
    noSub.replace('\x1a', '\x1b');
    QTest::newRow("random bytes without SUB: the box for a line that is no reading")
        << QByteArray("W1 FRed\n07.00   5,0\n08.00   5,0\n") + noSub << "is an invalid integer.";
    QTest::newRow("NUL bytes: nothing, they are no kind of line")
        << QByteArray("W1 FRed\n07.00   5,0\n08.00   5,0\n") + QByteArray(8 << 20, '\0') << "";
    QTest::newRow("a 50 MB name line: printed, cut at the rectangle")
        << QByteArray("W1 FRed\n07.00   5,0\n08.00   5,0\nNamn: ") + QByteArray(50 << 20, 'M')
        << "";
}

void tst_BadInput::tablesThatAreNoTables()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, box);
    const QString path = dir_.filePath("bad.tab");
    writeFile(path, bytes);
    bytes.clear();
    const long before = peakMemoryKiB();
    drive::BoxWatch watch;
    QVERIFY(drive::choose(form_->GetTab1, path));
    QVERIFY2(watch.seen().contains(box), qPrintable(watch.seen()));
    QCOMPARE(watch.boxes(), box.isEmpty() ? 0 : 1);
    QCOMPARE(drive::pixel(form_, {100, 510}), red); // the lines before it were drawn
    QVERIFY(!form_->btovik.INFIL.isOpen());
    if (memoryIsMeasurable)
        QVERIFY2(peakMemoryKiB() - before < 200 * 1024, "the table was held whole");
    QFile::remove(path);
}

// Several hundred megabytes through a pipe, made while they are read: the
// window reads line by line and holds none of it.
void tst_BadInput::endlessTableIsStreamed()
{
    // Should the window stop reading, the writer sees an error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const QString fifo = dir_.filePath("endless.tab");
    QVERIFY(mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
    constexpr qint64 total = 300ll << 20;
    std::atomic<qint64> written{0};
    std::thread writer([&] {
        const int fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY);
        if (fd < 0)
            return;
        const QByteArray lines = QByteArray("07.30   5,3\nTabell\n").repeated(4096);
        ::write(fd, "W1 FRed\n07.00   5,0\n08.00   5,0\n", 32);
        while (written<total && ::write(fd, lines.constData(), size_t(lines.size()))> 0)
            written += lines.size();
        ::close(fd);
    });
    const long before = peakMemoryKiB();
    drive::BoxWatch watch;
    QVERIFY(drive::choose(form_->GetTab1, fifo));
    writer.join();
    QVERIFY(written.load() >= total); // all of it was read: the writer was never left waiting
    QCOMPARE(watch.boxes(), 0);
    QCOMPARE(drive::pixel(form_, {100, 510}), red);
    if (memoryIsMeasurable)
        QVERIFY2(peakMemoryKiB() - before < 64 * 1024, "the stream was held in memory");
}

void tst_BadInput::filesThatVanishAfterTheDialog_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("Hämta Tabell: nothing happens") << "GetTab1"
                                                   << "gone.tab";
    QTest::newRow("Hämta bild: nothing happens") << "GetBild1"
                                                 << "gone.png";
    QTest::newRow("the stamp's Bläddra: nothing happens") << "ButtonBild2"
                                                          << "gone.png";
}

// The file is there when the user picks it and gone when the command looks.
void tst_BadInput::filesThatVanishAfterTheDialog()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    const QString path = dir_.filePath(name);
    writeFile(path, name.endsWith("tab") ? "W1 FRed\n07.00   5,0\n08.00   5,0\n" : QByteArray());
    if (name.endsWith("png"))
        QImage(8, 8, QImage::Format_RGB32).save(path);
    const QImage before = form_->picture.image();
    form_->InbildClick();
    drive::BoxWatch watch;
    auto answer = ModalAnswer::chooseFile(path);
    answer->inspect = [path](QFileDialog *) { QFile::remove(path); };
    if (command == "GetTab1")
        form_->GetTab1->trigger();
    else if (command == "GetBild1")
        form_->GetBild1->trigger();
    else
        QTest::mouseClick(form_->ButtonBild2, Qt::LeftButton);
    QVERIFY(answer->done());
    QCOMPARE(watch.boxes(), 0);
    QCOMPARE(form_->picture.image(), before);
    QCOMPARE(form_->EditBild2->text(), QStringLiteral("Filnamn"));
    QVERIFY(!form_->Image2.hasPicture());
}

// A folder's name typed into the stamp's name box, or a table named after a
// folder: nothing happens and nothing is said.
void tst_BadInput::foldersWhereFilesAreExpected()
{
    const QString folder = dir_.filePath("mapp.png");
    QVERIFY(QDir().mkpath(folder));
    drive::BoxWatch watch;
    form_->InbildClick();
    drive::retype(form_->EditBild2, folder);
    QVERIFY(!form_->Image2.hasPicture());
    const QImage before = form_->picture.image();
    form_->btovik.INFILNAMN = folder;
    auto cancel = ModalAnswer::cancelFileDialog();
    form_->GetTab1->trigger(); // the dialog cancelled: the last table is tried again
    QVERIFY(cancel->done());
    QCOMPARE(form_->picture.image(), before);
    QCOMPARE(watch.boxes(), 0);
}

// The box names the reader's reason; the chart and the stamp stay as they were.
void tst_BadInput::pictureThatWouldInflateBeyondMemory()
{
    const QString path = dir_.filePath("bomb.png");
    writeFile(path, pngBomb());
    QVERIFY(QFileInfo(path).size() < 2 << 20);
    const QImage before = form_->picture.image();
    const long memoryBefore = peakMemoryKiB();
    drive::BoxWatch watch;
    auto answer = ModalAnswer::chooseFile(path);
    form_->GetBild1->trigger();
    QVERIFY(answer->done());
    QTRY_COMPARE(watch.boxes(), 1);
    QVERIFY2(watch.seen().startsWith("Unable to read image data") || watch.seen().contains("limit"),
             qPrintable(watch.seen()));
    QCOMPARE(form_->picture.image(), before);

    form_->InbildClick();
    drive::retype(form_->EditBild2, path);
    QTRY_COMPARE(watch.boxes(), 2);
    QVERIFY(!form_->Image2.hasPicture());
    if (memoryIsMeasurable)
        QVERIFY2(peakMemoryKiB() - memoryBefore < 300 * 1024, "the picture was inflated");
}

QTEST_MAIN(tst_BadInput)
#include "tst_badinput.moc"
