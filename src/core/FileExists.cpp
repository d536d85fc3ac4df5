#include "FileExists.h"

#include "Errors.h"

#include <QFileInfo>

bool fileExists(const QString &fileName)
{
    const QFileInfo info(fileName);
    return !fileName.isEmpty() && info.exists() && !info.isDir();
}

void requireFile(const QString &fileName)
{
    if (fileExists(fileName))
        return;
    const QString why = QFileInfo(fileName).isDir() ? QStringLiteral("Is a folder, not a file")
                                                    : QStringLiteral("File not found");
    throw InOutError(QStringLiteral("%1: %2").arg(fileName, why).toStdString());
}

void requireFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        throw InOutError(QStringLiteral("%1: Path not found").arg(folder).toStdString());
}
