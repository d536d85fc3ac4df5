#include "ByteStream.h"

#include "ImportError.h"

#include <QIODevice>

ByteStream::ByteStream(QIODevice &device) : device_(device)
{
    head_ = read();
    headIsWhole_ = head_.size() < pieceSize;
    if (head_.startsWith("\xEF\xBB\xBF"))
        head_.remove(0, 3);
}

QByteArray ByteStream::read()
{
    QByteArray piece(pieceSize, Qt::Uninitialized);
    const qint64 n = device_.read(piece.data(), pieceSize);
    if (n < 0)
        throw ImportError(
            Wording{QStringLiteral("cannot be read: %1"), QStringLiteral("kan inte läsas: %1")}.arg(
                device_.errorString()));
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
