#pragma once

#include <QByteArray>
#include <QString>

// Reads a table file line by line, byte for byte. A line ends at LF, CR or
// CR LF; SUB (0x1A) ends the file; the last line needs no line end. Only the
// current line is ever held in memory, whatever the size of the file.
class TableFile {
public:
    TableFile();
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
    // The next line without its line end; throws InOutError when a read fails.
    void readLine(QByteArray &line);
    // How many lines have been read since the file was opened; kept after
    // close, so an error can name the line it stopped at.
    qint64 lineNumber() const { return lineNumber_; }

private:
    bool fill();
    int peek();

    int fd_ = -1;
    bool ownsFd_ = false;
    bool inMemory_ = false; // the whole table is in buffer_
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    qint64 lineNumber_ = 0;
};
