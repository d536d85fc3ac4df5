#pragma once

#include <QString>
#include <QStringList>
#include <vector>

enum class PictureKind { Bitmap, Raster, Icon };

struct PictureFormat {
    QString description;
    QStringList extensions; // lower case, the first one is the format's own
    PictureKind kind;
    QByteArray qtFormat; // empty: the extension itself names the Qt format
};

// The picture formats in the order the dialogs list them.
const std::vector<PictureFormat> &pictureFormats();

// The format whose extensions hold ext exactly, letter case aside; nullptr if none.
const PictureFormat *formatForExtension(const QString &ext);

// The text after the last dot of the file name's last path component.
QString extensionOf(const QString &fileName);

// True when the file name's extension is one of the picture formats': such a
// file named to the window is a picture, any other file a table.
bool namesPicture(const QString &fileName);

// The Qt image format that reads and writes files with this extension.
QByteArray qtFormatFor(const PictureFormat &format, const QString &ext);

// "jpg;jpeg;jpe;jfif"
QString joinedExtensions(const PictureFormat &format);

// The filters both picture dialogs offer, "Graphic (…)" first, "All files (*.*)" last.
QStringList pictureDialogFilters();
