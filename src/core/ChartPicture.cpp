/*
 * Holds the current picture with its format, its file bytes and the record of what changed. A new
 * picture goes through startOver, which resets all of that state together; drawing goes through
 * canvas(), whose canvas calls imageForDrawing before it paints.
 */
#include "ChartPicture.h"

#include "PictureMemory.h"

namespace {

const PictureFormat *bitmapFormat()
{
    return formatForExtension(QStringLiteral("bmp"));
}

} // namespace

ChartPicture::ChartPicture() : format_(bitmapFormat()), extension_(QStringLiteral("bmp")) {}

void ChartPicture::startOver(QImage image, const PictureFormat *format, QString ext,
                             QByteArray bytes)
{
    image_ = std::move(image);
    format_ = format;
    extension_ = std::move(ext);
    bytes_ = std::move(bytes);
    fileBitsPerPixel_ = 0;
    // The canvas goes with its picture, so a reference obtained from canvas() must not be used
    // after this.
    canvas_.reset();
    wholeChanged_ = true;
    changed_ = QRect();
    unsavedHandMarks_ = false;
}

void ChartPicture::setBitmap(QImage image)
{
    startOver(std::move(image), bitmapFormat(), QStringLiteral("bmp"), {});
}

void ChartPicture::replace(LoadedPicture picture)
{
    startOver(std::move(picture.image), picture.format, std::move(picture.extension),
              std::move(picture.bytes));
    // startOver has just set this to 0, so the file's value has to be stored after it.
    fileBitsPerPixel_ = picture.bitsPerPixel;
}

void ChartPicture::clear()
{
    startOver(QImage(), bitmapFormat(), QStringLiteral("bmp"), {});
}

ChartCanvas &ChartPicture::canvas()
{
    if (isEmpty()) {
        QImage blank = allocatePicture(viewSize.width(), viewSize.height(), QImage::Format_RGB32);
        blank.fill(Qt::black);
        setBitmap(std::move(blank));
    }
    if (!canvas_)
        canvas_ = std::make_unique<ChartCanvas>(*this);
    return *canvas_;
}

QImage &ChartPicture::imageForDrawing()
{
    // Once drawn on, the pixels no longer match the bytes of the file.
    bytes_.clear();
    const QImage::Format f = image_.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32) {
        image_.convertTo(image_.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    return image_;
}

bool ChartPicture::takeWholeChange()
{
    const bool whole = wholeChanged_;
    wholeChanged_ = false;
    // Redrawing everything covers the pending rectangle too, so callers ask this before
    // takeChangedRect.
    if (whole)
        changed_ = QRect();
    return whole;
}

QRect ChartPicture::takeChangedRect()
{
    const QRect r = changed_;
    changed_ = QRect();
    return r;
}
