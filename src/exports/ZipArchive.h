#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

struct zip;

// A ZIP archive, read through Debian's libzip: the exports a service hands
// out zipped (Glooko's), or that someone zipped to mail them. Nothing is
// unpacked to the disk; each member is inflated as it is read, and never
// beyond the bound.
class ZipArchive {
public:
    // What one member may inflate to: far more than any export, far less than memory.
    static constexpr qint64 largestMember = qint64(512) * 1024 * 1024;

    // True when the bytes start as a ZIP archive does (a local file's header,
    // or the end of an empty archive).
    static bool startsArchive(QByteArrayView head);

    // What an archive that cannot be read from its file (one piped in) may
    // be, to be held in memory.
    static constexpr qint64 largestInMemory = qint64(256) * 1024 * 1024;

    // Throws ImportError when the file is no archive that can be read. The
    // file descriptor stays the caller's; the archive reads a copy of it.
    explicit ZipArchive(int fileDescriptor);
    // The same from the archive's bytes in memory (standard input).
    explicit ZipArchive(const QByteArray &bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    qsizetype size() const;
    // The member's name as the archive holds it, control characters shown as "?".
    QString name(qsizetype index) const;
    bool isFolder(qsizetype index) const;

    // A device that reads the member inflated. Throws ImportError for a member
    // that is encrypted or says it is larger than bound; reading stops with an
    // error past the bound, whatever the member said.
    std::unique_ptr<QIODevice> open(qsizetype index, qint64 bound = largestMember) const;

private:
    void take(struct zip *archive, int error);

    QByteArray bytes_; // the archive, when it came from memory
    struct zip *archive_ = nullptr;
};
