#include "ErrorReport.h"

#include <QMessageBox>
#include <QPushButton>
#include <unistd.h>

QString errorBoxText(const QString &message)
{
    QString text = message;
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\n"
                                 "Press Cancel to kill the program.");
}

void reportError(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("tovik"), errorBoxText(message),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    // A message can look like markup (a file named "<b>x</b>.png"); it is
    // shown as the text it is.
    box.setTextFormat(Qt::PlainText);
    // The box is the platform's, in English like its text, whatever language
    // the catalogues give the standard buttons.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok)
        ::_exit(0); // the user chose to end the program here and now
}
