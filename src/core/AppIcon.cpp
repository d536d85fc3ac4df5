#include "AppIcon.h"

#include <QtEndian>
#include <array>

namespace {

constexpr int side = 32;

// The sixteen standard colours, in their usual order (RRGGBB).
constexpr std::array<QRgb, 16> standardColours{
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
constexpr uchar white = 15;
constexpr uchar red = 9;
constexpr uchar grey = 8;

struct Run {
    int firstRow, lastRow, firstColumn, lastColumn;
    uchar colour;
};

// Painted in order over a white ground.
constexpr std::array<Run, 11> iconRuns{{
    {1, 1, 21, 21, red},
    {2, 2, 20, 22, red},
    {3, 3, 20, 24, red},
    {4, 4, 19, 24, red},
    {5, 6, 18, 25, red},
    {7, 9, 17, 25, red},
    {10, 10, 17, 24, red},
    {11, 11, 18, 24, red},
    {12, 12, 19, 23, red},
    {17, 25, 0, 27, grey},   // the strip
    {20, 21, 20, 26, white}, // a slot near its right end
}};

std::array<std::array<uchar, side>, side> iconIndexes()
{
    std::array<std::array<uchar, side>, side> pixels{};
    for (auto &row : pixels)
        row.fill(white);
    for (const Run &r : iconRuns) {
        for (int y = r.firstRow; y <= r.lastRow; ++y)
            for (int x = r.firstColumn; x <= r.lastColumn; ++x)
                pixels[y][x] = r.colour;
    }
    return pixels;
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

QImage applicationIconImage()
{
    QImage image(side, side, QImage::Format_Indexed8);
    image.setColorCount(16);
    for (int i = 0; i < 16; ++i)
        image.setColor(i, 0xFF000000u | standardColours[i]);
    const auto pixels = iconIndexes();
    for (int y = 0; y < side; ++y)
        std::copy(pixels[y].begin(), pixels[y].end(), image.scanLine(y));
    return image;
}

QByteArray applicationIconFile()
{
    constexpr quint32 colourBytes = side * side / 2;
    constexpr quint32 maskBytes = side * side / 8;
    constexpr quint32 imageBytes = 40 + 16 * 4 + colourBytes + maskBytes;
    QByteArray out;
    put16(out, 0); // icon directory: reserved, type icon, one image
    put16(out, 1);
    put16(out, 1);
    out.append(char(side)).append(char(side)).append(char(16)).append(char(0));
    put16(out, 1);
    put16(out, 4);
    put32(out, imageBytes);
    put32(out, 6 + 16);
    put32(out, 40); // bitmap header: the height counts the colour and mask rows
    put32(out, side);
    put32(out, 2 * side);
    put16(out, 1);
    put16(out, 4);
    put32(out, 0); // no compression
    put32(out, colourBytes + maskBytes);
    for (int i = 0; i < 4; ++i)
        put32(out, 0); // resolution and colour counts unset
    for (QRgb c : standardColours)
        put32(out, c); // blue, green, red, 0 in little-endian order
    const auto pixels = iconIndexes();
    for (int y = side - 1; y >= 0; --y)
        for (int x = 0; x < side; x += 2)
            out.append(char(pixels[y][x] << 4 | pixels[y][x + 1]));
    out.append(QByteArray(maskBytes, '\0'));
    return out;
}
