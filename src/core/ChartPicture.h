#pragma once

#include "ChartCanvas.h"
#include "PictureFormats.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <memory>

// A picture read from a file: its pixels, its format and the bytes it came from.
struct LoadedPicture {
    QImage image;
    const PictureFormat *format = nullptr;
    QString extension; // lower case, as the file was named
    QByteArray bytes;
    int bitsPerPixel = 0; // as a BMP file stores its pixels; 0 for the other formats
};

// The one picture everything draws on. It is empty, or holds a picture with
// the format it came from. A picture read from a file keeps the file's bytes
// until something is drawn into it, so it can be saved again unchanged.
class ChartPicture {
public:
    ChartPicture();
    ChartPicture(const ChartPicture &) = delete;
    ChartPicture &operator=(const ChartPicture &) = delete;

    // A bitmap drawn by the program itself, such as the built-in chart.
    void setBitmap(QImage image);
    void replace(LoadedPicture picture);
    void clear();

    bool isEmpty() const { return image_.isNull(); }
    const QImage &image() const { return image_; }
    const PictureFormat &format() const { return *format_; }
    const QString &ownExtension() const { return extension_; }
    const QByteArray &readBytes() const { return bytes_; }
    // The bits per pixel of the BMP file the picture was read from, kept
    // after drawing; 0 for any other picture.
    int fileBitsPerPixel() const { return fileBitsPerPixel_; }

    // The surface to draw on. An empty picture first becomes the blank
    // picture: viewSize, all black.
    ChartCanvas &canvas();

    // Marks made by hand (the pen, the stamps) since the picture was made,
    // read or last saved. Unlike plotted tables they cannot be made again.
    bool hasUnsavedHandMarks() const { return unsavedHandMarks_; }
    void noteHandMark() { unsavedHandMarks_ = true; }
    void noteSaved() { unsavedHandMarks_ = false; }

    // What changed on screen since the last call: everything, or a rectangle.
    bool takeWholeChange();
    QRect takeChangedRect();

private:
    friend class ChartCanvas;
    // Called by the canvas before each drawing: drops the read bytes and
    // makes the pixels paintable.
    QImage &imageForDrawing();
    void noteChange(const QRect &rect) { changed_ |= rect; }
    void startOver(QImage image, const PictureFormat *format, QString ext, QByteArray bytes);

    QImage image_;
    const PictureFormat *format_;
    QString extension_;
    QByteArray bytes_;
    int fileBitsPerPixel_ = 0;
    std::unique_ptr<ChartCanvas> canvas_;
    bool wholeChanged_ = true;
    QRect changed_;
    bool unsavedHandMarks_ = false;
};
