#include "BmpWriter.h"

#include <QtEndian>

namespace {

constexpr int fileHeaderSize = 14;
constexpr int infoHeaderSize = 40;
constexpr int version4HeaderSize = 108;
constexpr quint32 plainPixels = 0; // BI_RGB
constexpr quint32 bitFields = 3;   // BI_BITFIELDS
constexpr quint32 sRgb = 0x73524742;

// Little-endian fields at their offsets in the file.
class Fields {
public:
    explicit Fields(QByteArray &bytes) : bytes_(bytes) {}
    void word(int at, quint16 value) { qToLittleEndian(value, bytes_.data() + at); }
    void dword(int at, quint32 value) { qToLittleEndian(value, bytes_.data() + at); }

private:
    QByteArray &bytes_;
};

void writeHeaders(QByteArray &bytes, const QImage &image, bool alpha, int pixelOffset)
{
    Fields f(bytes);
    bytes[0] = 'B';
    bytes[1] = 'M';
    f.dword(2, quint32(bytes.size()));
    f.dword(10, quint32(pixelOffset));
    f.dword(14, quint32(pixelOffset - fileHeaderSize));
    f.dword(18, quint32(image.width()));
    f.dword(22, quint32(image.height())); // positive: the bottom row comes first
    f.word(26, 1);
    f.word(28, 32);
    f.dword(30, alpha ? bitFields : plainPixels);
    f.dword(34, quint32(bytes.size() - pixelOffset));
    f.dword(38, quint32(image.dotsPerMeterX()));
    f.dword(42, quint32(image.dotsPerMeterY()));
    if (!alpha)
        return;
    // The masks of red, green, blue and alpha in a pixel read as 0xAARRGGBB.
    f.dword(54, 0x00FF0000);
    f.dword(58, 0x0000FF00);
    f.dword(62, 0x000000FF);
    f.dword(66, 0xFF000000);
    f.dword(70, sRgb);
}

} // namespace

QByteArray encodeBmp32(const QImage &source)
{
    const bool alpha = source.hasAlphaChannel();
    const QImage image =
        source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int pixelOffset = fileHeaderSize + (alpha ? version4HeaderSize : infoHeaderSize);
    const qsizetype rowBytes = qsizetype(image.width()) * 4;
    QByteArray bytes(pixelOffset + rowBytes * image.height(), '\0');
    writeHeaders(bytes, image, alpha, pixelOffset);
    // A pixel 0xAARRGGBB goes into the file as the bytes B, G, R, A; without
    // alpha, the fourth byte is left zero.
    const quint32 kept = alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    for (int stored = 0; stored < image.height(); ++stored) {
        const auto *row =
            reinterpret_cast<const QRgb *>(image.constScanLine(image.height() - 1 - stored));
        char *out = bytes.data() + pixelOffset + stored * rowBytes;
        for (int x = 0; x < image.width(); ++x)
            qToLittleEndian(quint32(row[x] & kept), out + 4 * x);
    }
    return bytes;
}
