#pragma once

#include <QString>

class QWidget;

// The text of the error box: the message with a full stop added unless it
// has one, an empty line, then what OK and Cancel do.
QString errorBoxText(const QString &message);

// Shows the error box. OK returns; Cancel, or closing the box, ends the
// process at once with exit code 0.
void reportError(QWidget *parent, const QString &message);
