#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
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
// once a writer has opened and closed it. Should no writer ever come (a
// program that replaced the pipe instead of writing into it), finish()
// gives up after a while, so that a failing test ends rather than hangs.
class PipeReader {
public:
    explicit PipeReader(const QString &path) : path_(QFile::encodeName(path))
    {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
    }
    ~PipeReader() { finish(); }
    PipeReader(const PipeReader &) = delete;
    PipeReader &operator=(const PipeReader &) = delete;

    bool made() const { return made_; }
    // Starts reading: the pipe is opened at once, so a writer need not wait.
    void start()
    {
        read_.clear();
        ended_ = false;
        stop_ = false;
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        thread_ = std::thread([this, fd] {
            char buffer[65536];
            while (fd >= 0 && !stop_) {
                pollfd wait{fd, POLLIN, 0};
                if (::poll(&wait, 1, 100) <= 0)
                    continue;
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0)
                    read_.append(buffer, n);
                else if (n == 0 && (wait.revents & POLLHUP))
                    break; // a writer came and has closed its end
            }
            ::close(fd);
            const std::lock_guard lock(mutex_);
            ended_ = true;
            endedChanged_.notify_all();
        });
    }
    // What the writer wrote, once it has closed the pipe, or what came
    // within half a minute.
    QByteArray finish()
    {
        if (!thread_.joinable())
            return read_;
        {
            std::unique_lock lock(mutex_);
            endedChanged_.wait_for(lock, std::chrono::seconds(30), [this] { return ended_; });
        }
        stop_ = true;
        thread_.join();
        return read_;
    }

private:
    QByteArray path_;
    bool made_ = false;
    QByteArray read_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable endedChanged_;
    bool ended_ = false;
};
