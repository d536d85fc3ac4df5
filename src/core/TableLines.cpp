#include "TableLines.h"

#include "IntConversion.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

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

    // Blanks, and tabs typed after the time, come before the value. Read as
    // the value's first character, a tab would turn «12,4» into 1,2.
    qsizetype start = 5;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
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
