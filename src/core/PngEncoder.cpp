#include "PngEncoder.h"

#include "Errors.h"

#include <QColorSpace>
#include <QtEndian>
#include <vector>
#include <zlib.h>

namespace {

constexpr unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char filterSub = 1;
constexpr unsigned char filterUp = 2;
constexpr int colourTypeRgb = 2;
constexpr int colourTypeRgba = 6;
// zlib's blocks of symbols are short at this level; the run-length mode then
// spends half the time it spends with the default's long blocks, and the
// file even comes out smaller (the built-in chart 1.22 times Qt's file).
constexpr int memoryLevel = 3;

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

// Deflates the rows, each as the difference from the row above ("Up") or
// from the pixel to its left ("Sub"), whichever leaves more zeros: the chart's
// lines, its band and its white then become long runs of zeros, which zlib's
// run-length mode packs nearly as tightly as its slow modes and much faster.
class RowPacker {
public:
    RowPacker(qsizetype rowBytes, int bytesPerPixel)
        : bytesPerPixel_(size_t(bytesPerPixel)), row_(size_t(rowBytes)), above_(size_t(rowBytes)),
          up_(size_t(rowBytes) + 1), sub_(size_t(rowBytes) + 1)
    {
        if (deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, 15, memoryLevel, Z_RLE) != Z_OK)
            throw PictureError("Unable to write the picture as PNG");
    }
    ~RowPacker() { deflateEnd(&stream_); }
    RowPacker(const RowPacker &) = delete;
    RowPacker &operator=(const RowPacker &) = delete;

    unsigned char *row() { return row_.data(); }

    void packRow(bool last)
    {
        const std::vector<unsigned char> &filtered = filterRow();
        row_.swap(above_);
        feed(filtered.data(), filtered.size(), last ? Z_FINISH : Z_NO_FLUSH);
    }

    const QByteArray &packed() const { return out_; }

private:
    const std::vector<unsigned char> &filterRow()
    {
        up_[0] = filterUp;
        sub_[0] = filterSub;
        const size_t n = row_.size();
        const size_t bpp = bytesPerPixel_;
        const unsigned char *cur = row_.data();
        const unsigned char *above = above_.data();
        unsigned char *up = up_.data() + 1;
        unsigned char *sub = sub_.data() + 1;
        // Plain loops without branches, so that the compiler can vectorise them.
        size_t upZeros = 0, subZeros = 0;
        for (size_t i = 0; i < n; ++i) {
            up[i] = uchar(cur[i] - above[i]);
            upZeros += up[i] == 0;
        }
        for (size_t i = 0; i < bpp; ++i)
            sub[i] = cur[i];
        for (size_t i = bpp; i < n; ++i) {
            sub[i] = uchar(cur[i] - cur[i - bpp]);
            subZeros += sub[i] == 0;
        }
        return upZeros >= subZeros ? up_ : sub_;
    }

    void feed(const unsigned char *data, size_t size, int flush)
    {
        stream_.next_in = const_cast<unsigned char *>(data); // zlib reads it only
        stream_.avail_in = uInt(size);
        int status = Z_OK;
        do {
            char chunk[65536];
            stream_.next_out = reinterpret_cast<Bytef *>(chunk);
            stream_.avail_out = sizeof chunk;
            status = deflate(&stream_, flush);
            out_.append(chunk, qsizetype(sizeof chunk - stream_.avail_out));
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }

    const size_t bytesPerPixel_;
    std::vector<unsigned char> row_, above_, up_, sub_;
    z_stream stream_{};
    QByteArray out_;
};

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
    const int bytesPerPixel = alpha ? 4 : 3;
    RowPacker packer(qsizetype(image.width()) * bytesPerPixel, bytesPerPixel);
    for (int y = 0; y < image.height(); ++y) {
        unpackRow(reinterpret_cast<const QRgb *>(image.constScanLine(y)), image.width(), alpha,
                  packer.row());
        packer.packRow(y == image.height() - 1);
    }
    QByteArray out(reinterpret_cast<const char *>(pngSignature), sizeof pngSignature);
    appendChunk(out, "IHDR", header(image, alpha));
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0)
        appendChunk(out, "pHYs", resolution(image));
    appendChunk(out, "IDAT", packer.packed());
    appendChunk(out, "IEND", {});
    return out;
}
