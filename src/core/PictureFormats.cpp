#include "PictureFormats.h"

const std::vector<PictureFormat> &pictureFormats()
{
    static const std::vector<PictureFormat> formats{
        {"Bitmaps", {"bmp"}, PictureKind::Bitmap, "bmp"},
        {"Pixmap", {"xpm"}, PictureKind::Raster, "xpm"},
        {"Portable Network Graphic", {"png"}, PictureKind::Raster, "png"},
        {"Portable PixMap", {"pbm", "pgm", "ppm"}, PictureKind::Raster, {}},
        {"Icon", {"ico"}, PictureKind::Icon, "ico"},
        {"OSX Icon Resource", {"icns"}, PictureKind::Icon, "icns"},
        {"Cursor", {"cur"}, PictureKind::Icon, "cur"},
        {"Joint Picture Expert Group", {"jpg", "jpeg", "jpe", "jfif"}, PictureKind::Raster, "jpeg"},
    };
    return formats;
}

const PictureFormat *formatForExtension(const QString &ext)
{
    const QString lower = ext.toLower();
    for (const PictureFormat &f : pictureFormats()) {
        if (f.extensions.contains(lower))
            return &f;
    }
    return nullptr;
}

QString extensionOf(const QString &fileName)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < slash)
        return {};
    return fileName.mid(dot + 1);
}

bool namesPicture(const QString &fileName)
{
    return formatForExtension(extensionOf(fileName)) != nullptr;
}

QByteArray qtFormatFor(const PictureFormat &format, const QString &ext)
{
    return format.qtFormat.isEmpty() ? ext.toLower().toLatin1() : format.qtFormat;
}

QString joinedExtensions(const PictureFormat &format)
{
    return format.extensions.join(QLatin1Char(';'));
}

static QString patterns(const QStringList &extensions)
{
    QStringList p;
    for (const QString &e : extensions)
        p << QStringLiteral("*.") + e;
    return p.join(QLatin1Char(';'));
}

QStringList pictureDialogFilters()
{
    QStringList all;
    QStringList filters;
    for (const PictureFormat &f : pictureFormats()) {
        all << f.extensions;
        filters << QStringLiteral("%1 (%2)").arg(f.description, patterns(f.extensions));
    }
    filters.prepend(QStringLiteral("Graphic (%1)").arg(patterns(all)));
    filters << QStringLiteral("All files (*.*)");
    return filters;
}
