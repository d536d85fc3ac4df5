#pragma once

#include <QByteArray>
#include <QString>
#include <sys/mount.h>

// A small memory file system on a folder, for as long as it lives: a disk
// that fills up after a few files. Mounting needs root; where it is refused,
// mounted() says so and the folder stays as it was.
class SmallDisk {
public:
    explicit SmallDisk(const QString &path, const char *options = "size=64k")
        : path_(path.toLocal8Bit())
    {
        mounted_ = ::mount("tmpfs", path_.constData(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount(path_.constData());
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return mounted_; }

private:
    QByteArray path_;
    bool mounted_ = false;
};
