#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

// Names that stand for no regular file: the devices a write may meet and a
// named pipe with someone reading it.

// The memory devices, as /dev has them: null takes every byte, full takes
// none ("No space left on device").
enum class Device { Null = 3, Full = 7 };

// Makes such a device at path, a private copy of /dev's, so that no test
// writes near the real one; false where only root may make devices.
inline bool makeDevice(const QString &path, Device device)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666,
                   makedev(1, static_cast<unsigned>(device))) == 0;
}

// Makes a named pipe at path and reads it to its end on a thread of its own,
// once a writer opens it.
class PipeReader {
public:
    explicit PipeReader(const QString &path) : path_(QFile::encodeName(path))
    {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
    }
    ~PipeReader()
    {
        if (thread_.joinable())
            thread_.join();
    }
    PipeReader(const PipeReader &) = delete;
    PipeReader &operator=(const PipeReader &) = delete;

    bool made() const { return made_; }
    // Starts reading: the thread waits in open() until a writer comes.
    void start()
    {
        read_.clear();
        thread_ = std::thread([this] {
            const int fd = ::open(path_.constData(), O_RDONLY);
            char buffer[65536];
            for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                read_.append(buffer, n);
            ::close(fd);
        });
    }
    // What the writer wrote, once it has closed the pipe.
    QByteArray finish()
    {
        if (thread_.joinable())
            thread_.join();
        return read_;
    }

private:
    QByteArray path_;
    bool made_ = false;
    QByteArray read_;
    std::thread thread_;
};
