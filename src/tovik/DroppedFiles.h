#pragma once

#include <QStringList>

class QDropEvent;
class QMimeData;

// The files a drag carries, in its order: every URL must be a file on this
// machine (a folder, a web address or a file that is gone is none), else
// the list is empty and the drag is none of the window's.
QStringList droppedFiles(const QMimeData *data);

// Accepts a drag or drop of files as a copy and ignores any other, so that
// the cursor shows it refused; true when accepted. Never as a move: the file
// manager would then remove the file it dragged.
bool acceptFileDrag(QDropEvent *event);
