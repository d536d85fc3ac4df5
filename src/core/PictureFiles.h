#pragma once

#include "ChartPicture.h"

#include <QString>

// Reads a picture file, its format chosen by the file name's extension.
// Throws PictureError with the message the user is shown.
LoadedPicture readPictureFile(const QString &fileName);

// Writes the chart picture to fileName in the format its extension names
// (its own format without an extension). The file is replaced only when the
// whole picture was written; a failure leaves it as it was and throws.
void writeChartPicture(const ChartPicture &picture, const QString &fileName);

// The picture encoded in the format of the given extension, as it would be written.
QByteArray encodePicture(const QImage &image, const PictureFormat &format, const QString &ext);
