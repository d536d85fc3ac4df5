#include "ModalDayChart.h"

#include "ChartBackground.h"
#include "ChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int columnsPerSlot = 10;
constexpr int firstMiddle = firstProfileColumn + columnsPerSlot / 2; // 06:07 is x 45

struct ColumnProfile {
    std::array<int, profilePercentiles.size()> rows; // indexed by ProfileLine
};

std::optional<ColumnProfile> columnProfile(const ModalDay &day, int x)
{
    ColumnProfile column;
    for (std::size_t line = 0; line < day.lines.size(); ++line) {
        const std::optional<double> value = lineAtColumn(day.lines[line], x);
        if (!value)
            return std::nullopt;
        column.rows[line] = profileRow(*value);
    }
    return column;
}

void tintRows(ChartCanvas &canvas, int x, int top, int bottom, ColourValue tint)
{
    if (top <= bottom)
        canvas.tintSquare(x, top, x, bottom, tint);
}

// Rows grow downwards: the 95th percentile has the smallest row.
void drawBands(ChartCanvas &canvas, int x, const ColumnProfile &c)
{
    tintRows(canvas, x, c.rows[P95], c.rows[P75] - 1, outerBandTint);
    tintRows(canvas, x, c.rows[P75], c.rows[P25], innerBandTint);
    tintRows(canvas, x, c.rows[P25] + 1, c.rows[P5], outerBandTint);
}

void printHeaderLines(ChartPicture &picture, const QStringList &lines)
{
    ChartCanvas &canvas = picture.canvas();
    const TRect rects[] = {nameRect, identityRect, dateRect};
    for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), 3); ++i) {
        if (!lines[i].isEmpty())
            canvas.TextRect(rects[i], rects[i].Left, rects[i].Top, lines[i].toUtf8());
    }
}

} // namespace

std::optional<double> lineAtColumn(const SlotSeries &line, int x)
{
    const int k = (x - firstProfileColumn) / columnsPerSlot; // 96 at x 1000: 06:00 again
    const int middle = firstMiddle + k * columnsPerSlot;
    const auto slotOf = [](int index) { return (index + slotsPerDay) % slotsPerDay; };
    const std::optional<double> own = line[slotOf(k)];
    if (!own || x == middle)
        return own;
    const int towards = x < middle ? k - 1 : k + 1;
    const std::optional<double> neighbour = line[slotOf(towards)];
    if (!neighbour)
        return own;
    const double fraction = double(std::abs(x - middle)) / columnsPerSlot;
    return *own + (*neighbour - *own) * fraction;
}

int profileRow(double tenths)
{
    return plotY(qint32(std::nearbyint(std::clamp(tenths, 0.0, 200.0))));
}

void drawModalDay(ChartPicture &picture, const ModalDay &day)
{
    std::vector<std::optional<ColumnProfile>> columns;
    for (int x = firstProfileColumn; x <= lastProfileColumn; ++x)
        columns.push_back(columnProfile(day, x));
    ChartCanvas &canvas = picture.canvas();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i])
            drawBands(canvas, firstProfileColumn + int(i), *columns[i]);
    }
    canvas.setPenWidth(medianWidth);
    canvas.setPenColour(medianColour);
    for (std::size_t i = 1; i < columns.size(); ++i) {
        const int x = firstProfileColumn + int(i);
        if (columns[i - 1] && columns[i])
            canvas.Line(x - 1, columns[i - 1]->rows[Median], x, columns[i]->rows[Median]);
    }
}

QImage modalDayChart(const ModalDay &day, const QStringList &headerLines)
{
    ChartPicture picture;
    picture.setBitmap(drawChartBackground());
    drawModalDay(picture, day);
    printHeaderLines(picture, headerLines);
    return picture.image();
}
