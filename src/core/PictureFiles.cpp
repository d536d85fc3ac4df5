#include "PictureFiles.h"

#include "Errors.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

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

QImage decode(const QByteArray &bytes, const QByteArray &qtFormat)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, qtFormat);
    // The extension alone decides the format: a PNG named .jpg is no JPEG.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead())
        fail(QStringLiteral("Wrong image format"));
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

QByteArray savedBytes(const ChartPicture &picture, const QString &nameExt)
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
    return encodePicture(picture.image(), *target, ext);
}

void writeAtomically(const QString &fileName, const QByteArray &bytes)
{
    if (QFileInfo(fileName).isDir())
        fail(QStringLiteral("Unable to create file %1").arg(quoted(fileName)));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Unable to create file %1").arg(quoted(fileName)));
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        fail(reason);
    }
    if (!file.commit())
        fail(file.errorString());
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
    return picture;
}

QByteArray encodePicture(const QImage &image, const PictureFormat &format, const QString &ext)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const QByteArray qtFormat = qtFormatFor(format, ext);
    QImageWriter writer(&buffer, qtFormat == "cur" ? QByteArray("ico") : qtFormat);
    if (format.qtFormat == "jpeg")
        writer.setQuality(jpegQuality);
    if (!writer.write(image))
        fail(writer.errorString());
    QByteArray bytes = buffer.data();
    if (qtFormat == "cur")
        markAsCursor(bytes);
    return bytes;
}

void writeChartPicture(const ChartPicture &picture, const QString &fileName)
{
    const QString ext = extensionOf(fileName).toLower();
    const QByteArray bytes = picture.isEmpty() ? QByteArray() : savedBytes(picture, ext);
    writeAtomically(fileName, bytes);
}
