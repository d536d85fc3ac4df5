#include "ChartBackground.h"
#include "ChildProcess.h"
#include "ModalAnswer.h"
#include "PicturePrint.h"
#include "PictureSamples.h"
#include "TForm1.h"
#include "TestFiles.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace drive;

namespace {

// Pages are looked at at this many dots per inch.
constexpr int dpi = 100;

// A table whose wide red line crosses the chart's band from 07.00 to 21.00.
const QByteArray redTable = "W15 FRed\n07.00   2,0\n21.00   15,0\n";

bool near(QRgb a, QRgb b)
{
    constexpr int tolerance = 40; // the page's picture is compressed and resampled
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// True when the picture has one colour all around p, so that the page,
// which scales it, must show that colour where p lands.
bool evenAround(const QImage &picture, QPoint p, int reach)
{
    const QRgb colour = picture.pixel(p);
    for (int y = p.y() - reach; y <= p.y() + reach; ++y) {
        for (int x = p.x() - reach; x <= p.x() + reach; ++x) {
            if (!picture.rect().contains(x, y) || picture.pixel(x, y) != colour)
                return false;
        }
    }
    return true;
}

// The page of a PDF file as pdftoppm renders it; null when it cannot.
QImage renderedPage(const QString &pdf)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        qFatal("pdftoppm (poppler-utils) is needed to look at the printed page");
    const QString base = pdf + QStringLiteral("-page");
    const Run run = ::run(pdftoppm, {"-r", QString::number(dpi), "-png", "-singlefile", pdf, base});
    return run.status == 0 ? QImage(base + QStringLiteral(".png")) : QImage();
}

// Answers Qt's print dialog as a user who prints to a PDF file does: picks
// the file as the printer, names the file and prints. Whether it was answered.
std::shared_ptr<bool> printToFile(const QString &pdf)
{
    auto answered = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, answered, pdf] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (!dialog)
            return;
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (!printers || !fileName)
            return dialog->reject();
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)" comes last
        fileName->setText(pdf);
        dialog->accept();
        *answered = true;
    });
    timer->start();
    return answered;
}

} // namespace

// "Skriv ut…" prints the picture as it stands through Qt's print dialog:
// here into a PDF file, whose page is then looked at.
class tst_Print : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void thePageHoldsThePicture_data();
    void thePageHoldsThePicture();
    void aCancelledPrintPrintsNothing();
    void anEmptyPictureIsNotPrinted();
    void aPrinterThatTakesNoPrintSaysSo();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    TForm1 *form_ = nullptr;
};

void tst_Print::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    form_ = openWindow();
}

void tst_Print::cleanup()
{
    closeWindow(form_);
}

void tst_Print::thePageHoldsThePicture_data()
{
    QTest::addColumn<bool>("tall");

    QTest::newRow("the chart with a curve, as wide as the page") << false;
    QTest::newRow("a picture taller than the page, as tall as the page") << true;
}

// The picture stands at the top left of the page's printable area, as wide
// as that area (a tall one as high), its proportions kept; the rest of the
// page is white. Every point of the picture with one colour all around it
// is checked where it must land on the page.
void tst_Print::thePageHoldsThePicture()
{
    QFETCH(bool, tall);

    if (tall) {
        QImage tower(200, 2000, QImage::Format_RGB32);
        tower.fill(Qt::blue);
        for (int y = 0; y < 2000; y += 250)
            for (int x = 0; x < 200; ++x)
                for (int dy = 0; dy < 100; ++dy)
                    tower.setPixel(x, y + dy, qRgb(0, 160, 0));
        tower.save(dir_->filePath(QStringLiteral("torn.png")));
        QVERIFY(choose(form_->GetBild1, dir_->filePath(QStringLiteral("torn.png"))));
    } else {
        QVERIFY(
            choose(form_->GetTab1, writeFile(dir_->filePath(QStringLiteral("dag.tab")), redTable)));
    }
    const QImage picture = form_->picture.image();
    const QString pdf = dir_->filePath(QStringLiteral("utskrift.pdf"));
    const auto answered = printToFile(pdf);
    form_->Print1->trigger();
    QVERIFY(*answered);
    const QImage page = renderedPage(pdf);
    QVERIFY2(!page.isNull(), "the print made no readable PDF page");

    QPrinter &printer = *form_->PrintDialog1->printer();
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Inch).size();
    // A4 or Letter, as the printer has it (pdftoppm rounds a part of a dot up).
    QVERIFY2(std::abs(page.width() - paper.width() * dpi) < 1.01 &&
                 std::abs(page.height() - paper.height() * dpi) < 1.01,
             qPrintable(QStringLiteral("a page of %1 x %2 dots for paper of %3 x %4 inches")
                            .arg(page.width())
                            .arg(page.height())
                            .arg(paper.width())
                            .arg(paper.height())));
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Inch);
    const double scale = tall ? printable.height() * dpi / picture.height()
                              : printable.width() * dpi / picture.width();
    const QPointF origin = printable.topLeft() * dpi;
    const QSizeF printed = QSizeF(picture.size()) * scale;
    QVERIFY(tall ? printed.width() < printable.width() * dpi
                 : printed.height() < printable.height() * dpi);

    int checked = 0;
    const int reach = int(std::ceil(2 / scale));
    for (int y = 3; y < picture.height(); y += 17) {
        for (int x = 3; x < picture.width(); x += 17) {
            if (!evenAround(picture, {x, y}, reach))
                continue;
            const QPoint onPage = (origin + QPointF(x + 0.5, y + 0.5) * scale).toPoint();
            const QRgb seen = page.pixel(onPage);
            QVERIFY2(near(seen, picture.pixel(x, y)),
                     qPrintable(QStringLiteral("picture (%1, %2) at page (%3, %4): %5, not %6")
                                    .arg(x)
                                    .arg(y)
                                    .arg(onPage.x())
                                    .arg(onPage.y())
                                    .arg(seen, 6, 16)
                                    .arg(picture.pixel(x, y), 6, 16)));
            ++checked;
        }
    }
    QVERIFY2(checked > 300, "too few even points to judge the page by");
    // Beyond the picture's right and bottom edges the page is white.
    const QPointF end = origin + QPointF(printed.width(), printed.height());
    for (const QPointF p :
         {QPointF(end.x() + 4, origin.y() + 4), QPointF(origin.x() + 4, end.y() + 4),
          QPointF(end.x() + 4, end.y() + 4)}) {
        if (page.rect().contains(p.toPoint()))
            QCOMPARE(page.pixel(p.toPoint()), qRgb(255, 255, 255));
    }
    if (!tall) // the curve itself, in the middle of its line
        QVERIFY(
            near(page.pixel((origin + QPointF(360.5, 391.5) * scale).toPoint()), qRgb(255, 0, 0)));
}

void tst_Print::aCancelledPrintPrintsNothing()
{
    bool cancelled = false;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            dialog->findChild<QLineEdit *>(QStringLiteral("filename"))
                ->setText(dir_->filePath(QStringLiteral("ingen.pdf")));
            dialog->reject();
            cancelled = true;
        }
    });
    BoxWatch boxes;
    form_->Print1->trigger();
    QVERIFY(cancelled);
    QCOMPARE(boxes.boxes(), 0);
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("ingen.pdf"))));
}

void tst_Print::anEmptyPictureIsNotPrinted()
{
    form_->New1->trigger();
    auto told = ModalAnswer::pressInMessageBox(QMessageBox::Ok);
    form_->Print1->trigger();
    QVERIFY(told->done());
    QCOMPARE(told->text(), QStringLiteral("Det finns ingen bild att skriva ut."));
    QVERIFY(form_->PrintDialog1 == nullptr);
}

void tst_Print::aPrinterThatTakesNoPrintSaysSo()
{
    QPrinter printer;
    const QString pdf = dir_->filePath(QStringLiteral("saknad mapp/utskrift.pdf"));
    printer.setOutputFileName(pdf);
    try {
        printPicture(printer, drawChartBackground());
        QFAIL("printing into a missing folder did not fail");
    } catch (const PrintError &error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Det gick inte att skriva ut till \"%1\"").arg(pdf));
    }
}

QTEST_MAIN(tst_Print)
#include "tst_print.moc"
