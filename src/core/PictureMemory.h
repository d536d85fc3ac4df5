#pragma once

#include <QImage>
#include <cstdlib>
#include <memory>

// A new picture whose pixels the kernel is asked to keep in huge pages. A
// chart covers some 800 ordinary pages, and on virtual machines the first
// touch of each costs as much in all as drawing the chart many times over.
// Where huge pages are not to be had, the picture is an ordinary one.
QImage allocatePicture(int width, int height, QImage::Format format);

struct FreeMemory {
    void operator()(unsigned char *bytes) const { std::free(bytes); }
};
using ScratchMemory = std::unique_ptr<unsigned char[], FreeMemory>;

// A large scratch buffer, asked for in huge pages in the same way: the PNG
// encoder's rows would otherwise cost some 1,200 first touches of small pages.
ScratchMemory allocateScratch(size_t bytes);
