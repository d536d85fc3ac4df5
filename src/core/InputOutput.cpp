#include "InputOutput.h"

#include "Errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

std::string ioMessage(int error)
{
    switch (error) {
    case ENOENT:
        return "File not found";
    case ENOTDIR:
        return "Path not found";
    case EACCES:
    case EPERM:
        return "Access denied";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EIO:
        return "Disk read error";
    default:
        return std::strerror(error);
    }
}

std::string readFailureMessage(int error)
{
    return ioMessage(error == EISDIR ? EACCES : EIO);
}

int openForReading(const QString &fileName)
{
    const QByteArray path = fileName.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw InOutError(ioMessage(errno));
    return fd;
}
