#include "TableFile.h"

#include "Errors.h"
#include "InputOutput.h"

#include <cerrno>
#include <unistd.h>

namespace {

constexpr qsizetype readChunk = 256 * 1024;
constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char SUB = '\x1a';

} // namespace

TableFile::TableFile() = default;

TableFile::~TableFile()
{
    close();
}

void TableFile::open(const QString &fileName)
{
    close();
    lineNumber_ = 0;
    fd_ = openForReading(fileName);
    ownsFd_ = true;
    lineNumber_ = 0;
}

void TableFile::openDescriptor(int fd)
{
    close();
    fd_ = fd;
    ownsFd_ = false;
    lineNumber_ = 0;
}

void TableFile::openBytes(const QByteArray &bytes)
{
    close();
    buffer_ = bytes;
    end_ = bytes.size();
    inMemory_ = true;
    lineNumber_ = 0;
}

void TableFile::close()
{
    if (fd_ >= 0 && ownsFd_)
        ::close(fd_);
    fd_ = -1;
    ownsFd_ = false;
    inMemory_ = false;
    buffer_ = QByteArray();
    pos_ = end_ = 0;
}

bool TableFile::fill()
{
    if (inMemory_)
        return false;
    if (buffer_.size() != readChunk)
        buffer_.resize(readChunk);
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), static_cast<size_t>(readChunk));
        if (n >= 0) {
            pos_ = 0;
            end_ = n;
            return n > 0;
        }
        if (errno != EINTR)
            throw InOutError(readFailureMessage(errno));
    }
}

int TableFile::peek()
{
    if (pos_ == end_ && !fill())
        return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
}

bool TableFile::atEnd()
{
    const int c = peek();
    return c < 0 || c == SUB;
}

void TableFile::readLine(QByteArray &line)
{
    line.resize(0);
    ++lineNumber_;
    for (;;) {
        if (pos_ == end_ && !fill())
            return;
        const char *data = buffer_.constData();
        qsizetype i = pos_;
        while (i < end_ && data[i] != LF && data[i] != CR && data[i] != SUB)
            ++i;
        line.append(data + pos_, i - pos_);
        pos_ = i;
        if (i == end_)
            continue;
        const char c = data[i];
        if (c == SUB)
            return; // left in place: it ends the file
        ++pos_;
        if (c == CR && peek() == LF)
            ++pos_;
        return;
    }
}
