#include "AtomicWrite.h"

#include "Errors.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

[[noreturn]] void cannotCreate(const QString &fileName)
{
    throw PictureError(
        QStringLiteral("Unable to create file \"%1\"").arg(fileName).toStdString());
}

} // namespace

void writeFileAtomically(const QString &fileName, const QByteArray &bytes)
{
    if (QFileInfo(fileName).isDir())
        cannotCreate(fileName);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        cannotCreate(fileName);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw PictureError(reason.toStdString());
    }
    if (!file.commit())
        throw PictureError(file.errorString().toStdString());
}
