#pragma once

#include <QByteArrayView>
#include <optional>

// Text to a signed 32-bit integer, in the syntax users type into boxes and
// tables: leading blanks and tabs, a sign, a base prefix ($, x, X, 0x, 0X for
// hexadecimal, % binary, & octal), digits to the end of the text.
std::optional<qint32> parseLenientInt(QByteArrayView text);

// The same syntax, but a rejected text throws ConversionError with the
// message «"TEXT" is an invalid integer».
qint32 parseStrictInt(QByteArrayView text);
