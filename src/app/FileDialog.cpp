#include "FileDialog.h"

FileDialog::FileDialog(QWidget *parent, const QString &title, QFileDialog::AcceptMode mode)
    : QObject(parent), parent_(parent), title_(title), mode_(mode),
      options_(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite)
{}

QFileDialog &FileDialog::dialog()
{
    if (!dialog_) {
        dialog_ = new QFileDialog(parent_, title_);
        dialog_->setOptions(options_);
        dialog_->setFileMode(fileMode_);
        dialog_->setAcceptMode(mode_);
        dialog_->setDefaultSuffix(suffix_);
        if (!filters_.isEmpty())
            dialog_->setNameFilters(filters_);
    }
    return *dialog_;
}

bool FileDialog::Execute()
{
    QFileDialog &d = dialog();
    if (!InitialDir.isEmpty())
        d.setDirectory(InitialDir);
    if (!FileName.isEmpty())
        d.selectFile(FileName);
    const bool accepted = d.exec() == QDialog::Accepted;
    InitialDir = d.directory().absolutePath();
    const QStringList chosen = d.selectedFiles();
    if (!accepted || chosen.isEmpty())
        return false;
    FileName = chosen.first();
    return true;
}
