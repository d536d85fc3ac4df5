#include "PictureFiles.h"

#include "AtomicWrite.h"
#include "BmpWriter.h"
#include "Errors.h"
#include "PngEncoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr int jpegQuality = 75;

[[noreturn]] void fail(const QString &message)
{
    throw PictureError(message.toStdString());
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Icons and cursors share one layout; the type word tells them apart, and
// Qt's reader takes either for the other.
bool iconTypeMatches(const QByteArray &bytes, const QByteArray &qtFormat)
{
    if (qtFormat != "ico" && qtFormat != "cur")
        return true;
    const quint16 type = bytes.size() >= 4 ? qFromLittleEndian<quint16>(bytes.constData() + 2) : 0;
    return type == (qtFormat == "cur" ? 2 : 1);
}

// Qt's BMP reader stops quietly at the end of the data and leaves the missing
// rows as they happen to be, so a cut uncompressed BMP is caught here.
bool bmpHoldsAllRows(const QByteArray &bytes)
{
    const auto dword = [&bytes](int at) {
        return qFromLittleEndian<qint32>(bytes.constData() + at);
    };
    const auto word = [&bytes](int at) {
        return qFromLittleEndian<quint16>(bytes.constData() + at);
    };
    if (bytes.size() < 34 || dword(14) < 40)
        return true; // too short for the reader to begin, or an old header: the reader decides
    // The rows cannot begin before the end of the headers, whatever the offset says.
    const qint64 offset = std::max<qint64>(dword(10), 14 + qint64(dword(14)));
    const qint64 width = dword(18);
    const qint64 height = qAbs(qint64(dword(22)));
    const qint64 bitsPerPixel = word(28);
    const qint32 compression = dword(30);
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (!uncompressed || width <= 0 || bitsPerPixel == 0)
        return true;
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return offset <= bytes.size() && (bytes.size() - offset) / rowBytes >= height;
}

// A cut JPEG decodes too, its missing part grey; a whole one has the end
// marker after its last scan.
bool jpegReachesItsEnd(const QByteArray &bytes)
{
    const qsizetype lastScan = bytes.lastIndexOf("\xFF\xDA");
    return lastScan >= 0 && bytes.indexOf("\xFF\xD9", lastScan) >= 0;
}

// Qt's reader takes the lengths in the file as they stand, those its table
// of contents lists included, and asks for that much memory: gigabytes for a
// few bytes of file. Every entry must lie inside the container, every listed
// length fit in it, and the container inside the file.
bool icnsEntriesFit(const QByteArray &bytes)
{
    const auto length = [&bytes](qint64 at) {
        return qint64(qFromBigEndian<quint32>(bytes.constData() + at));
    };
    if (bytes.size() < 8)
        return true; // too short for the reader to begin: it says so itself
    const qint64 total = length(4);
    if (total < 8 || total > bytes.size())
        return false;
    for (qint64 at = 8; at < total; at += length(at + 4)) {
        if (at + 8 > total || length(at + 4) < 8 || at + length(at + 4) > total)
            return false;
        if (bytes.mid(at, 4) != "TOC ")
            continue;
        for (qint64 listed = at + 8; listed + 8 <= at + length(at + 4); listed += 8) {
            if (length(listed + 4) < 8 || length(listed + 4) > total)
                return false;
        }
    }
    return true;
}

// The bits per pixel of a BMP file, or 0 when it is too short to say.
int bmpBitsPerPixel(const QByteArray &bytes)
{
    return bytes.size() >= 30 ? qFromLittleEndian<quint16>(bytes.constData() + 28) : 0;
}

// Qt writes every 32-bit picture to BMP at 24 bits, so a 32-bit BMP read in
// would lose its alpha channel once drawn on; it is written at 32 bits. A
// palette or 16-bit BMP becomes 24 bits: its palette cannot hold what is
// drawn.
bool keepsThirtyTwoBits(const ChartPicture &picture, const PictureFormat &target)
{
    return target.qtFormat == "bmp" && picture.format().qtFormat == "bmp" &&
           picture.fileBitsPerPixel() == 32;
}

bool holdsWholePicture(const QByteArray &bytes, const QByteArray &qtFormat)
{
    if (qtFormat == "icns")
        return icnsEntriesFit(bytes);
    if (qtFormat == "bmp")
        return bmpHoldsAllRows(bytes);
    if (qtFormat == "jpeg")
        return jpegReachesItsEnd(bytes);
    return true;
}

QImage decode(const QByteArray &bytes, const QByteArray &qtFormat)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, qtFormat);
    // The extension alone decides the format: a PNG named .jpg is no JPEG.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead() || !iconTypeMatches(bytes, qtFormat))
        fail(QStringLiteral("Wrong image format"));
    if (!holdsWholePicture(bytes, qtFormat))
        fail(QStringLiteral("Unable to read image data"));
    QImage image = reader.read();
    if (image.isNull())
        fail(reader.errorString());
    return image;
}

// Qt writes cursors as icons; a cursor file differs only in its type field.
void markAsCursor(QByteArray &ico)
{
    if (ico.size() >= 6)
        ico[2] = 2;
    if (ico.size() >= 22) {
        ico[10] = ico[11] = ico[12] = ico[13] = 0; // hot spot at the top-left corner
    }
}

} // namespace

LoadedPicture readPictureFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Unable to open file %1").arg(quoted(fileName)));
    const QString ext = extensionOf(fileName).toLower();
    const PictureFormat *format = formatForExtension(ext);
    if (!format)
        fail(QStringLiteral("Unknown picture extension"));
    LoadedPicture picture;
    picture.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(file.errorString());
    picture.image = decode(picture.bytes, qtFormatFor(*format, ext));
    picture.format = format;
    picture.extension = ext;
    if (format->qtFormat == "bmp")
        picture.bitsPerPixel = bmpBitsPerPixel(picture.bytes);
    return picture;
}

QByteArray encodePicture(const QImage &image, const PictureFormat &format, const QString &ext)
{
    if (format.qtFormat == "png" && fastPngHandles(image))
        return encodePng(image);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const QByteArray qtFormat = qtFormatFor(format, ext);
    QImageWriter writer(&buffer, qtFormat == "cur" ? QByteArray("ico") : qtFormat);
    if (format.qtFormat == "jpeg")
        writer.setQuality(jpegQuality);
    if (!writer.write(image)) {
        // Qt's writers rarely say why; "Unknown error" tells the user nothing.
        fail(writer.error() == QImageWriter::UnknownError
                 ? QStringLiteral("Unable to write the picture as %1").arg(ext.toUpper())
                 : writer.errorString());
    }
    QByteArray bytes = buffer.data();
    if (qtFormat == "cur")
        markAsCursor(bytes);
    return bytes;
}

QByteArray pictureFileBytes(const ChartPicture &picture, const QString &nameExt)
{
    const QString ext = nameExt.isEmpty() ? picture.ownExtension() : nameExt;
    const PictureFormat *target = formatForExtension(ext);
    if (!target)
        fail(QStringLiteral("Unknown picture extension"));
    const PictureFormat &own = picture.format();
    if (target == &own && !picture.readBytes().isEmpty())
        return picture.readBytes();
    if (target != &own && (target->kind == PictureKind::Icon || own.kind == PictureKind::Icon)) {
        fail(QStringLiteral("TODO: Conversion for vector or icon images of format %1 to %2!")
                 .arg(quoted(joinedExtensions(own)), quoted(ext)));
    }
    if (keepsThirtyTwoBits(picture, *target))
        return encodeBmp32(picture.image());
    return encodePicture(picture.image(), *target, ext);
}

void writeChartPicture(const ChartPicture &picture, const QString &fileName, Durability durability,
                       Target target)
{
    const QString ext = extensionOf(fileName).toLower();
    const QByteArray bytes = picture.isEmpty() ? QByteArray() : pictureFileBytes(picture, ext);
    writeFileAtomically(fileName, bytes, durability, target);
}
