// Random bytes as a table file, plotted onto the built-in chart by the same
// run the window's "Hämta Tabell" makes; and read line by line by a reader
// that keeps the least it may of a long line, whose lines must read exactly
// as the whole lines do.
#include "ChartBackground.h"
#include "Colours.h"
#include "Errors.h"
#include "FuzzSupport.h"
#include "IntConversion.h"
#include "Plotter.h"
#include "TableLines.h"

#include <optional>
#include <string>

namespace {

// Everything the plotter and the day-table reader take from a line: its
// kinds, the width and colour of a width line, the time and value of a data
// line or the error that ends the run.
std::string readingOf(QByteArrayView line)
{
    const unsigned kinds = lineKinds(line);
    std::string reading = std::to_string(kinds);
    const auto number = [](std::optional<qint64> n) { return n ? std::to_string(*n) : "-"; };
    if (kinds & WidthLine) {
        const WidthLineTexts texts = splitWidthLine(line);
        reading += " width " + number(parseLenientInt(texts.widthText));
        reading += texts.colourText.isEmpty()
                       ? " no colour"
                       : " colour " + number(resolveColourSpec(texts.colourText));
    }
    if (kinds & DataLine) {
        try {
            const DataLineReading r = readDataLine(line);
            reading += " minute " + std::to_string(r.minuteOfDay) + " value " +
                       (r.hasValue ? std::to_string(r.tenths) : "none");
        } catch (const ConversionError &e) {
            reading += std::string(" ") + e.what();
        }
    }
    return reading;
}

// The shortening reader against the whole lines of the same file.
void compareLongLines(const QString &table)
{
    TableFile whole;
    TableFile shortening(TableFile::shortestKeptLine);
    whole.open(table);
    shortening.open(table);
    QByteArray wholeLine;
    QByteArray shortLine;
    const qsizetype kept = TableFile::shortestKeptLine - 3; // a whole UTF-8 character at most
    while (!whole.atEnd()) {
        if (shortening.atEnd())
            std::abort();
        whole.readLine(wholeLine);
        shortening.readLine(shortLine);
        if (readingOf(wholeLine) != readingOf(shortLine) ||
            shortLine.first(std::min(kept, shortLine.size())) !=
                wholeLine.first(std::min(kept, wholeLine.size())) ||
            (wholeLine.size() <= TableFile::shortestKeptLine && shortLine != wholeLine))
            std::abort();
    }
    if (!shortening.atEnd() || shortening.lineNumber() != whole.lineNumber())
        std::abort();
}

} // namespace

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
    compareLongLines(table);
    return 0;
}
