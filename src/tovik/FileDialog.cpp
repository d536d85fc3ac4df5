#include "FileDialog.h"

#include <QCompleter>
#include <QFileInfo>
#include <QLineEdit>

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
    partCompleter(d);
    InitialDir = d.directory().absolutePath();
    const QStringList chosen = d.selectedFiles();
    if (!accepted || chosen.isEmpty())
        return false;
    FileName = chosen.first();
    FileNames = chosen;
    return true;
}

void FileDialog::remember(const QString &fileName)
{
    const QFileInfo file(fileName);
    FileName = file.absoluteFilePath();
    InitialDir = file.absolutePath();
}

// A name typed faster than the dialog lists its folder leaves the name box's
// completer waiting for the folder; when the list comes, after the dialog
// has closed, the completer would show its names over the window and take
// the next keys. Parted from the box, it waits for nothing; the box takes it
// back when it has the focus again, the next time the dialog opens.
void FileDialog::partCompleter(QFileDialog &d)
{
    if (auto *nameBox = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        if (QCompleter *completer = nameBox->completer())
            completer->setWidget(nullptr);
    }
}
