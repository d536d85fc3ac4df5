#pragma once

#include "LongLine.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a table file line by line, byte for byte. A line ends at LF, CR or
// CR LF; SUB (0x1A) ends the file; the last line needs no line end. Only the
// current line is ever held in memory, and of a line longer than 8 MiB only
// its start and what its reading needs further on (LongLine.h), so memory
// stays bounded whatever the file. A file larger than 1 GiB, such as one
// that never ends, is refused once that much has been read.
class TableFile {
public:
    static constexpr qsizetype longestKeptLine = qsizetype(8) << 20;
    static constexpr qint64 largestTable = qint64(1) << 30;
    // The smallest start of a long line that keeps its reading: more than any
    // text the integer conversions accept, and than a UTF-8 character.
    static constexpr qsizetype shortestKeptLine = 1024;

    // Tests and the fuzzer shorten both bounds to reach them quickly.
    explicit TableFile(qsizetype keptLine = longestKeptLine, qint64 largest = largestTable);
    ~TableFile();
    TableFile(const TableFile &) = delete;
    TableFile &operator=(const TableFile &) = delete;

    // Throws InOutError with the system's reason when the file cannot be opened.
    void open(const QString &fileName);
    // Reads an already open descriptor (standard input, say); does not close it.
    void openDescriptor(int fd);
    // Reads a table held in memory, such as one made from an export, as if
    // it were a file.
    void openBytes(const QByteArray &bytes);
    void close();
    bool isOpen() const { return fd_ >= 0 || inMemory_; }

    // True when no byte is left or the next byte is SUB.
    bool atEnd();
    // The next line without its line end, a long one shortened as LongLine.h
    // says; throws InOutError when a read fails, TableTooLarge beyond the
    // largest table.
    void readLine(QByteArray &line);
    // How many lines have been read since the file was opened; kept after
    // close, so an error can name the line it stopped at.
    qint64 lineNumber() const { return lineNumber_; }

private:
    bool fill();
    int peek();
    void keep(QByteArray &line, std::optional<LongLineRest> &rest, QByteArrayView bytes) const;

    const qsizetype keptLine_;
    const qint64 largestTable_;
    qint64 bytesRead_ = 0;

    int fd_ = -1;
    bool ownsFd_ = false;
    bool inMemory_ = false; // the whole table is in buffer_
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    qint64 lineNumber_ = 0;
};
