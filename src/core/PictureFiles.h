#pragma once

#include "AtomicWrite.h"

#include "ChartPicture.h"

#include <QString>

// Reads a picture file, its format chosen by the file name's extension.
// Throws PictureError with the message the user is shown.
LoadedPicture readPictureFile(const QString &fileName);

// Writes the chart picture to fileName in the format its extension names
// (its own format without an extension). The file is replaced only when the
// whole picture was written; a failure leaves it as it was and throws.
// durability and target as for writeFileAtomically.
void writeChartPicture(const ChartPicture &picture, const QString &fileName,
                       Durability durability = Durability::Synced, Target target = Target::AsNamed);

// The bytes a save under the extension ext writes (the picture's own format
// when ext is empty): the bytes it was read from while nothing has been drawn
// into it, else the picture encoded. Throws for an unknown extension and for
// a conversion to or from an icon format.
QByteArray pictureFileBytes(const ChartPicture &picture, const QString &ext);

// The picture encoded in the format of the given extension, as it would be written.
QByteArray encodePicture(const QImage &image, const PictureFormat &format, const QString &ext);
