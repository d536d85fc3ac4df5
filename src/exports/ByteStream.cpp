/*
 * Reads an export in pieces, taking the first one in the constructor so that the format can be
 * recognised before next() hands it out.
 */
#include "ByteStream.h"

#include "ImportError.h"
#include "InputOutput.h"

#include <QIODevice>
#include <cerrno>

ByteStream::ByteStream(QIODevice &device) : device_(device)
{
    head_ = read();
    // Measured before the mark is removed, or a full first piece would seem short and pass for the
    // whole export.
    headIsWhole_ = head_.size() < pieceSize;
    if (head_.startsWith("\xEF\xBB\xBF"))
        head_.remove(0, 3);
}

QByteArray ByteStream::read()
{
    QByteArray piece(pieceSize, Qt::Uninitialized);
    const qint64 n = device_.read(piece.data(), pieceSize);
    // In the words the tables' reader uses for a read that failed.
    if (n < 0)
        throw ImportError(QString::fromStdString(ioMessage(EIO)));
    piece.truncate(n);
    return piece;
}

bool ByteStream::next(QByteArray &piece)
{
    if (!headGiven_) {
        headGiven_ = true;
        piece = head_;
        if (!piece.isEmpty())
            return true;
    }
    piece = read();
    return !piece.isEmpty();
}
