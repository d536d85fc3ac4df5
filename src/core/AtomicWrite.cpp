#include "AtomicWrite.h"

#include "Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// QSaveFile brings the file to the disk before it renames it.
void writeSynced(const QString &fileName, const QByteArray &bytes)
{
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

// The permission bits a new file gets: read from the kernel rather than set
// and reset with umask(), which would race with other threads making files.
mode_t newFileMode()
{
    static const mode_t mode = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        mode_t mask = 022;
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("Umask:"))
                    mask = mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
            }
        }
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// The same temporary and rename as QSaveFile, without its wait for the disk.
// Returns false, having touched nothing, where no temporary can be made
// beside the file or the file is a link; QSaveFile then takes it.
bool writeUnsynced(const QString &fileName, const QByteArray &bytes)
{
    const QFileInfo info(fileName);
    if (info.isSymLink())
        return false;
    const QByteArray target = QFile::encodeName(fileName);
    QByteArray temporary =
        QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName()) + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat existing {};
    const mode_t mode =
        ::stat(target.constData(), &existing) == 0 ? existing.st_mode & 07777 : newFileMode();
    const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes);
    const int writeErrno = errno;
    if (::close(fd) != 0 || !written) {
        const int reason = written ? errno : writeErrno;
        ::unlink(temporary.constData());
        cannotWrite(fileName, qt_error_string(reason));
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int reason = errno;
        ::unlink(temporary.constData());
        cannotWrite(fileName, qt_error_string(reason));
    }
    return true;
}

} // namespace

void writeFileAtomically(const QString &fileName, const QByteArray &bytes, Durability durability)
{
    if (QFileInfo(fileName).isDir())
        cannotCreate(fileName);
    if (durability == Durability::Unsynced && writeUnsynced(fileName, bytes))
        return;
    writeSynced(fileName, bytes);
}
