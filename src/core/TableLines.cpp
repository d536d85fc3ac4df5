#include "TableLines.h"

#include "Errors.h"
#include "IntConversion.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qsizetype readChunk = 256 * 1024;
constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char SUB = '\x1a';

// The texts the runtime has always shown for the common input-output errors.
std::string ioMessage(int error)
{
    switch (error) {
    case ENOENT:
        return "File not found";
    case ENOTDIR:
        return "Path not found";
    case EACCES:
    case EPERM:
        return "Access denied";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EIO:
        return "Disk read error";
    default:
        return std::strerror(error);
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool hasAt(QByteArrayView line, qsizetype index, const char *letters)
{
    const qsizetype n = static_cast<qsizetype>(std::strlen(letters));
    return line.size() >= index + n && line.sliced(index, n) == QByteArrayView(letters, n);
}

// A text of one character. Every byte has its text in one static table, so
// the millions of single digits a long table holds need no memory of their own.
QByteArray oneCharacter(char c)
{
    static constexpr auto everyByte = [] {
        std::array<char, 256> bytes{};
        for (int i = 0; i < 256; ++i)
            bytes[size_t(i)] = char(i);
        return bytes;
    }();
    return QByteArray::fromRawData(&everyByte[static_cast<unsigned char>(c)], 1);
}

// Characters p to p+1 (0-based) of the line, or fewer at its end.
QByteArray twoCharacters(QByteArrayView line, qsizetype p)
{
    if (p >= line.size())
        return {};
    return line.sliced(p, std::min<qsizetype>(2, line.size() - p)).toByteArray();
}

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
    const QByteArray path = fileName.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw InOutError(ioMessage(errno));
    fd_ = fd;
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

void TableFile::close()
{
    if (fd_ >= 0 && ownsFd_)
        ::close(fd_);
    fd_ = -1;
    ownsFd_ = false;
    buffer_ = QByteArray();
    pos_ = end_ = 0;
}

bool TableFile::fill()
{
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
            throw InOutError(errno == EISDIR ? ioMessage(EACCES) : ioMessage(EIO));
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

unsigned lineKinds(QByteArrayView line)
{
    const qsizetype n = line.size();
    unsigned kinds = 0;
    if (n > 2 && hasAt(line, 1, "ab"))
        kinds |= TableStartLine;
    if (n > 5 && hasAt(line, 1, "amn"))
        kinds |= NameLine;
    if (n > 13 && hasAt(line, 1, "erson"))
        kinds |= IdentityLine;
    if (n > 6 && hasAt(line, 1, "atum"))
        kinds |= DateLine;
    if (n > 1 && line[0] == 'W')
        kinds |= WidthLine;
    if (n > 8 && isDigit(line[0]))
        kinds |= DataLine;
    return kinds;
}

WidthLineTexts splitWidthLine(QByteArrayView line)
{
    WidthLineTexts texts;
    if (line.size() < 2)
        return texts;
    qsizetype end = line.indexOf(' ', 1);
    if (end < 0)
        end = line.size();
    texts.widthText = line.sliced(1, end - 1).toByteArray();
    const qsizetype f = line.indexOf('F', end);
    if (f >= 0)
        texts.colourText = line.sliced(f + 1).toByteArray();
    return texts;
}

DataLineReading readDataLine(QByteArrayView line)
{
    DataLineReading r;
    r.hourText = twoCharacters(line, 0);
    r.hour = parseStrictInt(r.hourText);
    if (r.hour < 6)
        r.hour += 24; // hours 00 to 05 close the day that began at 06:00
    r.minuteText = twoCharacters(line, 3);
    const qint32 minutes = parseStrictInt(r.minuteText);
    r.minuteOfDay =
        static_cast<qint32>(static_cast<quint32>(r.hour) * 60u + static_cast<quint32>(minutes));

    qsizetype start = 5;
    while (start < line.size() && line[start] == ' ')
        ++start;
    if (start >= line.size())
        return r;
    const bool twoDigits = start + 1 < line.size() && isDigit(line[start + 1]);
    r.integerText = twoDigits ? line.sliced(start, 2).toByteArray() : oneCharacter(line[start]);
    r.decimalText = oneCharacter('0');
    const qsizetype d2 = start + 2;
    const qsizetype d3 = start + 3;
    if (d2 < line.size() && isDigit(line[d2]))
        r.decimalText = oneCharacter(line[d2]);
    else if (d3 < line.size() && isDigit(line[d3]) && (line[d2] == ',' || line[d2] == '.'))
        r.decimalText = oneCharacter(line[d3]);
    const qint32 whole = parseStrictInt(r.integerText);
    const qint32 tenth = parseStrictInt(r.decimalText);
    r.tenths = static_cast<qint32>(static_cast<quint32>(whole) * 10u + static_cast<quint32>(tenth));
    r.hasValue = true;
    return r;
}
