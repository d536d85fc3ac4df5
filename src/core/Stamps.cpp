/*
 * Stamps text and pictures onto a chart canvas. Loading replaces the picture and drops the cached
 * masked copy. The first stamp afterwards builds that copy, from the picture's alpha if some pixel
 * is not fully opaque, otherwise from its bottom-left colour, and later stamps reuse it.
 */
#include "Stamps.h"

#include "PictureFiles.h"

namespace {

bool hasOwnMask(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return true;
        }
    }
    return false;
}

// The file's own mask: mostly transparent pixels are left out, the rest drawn opaque.
QImage maskFromAlpha(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        // Alpha 127 becomes fully clear, while 128 becomes fully opaque with its colour kept.
        for (int x = 0; x < out.width(); ++x)
            row[x] = qAlpha(row[x]) < 128 ? 0u : (row[x] | 0xFF000000u);
    }
    return out;
}

QImage maskFromCorner(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // Needs at least one pixel, which stampOn ensures by returning early without a picture. Alpha
    // is stripped here and below so that colours alone are compared.
    const QRgb corner = out.pixel(0, out.height() - 1) & 0x00FFFFFFu;
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = (row[x] & 0x00FFFFFFu) == corner ? 0u : (row[x] | 0xFF000000u);
    }
    return out;
}

} // namespace

void stampText(ChartCanvas &canvas, int x, int y, const QString &text)
{
    canvas.TextOut(x, y, text);
}

void StampPicture::LoadFromFile(const QString &fileName)
{
    // Read into a local first, so that a throw here leaves the members as they were.
    LoadedPicture loaded = readPictureFile(fileName);
    image_ = std::move(loaded.image);
    bitmap_ = loaded.format->kind == PictureKind::Bitmap;
    masked_ = QImage();
}

const QImage &StampPicture::masked()
{
    if (masked_.isNull())
        masked_ = hasOwnMask(image_) ? maskFromAlpha(image_) : maskFromCorner(image_);
    return masked_;
}

void StampPicture::stampOn(ChartCanvas &canvas, int x, int y)
{
    // Set even when there is no picture to draw.
    transparent_ = true;
    if (!hasPicture())
        return; // an empty bitmap draws nothing
    // From here on the stamp is a bitmap, whatever file it came from.
    bitmap_ = true;
    canvas.Draw(x, y, masked());
}
