#pragma once

#include "ChartCanvas.h"
#include "PictureFormats.h"

#include <QImage>
#include <QString>

// Paints text on a white box with its top-left corner at (x, y).
void stampText(ChartCanvas &canvas, int x, int y, const QString &text);

// The picture stamped in picture mode: it holds the picture last loaded and
// draws it with one colour left out.
class StampPicture {
public:
    // Loads the picture file; on failure throws and keeps the picture it had.
    void LoadFromFile(const QString &fileName);
    bool hasPicture() const { return !image_.isNull(); }
    // A picture from a bitmap file, or any picture once it has been stamped.
    bool isBitmap() const { return bitmap_; }
    bool Transparent() const { return transparent_; }

    // Draws the picture unscaled with its top-left pixel at (x, y). The colour
    // of its bottom-left pixel is left out wherever it stands, unless the file
    // brought a mask of its own (an alpha channel that is not all opaque).
    void stampOn(ChartCanvas &canvas, int x, int y);

private:
    const QImage &masked();

    QImage image_;
    QImage masked_;
    bool bitmap_ = false;
    bool transparent_ = false;
};
