#include "DroppedFiles.h"

#include "FileExists.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

QStringList droppedFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    QStringList files;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile() || !fileExists(url.toLocalFile()))
            return {};
        files << url.toLocalFile();
    }
    return files;
}

bool acceptFileDrag(QDropEvent *event)
{
    const bool copies = event->possibleActions().testFlag(Qt::CopyAction);
    if (!copies || droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}
