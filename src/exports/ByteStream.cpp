#include "ByteStream.h"

#include "ImportError.h"
#include "InputOutput.h"

#include <QFileDevice>
#include <QIODevice>
#include <cerrno>

namespace {

// A file's failed read in the words the tables' reader uses; another device
// (a member of an archive) tells its own reason.
Wording readFailure(const QIODevice &device)
{
    if (qobject_cast<const QFileDevice *>(&device))
        return {QString::fromStdString(ioMessage(EIO)), QStringLiteral("Läsfel på disken")};
    return Wording{QStringLiteral("cannot be read: %1"), QStringLiteral("kan inte läsas: %1")}.arg(
        device.errorString());
}

} // namespace

ByteStream::ByteStream(QIODevice &device) : device_(device)
{
    head_ = read();
    headIsWhole_ = atEnd_;
}

// The next piece of the file, decoded; an empty one only at the end. The
// piece is filled up (a pipe may give less at a time), so that a short one
// is the last.
QByteArray ByteStream::read()
{
    while (!atEnd_) {
        QByteArray piece(pieceSize, Qt::Uninitialized);
        qsizetype size = 0;
        while (size < pieceSize) {
            const qint64 n = device_.read(piece.data() + size, pieceSize - size);
            if (n < 0)
                throw ImportError(readFailure(device_));
            if (n == 0)
                break;
            size += n;
        }
        piece.truncate(size);
        atEnd_ = size < pieceSize;
        // A piece of UTF-16 may hold half a character only, which decodes to nothing yet.
        QByteArray text = decoder_.decode(piece, atEnd_);
        if (!text.isEmpty())
            return text;
    }
    return {};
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
