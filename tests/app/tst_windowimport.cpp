#include "DialogsInTurn.h"
#include "FileDialog.h"
#include "TForm1.h"
#include "WindowDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr QRgb black = 0xFF000000;

// The second day's curve: 14.00 to 14.15 at 8,0 runs along row 408 from
// column 360 to 370. The first day's would run from (160, 507) to (170, 496).
const QPoint secondDayCurve(365, 408);
const QPoint firstDayCurve(160, 507);

const QByteArray twoDays = "Tid;Glukos (mmol/L)\n"
                           "2024-03-01T09:00;5,1\n2024-03-01T09:15;5,4\n"
                           "2024-03-02T14:00;8,0\n2024-03-02T14:15;8,0\n";

QString fixture(const QString &name)
{
    return QDir(QStringLiteral(TOVIK_IMPORT_DATA)).filePath(name);
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

class tst_WindowImport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuItemComesAfterSparaBild();
    void dialogAsksForAnExport();
    void importWritesTheTablesAndPlotsTheLatestDay();
    void replacingIsAskedFirst_data();
    void replacingIsAskedFirst();
    void badExportShowsTheErrorBoxAndWritesNothing();
    void undecidedDatesAreAsked();
    void cancelledFolderWritesNothing();

private:
    TForm1 *form_ = nullptr;
    std::unique_ptr<QTemporaryDir> dir_;
    QString export_;
};

void tst_WindowImport::init()
{
    form_ = drive::openWindow();
    dir_ = std::make_unique<QTemporaryDir>();
    export_ = dir_->filePath(QStringLiteral("export.csv"));
    write(export_, twoDays);
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("tabeller")));
}

void tst_WindowImport::cleanup()
{
    drive::closeWindow(form_);
}

void tst_WindowImport::menuItemComesAfterSparaBild()
{
    QStringList items;
    for (const QAction *a : form_->Arkiv1->actions())
        items << a->text();
    QCOMPARE(items.mid(0, 5), QStringList({"Ingen bakgrund", "Hämta Tabell", "Hämta bild",
                                           "Spara bild", "Importera mätdata…"}));
}

void tst_WindowImport::dialogAsksForAnExport()
{
    DialogsInTurn user;
    QString title;
    QStringList filters;
    user.cancelFile([&](QFileDialog *d) {
        title = d->windowTitle();
        filters = d->nameFilters();
    });
    const QImage before = form_->picture.image();
    form_->Import1->trigger();
    QVERIFY(user.allAnswered());
    QCOMPARE(title, QStringLiteral("Importera mätdata"));
    QCOMPARE(filters, QStringList({"Exportfiler (*.csv *.tsv *.txt *.json)", "Alla filer (*)"}));
    QCOMPARE(form_->picture.image(), before);
}

void tst_WindowImport::importWritesTheTablesAndPlotsTheLatestDay()
{
    const QString folder = dir_->filePath(QStringLiteral("tabeller"));
    QCOMPARE(drive::pixel(form_, secondDayCurve) == black, false);
    DialogsInTurn user;
    QString offeredFolder;
    user.chooseFile(export_);
    user.chooseFile(folder, [&](QFileDialog *d) { offeredFolder = d->directory().absolutePath(); });
    form_->Import1->trigger();
    QVERIFY(user.allAnswered());
    // The folder dialog starts beside the export.
    QCOMPARE(offeredFolder, QDir(dir_->path()).absolutePath());
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             QStringList({"2024-03-01.tab", "2024-03-02.tab"}));
    QCOMPARE(contents(folder + "/2024-03-02.tab"),
             QByteArray("Namn: \nDatum: 2024-03-02\n14.00   8,0\n14.15   8,0\n"));
    QCOMPARE(drive::pixel(form_, secondDayCurve), black);
    QVERIFY(drive::pixel(form_, firstDayCurve) != black);

    // "Hämta Tabell" now opens in that folder, offering the day just drawn.
    DialogsInTurn next;
    QString tableFolder;
    QString offered;
    next.cancelFile([&](QFileDialog *d) {
        tableFolder = d->directory().absolutePath();
        offered = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
    });
    form_->GetTab1->trigger();
    QVERIFY(next.allAnswered());
    QCOMPARE(tableFolder, QDir(folder).absolutePath());
    QCOMPARE(offered, QStringLiteral("2024-03-02.tab"));
}

void tst_WindowImport::replacingIsAskedFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("link"); // the table's name a link to a file outside the folder
    QTest::newRow("Avbryt keeps the table and the picture") << "Avbryt" << false << false;
    QTest::newRow("Ersätt replaces it and plots the day") << "Ersätt" << true << false;
    QTest::newRow("a link: Avbryt keeps the link") << "Avbryt" << false << true;
    QTest::newRow("a link: Ersätt replaces the link itself, never the file it leads to")
        << "Ersätt" << true << true;
}

void tst_WindowImport::replacingIsAskedFirst()
{
    QFETCH(QString, button);
    QFETCH(bool, replaced);
    QFETCH(bool, link);
    const QString folder = dir_->filePath(QStringLiteral("tabeller"));
    const QString table = folder + "/2024-03-02.tab";
    const QString outside = dir_->filePath("outside.tab");
    write(link ? outside : table, "mine\n");
    if (link)
        QVERIFY(QFile::link("../outside.tab", table));
    DialogsInTurn user;
    user.chooseFile(export_);
    user.chooseFile(folder);
    user.press(button);
    form_->Import1->trigger();
    QVERIFY(user.allAnswered());
    QCOMPARE(user.buttonTexts.mid(0, 2), QStringList({"Ersätt", "Avbryt"}));
    QVERIFY2(user.boxTexts.value(0).endsWith("\n\n2024-03-02.tab"),
             qPrintable(user.boxTexts.value(0)));
    QCOMPARE(contents(table) == "mine\n", !replaced);
    QCOMPARE(QFileInfo(table).isSymLink(), link && !replaced);
    if (link)
        QCOMPARE(contents(outside), QByteArray("mine\n"));
    QCOMPARE(QFile::exists(folder + "/2024-03-01.tab"), replaced);
    QCOMPARE(drive::pixel(form_, secondDayCurve) == black, replaced);
}

void tst_WindowImport::badExportShowsTheErrorBoxAndWritesNothing()
{
    DialogsInTurn user;
    user.chooseFile(fixture(QStringLiteral("not-a-number.csv")));
    user.press(QStringLiteral("OK"));
    const QImage before = form_->picture.image();
    form_->Import1->trigger();
    QVERIFY(user.allAnswered());
    QCOMPARE(user.boxTexts.value(0).section('\n', 0, 0),
             fixture(QStringLiteral("not-a-number.csv")) +
                 ":3: \"five\" is not a reading: a number was expected.");
    QVERIFY(QDir(dir_->filePath(QStringLiteral("tabeller"))).isEmpty());
    QCOMPARE(form_->picture.image(), before);
}

void tst_WindowImport::undecidedDatesAreAsked()
{
    const QString folder = dir_->filePath(QStringLiteral("tabeller"));
    DialogsInTurn user;
    user.chooseFile(fixture(QStringLiteral("libreview-undecided.csv")));
    user.press(QStringLiteral("Dag-månad-år"));
    user.chooseFile(folder);
    form_->Import1->trigger();
    QVERIFY(user.allAnswered());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"2024-04-03.tab"}));
    QVERIFY(contents(folder + "/2024-04-03.tab").startsWith("Namn: Cecilia Exempel\n"));
}

void tst_WindowImport::cancelledFolderWritesNothing()
{
    DialogsInTurn user;
    user.chooseFile(export_);
    user.cancelFile();
    form_->Import1->trigger();
    QVERIFY(user.allAnswered());
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList({"export.csv"}));
    QVERIFY(QDir(dir_->filePath(QStringLiteral("tabeller"))).isEmpty());
}

QTEST_MAIN(tst_WindowImport)
#include "tst_windowimport.moc"
