#include "ChartBackground.h"
#include "ChartPicture.h"
#include "PictureFiles.h"
#include "PictureFormats.h"
#include "Plotter.h"
#include "Stamps.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <barrier>
#include <thread>
#include <vector>

namespace {

constexpr int tableCount = 24;

// A day table whose header lines, pen and curve differ with n. The colours
// include a system colour, which is read from the application palette.
QByteArray dayTable(int n)
{
    const char *colours[] = {"Red", "Window", "Bakgrund", "$FF00FF"};
    QByteArray table = "Namn: Tråd " + QByteArray::number(n) + "\nPersonnummer: 19121212-" +
                       QByteArray::number(1000 + n) + "\nDatum: 2011-02-16\nW" +
                       QByteArray::number(1 + n % 7) + " F" + colours[n % 4] + "\n";
    for (int i = 0; i < 200; ++i) {
        const int minute = 360 + (i * 7) % 1440;
        const int tenths = (i * (n + 5) * 11 + n) % 200;
        table += readingLine(minute, tenths);
    }
    return table;
}

// What one worker makes of a table: the chart drawn afresh, the table plotted,
// a text stamped, and the picture encoded as PNG, all on its own picture.
struct Outcome {
    QImage image;
    QByteArray png;
};

Outcome drawTable(const QString &table)
{
    ChartPicture picture;
    picture.setBitmap(drawChartBackground());
    Btovik unit;
    unit.INFILNAMN = table;
    GETTAB(unit, picture);
    stampText(picture.canvas(), 600, 20, QStringLiteral("Stämpel"));
    return {picture.image(), pictureFileBytes(picture, QStringLiteral("png"))};
}

QImage decodedPng(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "png").read().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The core is used from several threads at once by the batch renderer, each
// thread with its own picture and canvas: fonts, text on pictures, the palette,
// the format table and the PNG encoder must give every thread what a single
// run gives.
class tst_Threads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void manyTablesAtOnceDrawAsOneAtATime();

private:
    QTemporaryDir dir_;
    QStringList tables_;
};

void tst_Threads::initTestCase()
{
    QVERIFY(dir_.isValid());
    for (int n = 0; n < tableCount; ++n) {
        tables_ << dir_.filePath(QStringLiteral("t%1.tab").arg(n));
        QFile file(tables_.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(dayTable(n));
    }
}

void tst_Threads::manyTablesAtOnceDrawAsOneAtATime()
{
    // Every thread starts at the same moment, so that the first font lookups,
    // the first palette reads and the first encodings meet.
    std::vector<Outcome> together(tableCount);
    {
        std::barrier start(tableCount);
        std::vector<std::jthread> threads;
        for (int n = 0; n < tableCount; ++n) {
            threads.emplace_back([&, n] {
                start.arrive_and_wait();
                together[size_t(n)] = drawTable(tables_[n]);
            });
        }
    }
    for (int n = 0; n < tableCount; ++n) {
        const Outcome alone = drawTable(tables_[n]);
        QVERIFY2(together[size_t(n)].image == alone.image, qPrintable(tables_[n]));
        QCOMPARE(together[size_t(n)].png, alone.png);
        QVERIFY(decodedPng(alone.png) == alone.image.convertToFormat(QImage::Format_RGB32));
    }
    // The tables differ, so equal pictures cannot come from one table drawn many times.
    QVERIFY(together[0].image != together[1].image);
}

QTEST_MAIN(tst_Threads)
#include "tst_threads.moc"
