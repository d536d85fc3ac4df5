// Random bytes as a picture file under each of the picture extensions, read
// by "Hämta bild" and by the picture stamp, then drawn on.
#include "Errors.h"
#include "FuzzSupport.h"
#include "PictureFiles.h"
#include "PictureFormats.h"
#include "Stamps.h"

namespace {

QStringList allExtensions()
{
    QStringList all;
    for (const PictureFormat &f : pictureFormats())
        all << f.extensions;
    return all;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList extensions = allExtensions();
    if (size == 0)
        return 0;
    const QString name = scratchFile(extensions[data[0] % extensions.size()]);
    writeScratch(name, data + 1, size - 1);
    ChartPicture picture;
    StampPicture stamp;
    try {
        picture.replace(readPictureFile(name));
        stamp.LoadFromFile(name);
    } catch (const TovikError &) {
        return 0; // the user sees the reader's message; nothing else changes
    }
    ChartCanvas &canvas = picture.canvas();
    canvas.setPenWidth(5);
    canvas.Line(0, 0, 40, 30);
    stamp.stampOn(canvas, 3, 2);
    return 0;
}
