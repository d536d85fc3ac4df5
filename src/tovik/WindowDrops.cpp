// Files dragged onto the window, from a file manager say.
#include "DroppedFiles.h"
#include "TForm1.h"

#include <QDropEvent>
#include <QMimeData>

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    takeDrag(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent *event)
{
    takeDrag(event);
}

void TForm1::dropEvent(QDropEvent *event)
{
    takeDrag(event);
}

// The files are taken only once the drop has ended: the file manager waits
// for it to end, and an error box would hold it up.
bool TForm1::takeDrag(QDropEvent *event)
{
    if (acceptFileDrag(event) && event->type() == QEvent::Drop) {
        const QStringList files = droppedFiles(event->mimeData());
        QMetaObject::invokeMethod(
            this, [this, files] { OpenFiles(files); }, Qt::QueuedConnection);
    }
    return true;
}
