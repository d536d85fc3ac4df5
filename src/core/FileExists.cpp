#include "FileExists.h"

#include <QFileInfo>

bool fileExists(const QString &fileName)
{
    const QFileInfo info(fileName);
    return !fileName.isEmpty() && info.exists() && !info.isDir();
}
