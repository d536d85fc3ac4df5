#include "ModalAnswer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

void ModalAnswer::poll(const std::function<bool(QWidget *)> &answer)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [this, timer, tries, answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if ((modal && answer(modal)) || ++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

std::shared_ptr<ModalAnswer> ModalAnswer::chooseFile(const QString &fileName)
{
    auto answer = std::make_shared<ModalAnswer>();
    answer->poll([a = answer.get(), keep = answer, fileName](QWidget *modal) {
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

std::shared_ptr<ModalAnswer> ModalAnswer::cancelFileDialog()
{
    auto answer = std::make_shared<ModalAnswer>();
    answer->poll([a = answer.get(), keep = answer](QWidget *modal) {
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
    answer->poll([a = answer.get(), keep = answer, button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        a->text_ = box->text();
        a->title_ = box->windowTitle();
        box->button(button)->click();
        a->done_ = true;
        return true;
    });
    return answer;
}
