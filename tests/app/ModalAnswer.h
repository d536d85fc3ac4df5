#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

class QFileDialog;

// Answers the next modal dialog or message box as a user would, from a timer
// that runs inside the dialog's own event loop. Create the answer before the
// action that opens the dialog; done() tells whether it was answered. An
// answer whose window does not come within five seconds fails the test with
// the cause, and closes whatever modal window stands in the way.
class ModalAnswer {
public:
    // Puts fileName into the file dialog's name box and confirms it.
    static std::shared_ptr<ModalAnswer> chooseFile(const QString &fileName);
    // Types fileName into the name box key by key and presses Enter at once.
    static std::shared_ptr<ModalAnswer> typeFileName(const QString &fileName);
    // Cancels the file dialog.
    static std::shared_ptr<ModalAnswer> cancelFileDialog();
    // Reads the message box's text and presses the button.
    static std::shared_ptr<ModalAnswer> pressInMessageBox(QMessageBox::StandardButton button);

    bool done() const { return done_; }
    QString text() const { return text_; }
    QString title() const { return title_; }
    // The name the file dialog offered before it was answered.
    QString offeredName() const { return offered_; }
    // The file dialog itself, while it is open (for checks on its settings).
    std::function<void(QFileDialog *)> inspect;
    // The message box, just before its button is pressed.
    std::function<void(QMessageBox *)> seeBox;

private:
    // expected names the window awaited, for the failure when it never comes.
    void poll(const char *expected, const std::function<bool(QWidget *)> &answer);

    bool done_ = false;
    QString text_;
    QString title_;
    QString offered_;
};
