#pragma once

#include <QByteArrayView>
#include <QRgb>
#include <optional>

// A colour as the tables and boxes give it: 0x00BBGGRR for a plain colour,
// 0x80000000 plus an index for one of the desktop's system colours.
using ColourValue = qint32;

constexpr ColourValue systemColourBase = static_cast<ColourValue>(0x80000000u);
constexpr ColourValue clWindow = systemColourBase + 5;
constexpr ColourValue bandColour = 0xFFFF99; // "Bakgrund", the band between 4 and 10

// The names a width line or the pen colour box may use, exactly as written.
std::optional<ColourValue> colourByName(QByteArrayView name);

// A colour specification: a number the lenient conversion accepts, else one
// of the names; nullopt when the text names no colour.
std::optional<ColourValue> resolveColourSpec(QByteArrayView text);

// What a colour value paints right now. System colours follow the application
// palette; any other value (negative numbers included) paints its low 24 bits.
QRgb paintedColour(ColourValue value);
