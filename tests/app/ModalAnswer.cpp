#include "ModalAnswer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// How many ticks of 10 ms an answer waits for its window.
constexpr int patience = 500;

// The test function (and data row) running now; empty outside a test.
QByteArray runningTest()
{
    const char *function = QTest::currentTestFunction();
    const char *tag = QTest::currentDataTag();
    return QByteArray(function ? function : "") + '(' + (tag ? tag : "") + ')';
}

QString describe(QWidget *modal)
{
    if (!modal)
        return QStringLiteral("no modal window is open");
    QString text = modal->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        text += QStringLiteral(": ") + box->text();
    if (auto *edit = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        text += QStringLiteral(", its name box holding \"%1\"").arg(edit->text());
    return QStringLiteral("the open modal window is a %1 (%2)")
        .arg(QString::fromLatin1(modal->metaObject()->className()), text);
}

// Closes a modal window nobody answered, so that the test goes on to report
// its failure instead of waiting in the window's event loop. The error box
// gets OK: its Cancel would end the test program.
void closeUnanswered(QWidget *modal)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        dialog->reject();
    } else if (modal) {
        modal->close();
    }
}

// The answer waited in vain: a failure of the test that asked for it, with
// its cause. Outside a test (in a child program) it ends the program.
void giveUp(const char *expected, const QByteArray &test)
{
    QWidget *modal = QApplication::activeModalWidget();
    const QByteArray why = QStringLiteral("%1 never came to be answered; %2")
                               .arg(QLatin1String(expected), describe(modal))
                               .toLocal8Bit();
    if (test == "()")
        qFatal("%s", why.constData());
    if (runningTest() != test) {
        // That test has ended, and its own check of done() has failed it.
        qWarning("%s: %s", test.constData(), why.constData());
        return;
    }
    closeUnanswered(modal);
    QTest::qFail(why.constData(), __FILE__, __LINE__);
}

} // namespace

void ModalAnswer::poll(const char *expected, const std::function<bool(QWidget *)> &answer)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    const QByteArray test = runningTest();
    QObject::connect(timer, &QTimer::timeout, [timer, tries, answer, expected, test] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool answered = modal && answer(modal);
        if (!answered && ++*tries <= patience)
            return;
        timer->stop();
        timer->deleteLater();
        if (!answered)
            giveUp(expected, test);
    });
    timer->start();
}

std::shared_ptr<ModalAnswer> ModalAnswer::chooseFile(const QString &fileName)
{
    auto answer = std::make_shared<ModalAnswer>();
    answer->poll("a file dialog", [a = answer.get(), keep = answer, fileName](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        a->title_ = dialog->windowTitle();
        a->offered_ = edit ? edit->text() : QString();
        if (a->inspect)
            a->inspect(dialog);
        // A user types into the focused name box, which drops the selection
        // the dialog came up with; unfocused, that selection would stay and
        // win over the typed name.
        if (auto *view = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")))
            view->clearSelection();
        if (edit)
            edit->setText(fileName);
        QMetaObject::invokeMethod(dialog, "accept");
        a->done_ = true;
        return true;
    });
    return answer;
}

std::shared_ptr<ModalAnswer> ModalAnswer::typeFileName(const QString &fileName)
{
    auto answer = std::make_shared<ModalAnswer>();
    auto typed = std::make_shared<bool>(false);
    answer->poll(
        "a file dialog", [a = answer.get(), keep = answer, fileName, typed](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            auto *edit =
                dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            // Typed once and entered, a dialog that stays open is left to the
            // give-up, which names it.
            if (!edit || *typed)
                return false;
            // The user types into the name box once it has the focus; before
            // that, the dialog's own selection would win over the typed name.
            if (!edit->hasFocus()) {
                dialog->activateWindow();
                edit->setFocus();
                return false;
            }
            a->title_ = dialog->windowTitle();
            a->offered_ = edit->text();
            if (a->inspect)
                a->inspect(dialog);
            // Every key goes through the name box as the user's would, the
            // completer's handling of it included; Enter accepts at once.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, fileName);
            QTest::keyClick(edit, Qt::Key_Return);
            *typed = true;
            a->done_ = !dialog->isVisible();
            return a->done_;
        });
    return answer;
}

std::shared_ptr<ModalAnswer> ModalAnswer::cancelFileDialog()
{
    auto answer = std::make_shared<ModalAnswer>();
    answer->poll("a file dialog", [a = answer.get(), keep = answer](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        a->title_ = dialog->windowTitle();
        if (a->inspect)
            a->inspect(dialog);
        dialog->reject();
        a->done_ = true;
        return true;
    });
    return answer;
}

std::shared_ptr<ModalAnswer> ModalAnswer::pressInMessageBox(QMessageBox::StandardButton button)
{
    auto answer = std::make_shared<ModalAnswer>();
    answer->poll("a message box", [a = answer.get(), keep = answer, button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        a->text_ = box->text();
        a->title_ = box->windowTitle();
        if (a->seeBox)
            a->seeBox(box);
        box->button(button)->click();
        a->done_ = true;
        return true;
    });
    return answer;
}
