#include "FileDialog.h"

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
