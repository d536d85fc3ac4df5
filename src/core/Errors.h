#pragma once

#include <stdexcept>
#include <string>

// Every failure the user can meet is one of these; what() is the message
// shown in the error box, in UTF-8.
class TovikError : public std::runtime_error {
public:
    explicit TovikError(const std::string &message) : std::runtime_error(message) {}
};

// A time or a value of a table line that is not an integer.
class ConversionError : public TovikError {
public:
    using TovikError::TovikError;
};

// A file that cannot be opened or read.
class InOutError : public TovikError {
public:
    using TovikError::TovikError;
};

// A table larger than a table reader takes («the table is larger than 1 GiB»):
// it belongs to the whole file, not to the line being read when it showed.
class TableTooLarge : public InOutError {
public:
    using InOutError::InOutError;
};

// A picture that cannot be read, encoded or converted.
class PictureError : public TovikError {
public:
    using TovikError::TovikError;
};

// A file that cannot be made or written, whatever it holds.
class WriteError : public TovikError {
public:
    using TovikError::TovikError;
};
