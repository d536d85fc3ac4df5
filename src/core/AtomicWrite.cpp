#include "AtomicWrite.h"

#include "Errors.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

[[noreturn]] void cannotCreate(const QString &fileName)
{
    throw WriteError(QStringLiteral("Unable to create file \"%1\"").arg(fileName).toStdString());
}

[[noreturn]] void cannotWrite(const QString &fileName, const QString &reason)
{
    throw WriteError(
        QStringLiteral("Unable to write file \"%1\": %2").arg(fileName, reason).toStdString());
}

} // namespace

void writeFileAtomically(const QString &fileName, const QByteArray &bytes)
{
    if (QFileInfo(fileName).isDir())
        cannotCreate(fileName);
    QSaveFile file(fileName);
    // A folder that takes no new files leaves no room for the temporary; a
    // file there that the user may write is then written in place.
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a full disk shows in the write with the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        cannotCreate(fileName);
    // A write that stops short says why only when it is tried again.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            cannotWrite(fileName, reason);
        }
        done += written;
    }
    if (!file.commit())
        cannotWrite(fileName, file.errorString());
}
