#include "PngEncoder.h"

#include "Errors.h"
#include "PictureMemory.h"

#include <QColorSpace>
#include <QtEndian>
#include <libdeflate.h>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

constexpr unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char filterUp = 2;
constexpr int colourTypeRgb = 2;
constexpr int colourTypeRgba = 6;
// libdeflate's fastest level packs the chart's runs of zeros tighter than
// zlib's default level and in a fraction of its time.
constexpr int deflateLevel = 1;

void appendBigEndian(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray &out, const char type[4], const QByteArray &data)
{
    appendBigEndian(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto *typed = reinterpret_cast<const Bytef *>(out.constData() + start);
    appendBigEndian(out, quint32(crc32(0, typed, uInt(out.size() - start))));
}

QByteArray header(const QImage &image, bool alpha)
{
    QByteArray data;
    appendBigEndian(data, quint32(image.width()));
    appendBigEndian(data, quint32(image.height()));
    data.append(char(8)); // bits per channel
    data.append(char(alpha ? colourTypeRgba : colourTypeRgb));
    data.append(3, char(0)); // deflate, adaptive filters, no interlace
    return data;
}

QByteArray resolution(const QImage &image)
{
    QByteArray data;
    appendBigEndian(data, quint32(image.dotsPerMeterX()));
    appendBigEndian(data, quint32(image.dotsPerMeterY()));
    data.append(char(1)); // per metre
    return data;
}

// One row's channels in file order: R, G, B and, with alpha, A.
void unpackRow(const QRgb *pixels, int width, bool alpha, unsigned char *out)
{
    for (int x = 0; x < width; ++x) {
        const QRgb p = pixels[x];
        *out++ = uchar(qRed(p));
        *out++ = uchar(qGreen(p));
        *out++ = uchar(qBlue(p));
        if (alpha)
            *out++ = uchar(qAlpha(p));
    }
}

// The rows as PNG stores them before packing: a filter byte, then each byte
// as its difference from the byte above ("Up"). The chart's white, its band
// and its hour lines repeat from row to row, so nearly all of it turns to
// zeros.
struct FilteredRows {
    ScratchMemory bytes;
    size_t size = 0;
};

FilteredRows filteredRows(const QImage &image, bool alpha)
{
    const size_t rowBytes = size_t(image.width()) * (alpha ? 4 : 3);
    FilteredRows out{allocateScratch((rowBytes + 1) * size_t(image.height())),
                     (rowBytes + 1) * size_t(image.height())};
    if (!out.bytes)
        throw PictureError("Unable to write the picture as PNG");
    std::vector<unsigned char> row(rowBytes), above(rowBytes);
    unsigned char *to = out.bytes.get();
    for (int y = 0; y < image.height(); ++y) {
        unpackRow(reinterpret_cast<const QRgb *>(image.constScanLine(y)), image.width(), alpha,
                  row.data());
        *to++ = filterUp;
        for (size_t i = 0; i < rowBytes; ++i)
            to[i] = uchar(row[i] - above[i]);
        to += rowBytes;
        row.swap(above);
    }
    return out;
}

QByteArray packed(const FilteredRows &rows)
{
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor *)> compressor(
        libdeflate_alloc_compressor(deflateLevel), libdeflate_free_compressor);
    if (!compressor)
        throw PictureError("Unable to write the picture as PNG");
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rows.size);
    const ScratchMemory out = allocateScratch(bound);
    const size_t size = out ? libdeflate_zlib_compress(compressor.get(), rows.bytes.get(),
                                                       rows.size, out.get(), bound)
                            : 0;
    if (size == 0)
        throw PictureError("Unable to write the picture as PNG");
    return QByteArray(reinterpret_cast<const char *>(out.get()), qsizetype(size));
}

} // namespace

bool fastPngHandles(const QImage &image)
{
    // libpng, and so most viewers, refuses pictures beyond a million pixels
    // each way; Qt's writer, which uses it, says so.
    constexpr int viewable = 1000000;
    const QImage::Format f = image.format();
    return (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32) && !image.isNull() &&
           image.width() <= viewable && image.height() <= viewable &&
           !image.colorSpace().isValid() && image.textKeys().isEmpty() && image.offset().isNull();
}

QByteArray encodePng(const QImage &image)
{
    const bool alpha = image.format() == QImage::Format_ARGB32;
    QByteArray out(reinterpret_cast<const char *>(pngSignature), sizeof pngSignature);
    appendChunk(out, "IHDR", header(image, alpha));
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0)
        appendChunk(out, "pHYs", resolution(image));
    appendChunk(out, "IDAT", packed(filteredRows(image, alpha)));
    appendChunk(out, "IEND", {});
    return out;
}
