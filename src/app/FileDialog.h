#pragma once

#include <QFileDialog>

// A file dialog that remembers the file last chosen in it and offers it again.
class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    FileDialog(QWidget *parent, const QString &title, QFileDialog::AcceptMode mode);

    QString FileName;

    // Shows the dialog; true when the user confirmed a file, which is then in FileName.
    bool Execute();

    void done(int result) override;
};
