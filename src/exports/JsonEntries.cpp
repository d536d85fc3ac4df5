#include "JsonEntries.h"

#include "ByteStream.h"
#include "ImportError.h"

#include <QJsonDocument>
#include <optional>

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

JsonEntries::JsonEntries(JsonEntryHandler handler) : handler_(std::move(handler)) {}

void JsonEntries::fail(const Wording &message) const
{
    throw ImportError(message, line_);
}

void JsonEntries::feed(QByteArrayView bytes)
{
    for (const char c : bytes) {
        take(c);
        if (c == '\n')
            ++line_;
    }
}

void JsonEntries::finish()
{
    if (state_ != State::AfterArray)
        fail({QStringLiteral("the JSON text ends before its array is closed"),
              QStringLiteral("JSON-texten slutar innan dess lista är stängd")});
}

void JsonEntries::take(char c)
{
    if (state_ == State::InEntry)
        takeInEntry(c);
    else if (!isJsonSpace(c))
        takeOutside(c);
}

void JsonEntries::takeOutside(char c)
{
    switch (state_) {
    case State::BeforeArray:
        if (c != '[')
            fail({QStringLiteral("a JSON export is an array, starting with ["),
                  QStringLiteral("en JSON-export är en lista som börjar med [")});
        state_ = State::BeforeEntry;
        return;
    case State::BeforeEntry:
    case State::AfterEntry:
        if (c == ']') {
            state_ = State::AfterArray;
            return;
        }
        if (state_ == State::AfterEntry) {
            if (c != ',')
                fail({QStringLiteral("a comma or ] should follow an entry of the array"),
                      QStringLiteral("ett kommatecken eller ] ska följa en post i listan")});
            state_ = State::BeforeEntry;
            return;
        }
        if (c != '{')
            fail({QStringLiteral("an entry of the array is not an object"),
                  QStringLiteral("en post i listan är inget objekt")});
        state_ = State::InEntry;
        entryLine_ = line_;
        takeInEntry(c);
        return;
    case State::AfterArray:
        fail({QStringLiteral("text after the end of the JSON array"),
              QStringLiteral("text efter JSON-listans slut")});
    case State::InEntry:
        break;
    }
}

void JsonEntries::takeInEntry(char c)
{
    if (entry_.size() >= maxEntrySize)
        throw ImportError(Wording{QStringLiteral("an entry longer than %1 bytes"),
                                  QStringLiteral("en post längre än %1 byte")}
                              .arg(maxEntrySize),
                          entryLine_);
    entry_.append(c);
    if (inString_) {
        if (escaped_)
            escaped_ = false;
        else if (c == '\\')
            escaped_ = true;
        else if (c == '"')
            inString_ = false;
        return;
    }
    if (c == '"')
        inString_ = true;
    else if (c == '{' || c == '[')
        ++depth_;
    else if ((c == '}' || c == ']') && --depth_ == 0)
        entryDone();
}

void JsonEntries::entryDone()
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(entry_, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ImportError(Wording{QStringLiteral("an entry that is not valid JSON: %1"),
                                  QStringLiteral("en post som inte är giltig JSON: %1")}
                              .arg(error.errorString()),
                          entryLine_);
    entry_.clear();
    state_ = State::AfterEntry;
    handler_(document.object(), entryLine_);
}

void forEachJsonEntry(ByteStream &stream, const JsonEntryHandler &handler)
{
    JsonEntries entries(handler);
    QByteArray piece;
    while (stream.next(piece))
        entries.feed(piece);
    entries.finish();
}

std::optional<QJsonObject> firstJsonEntry(QByteArrayView text)
{
    std::optional<QJsonObject> first;
    struct Enough {};
    try {
        JsonEntries entries([&](const QJsonObject &entry, qint64) {
            first = entry;
            throw Enough{};
        });
        entries.feed(text);
    } catch (const Enough &) {
    } catch (const ImportError &) {
    }
    return first;
}

bool startsJsonArray(QByteArrayView text)
{
    for (const char c : text) {
        if (!isJsonSpace(c))
            return c == '[';
    }
    return false;
}
