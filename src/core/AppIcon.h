#pragma once

#include <QByteArray>
#include <QImage>

// The program's icon: a red drop above a grey strip on white, 32 by 32
// pixels in the 16 standard colours.
QImage applicationIconImage();

// The same image as a Windows icon file: 766 bytes, 4 bits per pixel, an
// all-opaque mask.
QByteArray applicationIconFile();
