#pragma once

#include <QByteArray>
#include <QImage>

// The image as a BMP file of 32 bits per pixel, bottom row first. An image
// with an alpha channel keeps it (a version 4 header whose bit fields name
// the alpha byte); one without is written as plain 32-bit pixels. Qt's own
// BMP writer writes every 32-bit picture at 24 bits and drops the alpha.
QByteArray encodeBmp32(const QImage &image);
