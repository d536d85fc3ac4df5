#pragma once

#include "ImportError.h"

#include <QByteArray>
#include <QJsonObject>
#include <functional>

class ByteStream;

// The entries of a JSON array, one object at a time: the array is cut into
// its elements as the bytes arrive, and each element alone goes through
// QJsonDocument, so memory follows the largest entry, not the file.
using JsonEntryHandler = std::function<void(const QJsonObject &entry, qint64 line)>;

class JsonEntries {
public:
    static constexpr qsizetype maxEntrySize = 1024 * 1024;

    explicit JsonEntries(JsonEntryHandler handler);

    // Throws ImportError (with the line) for a text that is not an array of objects.
    void feed(QByteArrayView bytes);
    // Throws ImportError when the array is not closed.
    void finish();

private:
    enum class State { BeforeArray, BeforeEntry, InEntry, AfterEntry, AfterArray };

    void take(char c);
    void takeOutside(char c);
    void takeInEntry(char c);
    void entryDone();
    [[noreturn]] void fail(const Wording &message) const;

    JsonEntryHandler handler_;
    State state_ = State::BeforeArray;
    QByteArray entry_;
    qint64 line_ = 1;
    qint64 entryLine_ = 0;
    int depth_ = 0;
    bool inString_ = false;
    bool escaped_ = false;
};

void forEachJsonEntry(ByteStream &stream, const JsonEntryHandler &handler);

// The first object of a JSON array at the start of a text, if the text holds it whole.
std::optional<QJsonObject> firstJsonEntry(QByteArrayView text);
// True when the text is the start of a JSON array.
bool startsJsonArray(QByteArrayView text);
