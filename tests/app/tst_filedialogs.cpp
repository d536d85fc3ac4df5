#include "FileDialog.h"
#include "ModalAnswer.h"
#include "TForm1.h"
#include "WindowDriver.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

using namespace drive;

// The window builds its file dialogs when they are first shown; each still
// remembers its file and its folder from one command to the next, and what
// is set in it before it is first shown.
class tst_FileDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dialogsAreBuiltWhenFirstShownAndKept();
    void aDialogOpensWhereItsLastFileWas();
    void aCancelledDialogKeepsTheFolderItWasIn();
    void fileAndFolderSetBeforeTheFirstShowAreOffered();

private:
    QString writeTable(const QString &folder, const QString &name);

    QTemporaryDir dir_;
    TForm1 *form_ = nullptr;
};

void tst_FileDialogs::init()
{
    QVERIFY(dir_.isValid());
    form_ = openWindow();
}

void tst_FileDialogs::cleanup()
{
    closeWindow(form_);
}

QString tst_FileDialogs::writeTable(const QString &folder, const QString &name)
{
    QDir(dir_.path()).mkpath(folder);
    const QString path = dir_.filePath(folder + QLatin1Char('/') + name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("W1 FRed\n07.00   5,0\n09.00   5,0\n");
    return path;
}

void tst_FileDialogs::dialogsAreBuiltWhenFirstShownAndKept()
{
    QCOMPARE(form_->findChildren<QFileDialog *>().size(), 0);
    QFileDialog *first = nullptr;
    auto cancel = ModalAnswer::cancelFileDialog();
    cancel->inspect = [&](QFileDialog *dialog) { first = dialog; };
    form_->GetTab1->trigger();
    QVERIFY(cancel->done());
    QCOMPARE(form_->findChildren<QFileDialog *>().size(), 1);

    QFileDialog *again = nullptr;
    auto cancelAgain = ModalAnswer::cancelFileDialog();
    cancelAgain->inspect = [&](QFileDialog *dialog) { again = dialog; };
    form_->GetTab1->trigger();
    QVERIFY(cancelAgain->done());
    QCOMPARE(again, first);
    QCOMPARE(form_->findChildren<QFileDialog *>().size(), 1);
}

void tst_FileDialogs::aDialogOpensWhereItsLastFileWas()
{
    const QString table = writeTable("mottagning", "dag.tab");
    auto choose = ModalAnswer::chooseFile(table);
    form_->GetTab1->trigger();
    QVERIFY(choose->done());
    QCOMPARE(form_->OpenDialog1->FileName, table);

    QString folder;
    auto look = ModalAnswer::cancelFileDialog();
    look->inspect = [&](QFileDialog *dialog) { folder = dialog->directory().absolutePath(); };
    form_->GetTab1->trigger();
    QVERIFY(look->done());
    QCOMPARE(folder, QFileInfo(table).absolutePath());
}

void tst_FileDialogs::aCancelledDialogKeepsTheFolderItWasIn()
{
    const QString elsewhere = QFileInfo(writeTable("annan", "x.tab")).absolutePath();
    auto wander = ModalAnswer::cancelFileDialog();
    wander->inspect = [&](QFileDialog *dialog) { dialog->setDirectory(elsewhere); };
    form_->GetBild1->trigger();
    QVERIFY(wander->done());
    QCOMPARE(form_->OpenPictureDialog1->InitialDir, elsewhere);

    QString folder;
    auto look = ModalAnswer::cancelFileDialog();
    look->inspect = [&](QFileDialog *dialog) { folder = dialog->directory().absolutePath(); };
    form_->GetBild1->trigger();
    QVERIFY(look->done());
    QCOMPARE(folder, elsewhere);
}

// What another command may set for a dialog before it was ever shown, such
// as a table named when the program starts, is what the dialog offers.
void tst_FileDialogs::fileAndFolderSetBeforeTheFirstShowAreOffered()
{
    const QString table = writeTable("start", "forsta.tab");
    form_->OpenDialog1->FileName = table;
    const QString folder = QFileInfo(writeTable("bilder", "y.tab")).absolutePath();
    form_->SavePictureDialog1->InitialDir = folder;

    auto lookAtTable = ModalAnswer::chooseFile(table);
    QString tableFolder;
    lookAtTable->inspect = [&](QFileDialog *dialog) {
        tableFolder = dialog->directory().absolutePath();
    };
    form_->GetTab1->trigger();
    QVERIFY(lookAtTable->done());
    QCOMPARE(lookAtTable->offeredName(), QStringLiteral("forsta.tab"));
    QCOMPARE(tableFolder, QFileInfo(table).absolutePath());

    QString saveFolder;
    auto lookAtSave = ModalAnswer::cancelFileDialog();
    lookAtSave->inspect = [&](QFileDialog *dialog) {
        saveFolder = dialog->directory().absolutePath();
    };
    form_->SaveBild1->trigger();
    QVERIFY(lookAtSave->done());
    QCOMPARE(saveFolder, folder);
}

QTEST_MAIN(tst_FileDialogs)
#include "tst_filedialogs.moc"
