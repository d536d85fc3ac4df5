#pragma once

#include <QByteArray>

class QIODevice;

// The bytes of an export, read in pieces so that a file of any size takes
// no more memory than one piece. The first piece, read to recognise the
// export, is handed out again first; a UTF-8 byte-order mark is dropped.
class ByteStream {
public:
    static constexpr qsizetype pieceSize = 64 * 1024;

    explicit ByteStream(QIODevice &device);

    // The first bytes of the export, at most one piece, without the mark.
    const QByteArray &head() const { return head_; }
    // True when the head is the whole export.
    bool headIsWhole() const { return headIsWhole_; }
    // The next piece, or false at the end; throws ImportError when reading fails.
    bool next(QByteArray &piece);

private:
    QByteArray read();

    QIODevice &device_;
    QByteArray head_;
    bool headGiven_ = false;
    bool headIsWhole_ = false;
};
