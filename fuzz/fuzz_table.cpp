// Random bytes as a table file, plotted onto the built-in chart by the same
// run the window's "Hämta Tabell" makes.
#include "ChartBackground.h"
#include "Errors.h"
#include "FuzzSupport.h"
#include "Plotter.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString table = scratchFile(QStringLiteral("tab"));
    // One chart takes every run's drawing, as the window's picture does.
    static ChartPicture picture;
    if (picture.isEmpty())
        picture.setBitmap(drawChartBackground());
    writeScratch(table, data, size);
    Btovik unit;
    unit.INFILNAMN = table;
    try {
        GETTAB(unit, picture);
        GETTAB(unit, picture); // a second run starts from what the first left
    } catch (const TovikError &) {
        // a bad line ends the run with its message, as it should
    }
    if (unit.INFIL.isOpen() || picture.image().size() != chartSize)
        std::abort();
    return 0;
}
