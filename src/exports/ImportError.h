#pragma once

#include <QString>
#include <stdexcept>

// A file that cannot be imported. what() is the message as the user sees it,
// in UTF-8: "FILE:LINE: MESSAGE", or "FILE: MESSAGE" when no line is to
// blame, or the bare message before the file is known.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString &message, qint64 line = 0);
    ImportError(const QString &fileName, qint64 line, const QString &message);

    QString fileName() const { return fileName_; }
    qint64 line() const { return line_; }
    QString message() const { return message_; }

    // The same error, told of the file it was found in.
    ImportError inFile(const QString &fileName) const;

private:
    QString fileName_;
    qint64 line_ = 0;
    QString message_;
};

// No row of the file tells whether its dates are day-month or month-day, so
// the reader must be told (--date-order, or the window's question).
class DateOrderUndecided : public ImportError {
public:
    using ImportError::ImportError;
    DateOrderUndecided inFile(const QString &fileName) const;
};
