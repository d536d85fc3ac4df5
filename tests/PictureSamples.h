#pragma once

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

// 32 by 32 white with a black 8 by 8 square at (4, 4): every picture format
// holds it, PBM and icons too.
inline QImage samplePicture()
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

// The file Qt's own encoder makes for the extension; a cursor is an icon
// file with type 2.
inline QByteArray encodedPicture(const QImage &image, const QByteArray &ext)
{
    const QByteArray qtFormat = ext == "cur" ? "ico" : ext == "jpg" ? "jpeg" : ext;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, qtFormat);
    if (!writer.write(image))
        qFatal("cannot encode %s: %s", ext.constData(), qPrintable(writer.errorString()));
    QByteArray bytes = buffer.data();
    if (ext == "cur")
        bytes[2] = 2;
    return bytes;
}
