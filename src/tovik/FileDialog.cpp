#include "FileDialog.h"

#include "NameFilterPatterns.h"

#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <memory>
#include <optional>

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
        if (!filters_.isEmpty()) {
            dialog_->setNameFilters(filters_);
            followFilters(*dialog_);
        }
    }
    return *dialog_;
}

// Qt takes the patterns of a filter as separated by blanks, so the picture
// filters' "*.bmp;*.xpm;…" would be one pattern that no file matches. Each
// time a filter is picked, the dialog's list is filtered again by the
// patterns split at ";" too; and where Qt has just put the filter's
// extension on the name being saved, the name gets its right one.
void FileDialog::followFilters(QFileDialog &d)
{
    auto *files = d.findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model"));
    auto *types = d.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    auto *nameBox = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!files || !types || !nameBox)
        return;
    // The name as it was before the user picked another filter and Qt
    // changed its extension; nothing when the same filter was picked again.
    auto nameBefore = std::make_shared<std::optional<QString>>();
    connect(types, &QComboBox::currentIndexChanged, nameBox,
            [nameBox, nameBefore] { *nameBefore = nameBox->text(); });
    connect(&d, &QFileDialog::filterSelected, files,
            [files, nameBox, nameBefore, &d](const QString &filter) {
                const QStringList patterns = nameFilterPatterns(filter);
                files->setNameFilters(patterns);
                if (d.acceptMode() == QFileDialog::AcceptSave && nameBefore->has_value())
                    nameBox->setText(nameForFilter(**nameBefore, patterns));
                nameBefore->reset();
            });
    files->setNameFilters(nameFilterPatterns(d.selectedNameFilter()));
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
