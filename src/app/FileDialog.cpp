#include "FileDialog.h"

#include <QCompleter>
#include <QLineEdit>

FileDialog::FileDialog(QWidget *parent, const QString &title, QFileDialog::AcceptMode mode)
    : QFileDialog(parent, title)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::AnyFile); // the commands make their own checks
    setAcceptMode(mode);
    setOption(QFileDialog::DontConfirmOverwrite);
}

bool FileDialog::Execute()
{
    if (!FileName.isEmpty())
        selectFile(FileName);
    if (exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty())
        return false;
    FileName = chosen.first();
    return true;
}

// A name typed faster than the dialog lists its folder leaves the name box's
// completer waiting for the folder; when the list comes, after the dialog
// has closed, the completer would show its names over the window and take
// the next keys. Parted from the box, it waits for nothing; the box takes it
// back when it has the focus again, the next time the dialog opens.
void FileDialog::done(int result)
{
    QFileDialog::done(result);
    if (auto *nameBox = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        if (QCompleter *completer = nameBox->completer())
            completer->setWidget(nullptr);
    }
}
