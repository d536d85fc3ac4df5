// Thousands of seeded random actions on the real window: menu commands with
// their dialogs answered or cancelled, presses, drags and releases of every
// button inside and outside the chart, typing and double clicks in the boxes.
// Nothing may crash or hang. TOVIK_MONKEY_SEED and TOVIK_MONKEY_ACTIONS
// replay a run; the seed is printed first.
#include "ChartPicture.h"
#include "TestFiles.h"
#include "WindowDriver.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <random>

namespace {

// Answers every modal window while it lives: a file dialog with the file the
// next action chose (or Cancel when it chose none), a message box with OK.
class Answerer {
public:
    // A modal window run with exec holds up the action that opened it until it is closed. The
    // timer still fires in that window's event loop, so the answer can come from there.
    Answerer()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    // The file the next dialog is answered with; empty to cancel it.
    void expect(const QString &file)
    {
        nextFile_ = file;
        // Dialogs are told apart by address alone, and a new one may get the address of an old
        // one, so the memory is cleared for each action.
        answered_ = nullptr;
    }
    // Counts the message boxes for the final report and also decides the turns of Ja and Nej.
    int boxes = 0;

private:
    void answer()
    {
        // Null when nothing is open; both casts then give null and the tick does nothing.
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // Raised before the turn is taken, so odd boxes get Ja and even ones Nej. Boxes with
            // OK count too: a question, an OK box and another question give Ja, OK, Ja.
            ++boxes;
            // The question before hand-made marks are lost has no OK: it
            // gets Ja and Nej by turns.
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->button(boxes % 2 ? QMessageBox::Yes : QMessageBox::No)->click();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            // A folder's name opens the folder instead of closing the dialog;
            // a user who meets the dialog again then gives up.
            if (nextFile_.isEmpty() || dialog == answered_) {
                answered_ = nullptr;
                dialog->reject();
                return;
            }
            // Noted before the accept, which may leave the dialog open; the next tick then
            // recognises it and rejects it.
            answered_ = dialog;
            // These are the object names inside Qt's own file dialog. The selection is cleared
            // first, so that the typed name alone decides.
            if (auto *view = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")))
                view->clearSelection();
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(nextFile_);
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    }
    QTimer timer_;
    QString nextFile_;
    QFileDialog *answered_ = nullptr;
};

quint32 seedFromEnvironment()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("TOVIK_MONKEY_SEED").toUInt(&ok);
    // Unset or unreadable text gives the fixed seed, so a plain run makes the same draws each
    // time.
    return ok ? seed : 20261215u;
}

int actionsFromEnvironment()
{
    bool ok = false;
    const int actions = qEnvironmentVariable("TOVIK_MONKEY_ACTIONS").toInt(&ok);
    // Zero or a negative number is taken as given, and the loop in randomUser then runs no action.
    return ok ? actions : 20000;
}

} // namespace

class tst_Monkey : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void randomUser();

private:
    void prepareFiles();
    // Gives 0 to n - 1; n must be above zero, as it is the divisor.
    int below(int n) { return int(random_() % quint32(n)); }
    QPoint anywhere();
    QString someFile();
    QString someText();
    void act();
    void menuCommand();
    void mouseAction();
    void boxAction();
    void checkInvariants(int step);

    QTemporaryDir dir_;
    QStringList files_;
    // The single source of chance. An added or removed draw shifts all the later ones, so an old
    // seed then gives another run.
    std::mt19937 random_;
    TForm1 *form_ = nullptr;
    // Points to a local of randomUser and is valid only while that runs.
    Answerer *answerer_ = nullptr;
};

void tst_Monkey::initTestCase()
{
    prepareFiles();
}

void tst_Monkey::prepareFiles()
{
    const QString d = dir_.path() + QLatin1Char('/');
    writeFile(d + "dag.tab", "Namn: Apa\nW3 FRed\n07.00   5,0\n12.00   9,5\n18.00   4,1\n");
    writeFile(d + "bred.tab", "W2000000000 FBlue\n07.00   5,0\n08.00   6,0\n");
    writeFile(d + "fel.tab", "07.00   5,0\n7.30    5,3\n");
    writeFile(d + "tom.tab", "");
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. It takes in the literal's 15 bytes and its closing zero.
    writeFile(d + "brus.tab", QByteArray("\x00\x1a\r\n\xff W9 F\n01.0", 16));
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::green);
    small.save(d + "liten.png");
    small.save(d + "liten.bmp");
    writeFile(d + "trasig.jpg", "\xFF\xD8\xFF\xE0 not really a jpeg");
    writeFile(d + "bild.gif", "GIF89a");
    // A folder named like a picture, for the case where accepting opens it and the dialog stays.
    QDir(dir_.path()).mkdir("mapp.png");
    writeFile(d + "2024-03-01.tab", "W3 FBlue\n07.00   5,0\n08.00   6,0\n");
    writeFile(d + "2024-03-03.tab", "Datum: 2024-03-03\n07.00   8,0\n7.30    5,3\n");
    // Also holds names that are not created here, such as saknas.tab and the ut ones. Saving draws
    // from the same list, so the files can change during a run.
    files_ = QStringList{
        "dag.tab",        "bred.tab",   "fel.tab",  "tom.tab",  "brus.tab",   "liten.png",
        "liten.bmp",      "trasig.jpg", "bild.gif", "mapp.png", "saknas.tab", "2024-03-01.tab",
        "2024-03-03.tab", "ut.png",     "ut.bmp",   "ut.ico",   "ut"};
}

// x runs from -80 to 1119 and y from -80 to 869.
QPoint tst_Monkey::anywhere()
{
    // Mostly on the chart, sometimes beyond its edges or outside the control.
    return {below(1200) - 80, below(950) - 80};
}

QString tst_Monkey::someFile()
{
    if (below(8) == 0)
        return {}; // cancel
    return dir_.filePath(files_[below(int(files_.size()))]);
}

QString tst_Monkey::someText()
{
    static const QStringList words{"Blue",   "Red",  "255",         "-2",       "2000000000", "$FF",
                                   "Window", "blue", "0x80000012",  "Bakgrund", "6",          "",
                                   "åäö",    "%101", "-2147483648", "W3 FRed",  "12,5"};
    // One text in five is a file's path, which gives the picture name box something it can find.
    if (below(5) == 0)
        return someFile();
    return words[below(int(words.size()))];
}

void tst_Monkey::menuCommand()
{
    QAction *const commands[] = {form_->New1,      form_->GetTab1, form_->GetBild1,
                                 form_->SaveBild1, form_->Bruks1,  form_->Text1,
                                 form_->Pen1,      form_->Inbild,  form_->NewChart1,
                                 form_->PrevDay1,  form_->NextDay1};
    QAction *command = commands[below(int(std::size(commands)))];
    // Set before the trigger, because a dialog opens and is answered inside it. A file is drawn
    // for each command, whether or not it asks for one.
    answerer_->expect(someFile());
    command->trigger();
}

void tst_Monkey::mouseAction()
{
    static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    const Qt::MouseButton button = buttons[below(3)];
    ImageControl *image = form_->Image1;
    // The first three cases send a lone press, release or move, so a drag may stay open across
    // several actions and a release may come without a press.
    switch (below(5)) {
    case 0:
        QTest::mousePress(image, button, {}, anywhere());
        break;
    case 1:
        QTest::mouseRelease(image, button, {}, anywhere());
        break;
    case 2:
        QTest::mouseMove(image, anywhere());
        break;
    case 3: {
        const QPoint from = anywhere();
        QTest::mousePress(image, button, {}, from);
        // Up to five moves, each within 30 pixels of the start and not of the move before. The
        // release then falls at an unrelated point.
        for (int i = below(6); i > 0; --i)
            QTest::mouseMove(image, from + QPoint(below(60) - 30, below(60) - 30));
        QTest::mouseRelease(image, button, {}, anywhere());
        break;
    }
    default:
        drive::doubleClick(image, anywhere());
        break;
    }
}

void tst_Monkey::boxAction()
{
    QWidget *const controls[] = {form_->EditText,  form_->EditPenColor, form_->EditPenWidth,
                                 form_->EditBild2, form_->MemoBruks,    form_->ButtonBild2};
    QWidget *control = controls[below(6)];
    // A hidden control is left alone, as a user could not reach it; the action still counts as a
    // step.
    if (control->isHidden())
        return;
    if (control == form_->ButtonBild2) {
        answerer_->expect(someFile());
        QTest::mouseClick(control, Qt::LeftButton);
    } else if (below(4) == 0) {
        // The text panel receives its mouse events on the viewport, so the double click has to go
        // there.
        drive::doubleClick(control == form_->MemoBruks ? form_->MemoBruks->viewport() : control);
    } else if (auto *box = qobject_cast<QLineEdit *>(control)) {
        drive::retype(box, someText());
    } else {
        drive::type(form_->MemoBruks, someText());
    }
}

void tst_Monkey::act()
{
    // Of 100 draws, 4 are menu commands, 71 mouse actions and 25 box actions.
    const int kind = below(100);
    if (kind < 4)
        menuCommand();
    else if (kind < 75)
        mouseAction();
    else
        boxAction();
}

void tst_Monkey::checkInvariants(int step)
{
    // Counts one box for each tool; the two comparisons further down tie the other control of the
    // pen and picture tools to it.
    const int groups = !form_->EditText->isHidden() + !form_->EditPenColor->isHidden() +
                       !form_->EditBild2->isHidden();
    QVERIFY2(groups <= 1, qPrintable(QStringLiteral("step %1: two tools at once").arg(step)));
    QCOMPARE(form_->EditPenColor->isHidden(), form_->EditPenWidth->isHidden());
    QCOMPARE(form_->EditBild2->isHidden(), form_->ButtonBild2->isHidden());
    QVERIFY(!form_->btovik.INFIL.isOpen());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void tst_Monkey::randomUser()
{
    const quint32 seed = seedFromEnvironment();
    const int actions = actionsFromEnvironment();
    // Printed before the window opens, so that a crash or hang leaves the seed in the output.
    qInfo("monkey: seed %u, %d actions (TOVIK_MONKEY_SEED, TOVIK_MONKEY_ACTIONS)", seed, actions);
    random_.seed(seed);
    form_ = drive::openWindow();
    Answerer answerer;
    answerer_ = &answerer;
    for (int step = 0; step < actions; ++step) {
        act();
        // Delivers what the action has queued before the state is checked.
        QCoreApplication::processEvents();
        checkInvariants(step);
        // A failed check returns from checkInvariants only, so the loop has to ask for the failure
        // itself.
        if (QTest::currentTestFailed())
            break;
    }
    qInfo("monkey: %d error boxes answered", answerer.boxes);
    QVERIFY(form_->isVisible());
    // The answerer is still alive here and can answer a box that closing may bring up.
    drive::closeWindow(form_);
}

QTEST_MAIN(tst_Monkey)
#include "tst_monkey.moc"
