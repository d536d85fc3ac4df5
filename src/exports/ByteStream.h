#pragma once

#include "TextDecoding.h"

#include <QByteArray>

class QIODevice;

// The text of an export as UTF-8, read in pieces so that a file of any size
// takes no more memory than one piece. The first piece, read to recognise
// the export, is handed out again first. A byte-order mark is dropped, and
// text in UTF-16 or Windows-1252 arrives as UTF-8 (see TextDecoder).
class ByteStream {
public:
    static constexpr qsizetype pieceSize = 64 * 1024;

    explicit ByteStream(QIODevice &device);

    // The first text of the export, from at most one piece of its bytes.
    const QByteArray &head() const { return head_; }
    // True when the head is the whole export.
    bool headIsWhole() const { return headIsWhole_; }
    // The next piece, or false at the end; throws ImportError when reading fails.
    bool next(QByteArray &piece);
    // How the file was written, as far as it has been read.
    TextEncoding encoding() const { return decoder_.encoding(); }

private:
    QByteArray read();

    QIODevice &device_;
    TextDecoder decoder_;
    QByteArray head_;
    bool headGiven_ = false;
    bool headIsWhole_ = false;
    bool atEnd_ = false;
};
