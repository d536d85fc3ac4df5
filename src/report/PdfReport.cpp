/*
 * Lays out a single page from top to bottom: title, header lines, statistics table, chart and date
 * of printing. Each step draws at the top of a shared rectangle and moves that top down, so the
 * order of the calls is the order on the page. Before the text is drawn, textScale weighs its
 * height against the chart's and may shrink it; the chart then takes what is left. a4Pdf supplies
 * the painter and the page area.
 */
#include "PdfReport.h"

#include "ReportLayout.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int textGap = 40;      // under the title, and between header lines and statistics
constexpr int chartGap = 60;     // above the chart
constexpr int printedRoom = 120; // under the chart, for the date of printing

// The figures come as finished texts with the share within range last, which is why the per cent
// sign goes on before the file name is put in front. The cells have to match the order of the
// heads in statisticsTable.
QStringList statisticsRow(const TableStatistics &t)
{
    QStringList row = t.figures();
    row.last() += QStringLiteral(" %");
    row.prepend(QFileInfo(t.name()).fileName());
    return row;
}

void statisticsTable(QPainter &painter, QRect &area, const std::vector<TableStatistics> &tables)
{
    const QStringList heads{"Tabell", "Datarader", "Värden",   "Min",
                            "Max",    "Medel",     "Std.avv.", "Inom 4,0–10,0"};
    // These add up to 92, the same 92 per cent that the line under each row spans; change them
    // together. Cells are looked up here by index, so a row can't have more than eight.
    const std::array<int, 8> widths{26, 10, 8, 8, 8, 8, 10, 14}; // per cent of the width
    const auto row = [&](const QStringList &cells, bool bold) {
        painter.setFont(reportFont(9, bold));
        const int height = rowHeight(painter.device(), bold);
        int x = area.left();
        for (int i = 0; i < cells.size(); ++i) {
            const int w = area.width() * widths[i] / 100;
            const auto align = (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            // Numbers are aligned right, so their decimals line up, and 20 pixels stay free
            // between columns. A long file name loses its middle and keeps its start and its
            // ending.
            painter.drawText(QRect(x, area.top(), w - 20, height), align | Qt::TextSingleLine,
                             painter.fontMetrics().elidedText(cells[i], Qt::ElideMiddle, w - 20));
            x += w;
        }
        area.setTop(area.top() + height);
        painter.drawLine(area.left(), area.top(), area.left() + area.width() * 92 / 100,
                         area.top());
    };
    row(heads, true);
    for (const TableStatistics &t : tables)
        row(statisticsRow(t), false);
}

void headerLines(QPainter &painter, QRect &area, const std::vector<TableStatistics> &tables)
{
    for (const TableStatistics &t : tables) {
        for (const QString &line : t.headerLines())
            textLine(painter, area, line, reportFont(11));
    }
}

// The height of the header lines and the statistics table at their own size.
int textHeight(const QPaintDevice *device, const std::vector<TableStatistics> &tables)
{
    // This sum mirrors what headerAndStatistics draws: the same fonts, the same gap, one heading
    // row and a row a table. A change there has to be made here too, or the scale comes out wrong.
    qsizetype lines = 0;
    for (const TableStatistics &t : tables)
        lines += t.headerLines().size();
    return int(lines) * lineHeight(device, reportFont(11)) + textGap + rowHeight(device, true) +
           int(tables.size()) * rowHeight(device, false);
}

// The header lines and statistics get the room the chart leaves at the page's
// full width, but at least a third of the page; they shrink when they need more,
// so that a week of tables still leaves the chart its size.
double textScale(const QPaintDevice *device, const QRect &area, const QImage &chart,
                 const std::vector<TableStatistics> &tables)
{
    const int room = area.height() - chartGap - printedRoom;
    const int chartHeight =
        chart.isNull() ? 0 : chart.size().scaled(area.width(), room, Qt::KeepAspectRatio).height();
    // With a room of 2400 and a chart 1500 high at full width, the text gets 900; with a chart
    // 2000 high it gets a third, 800, and the chart has to shrink. Text 1200 high in a room of 900
    // is scaled by 0,75, while text that fits is never enlarged.
    const int textRoom = std::max(room - chartHeight, room / 3);
    return std::min(1.0, double(textRoom) / textHeight(device, tables));
}

void headerAndStatistics(QPainter &painter, QRect &area, const std::vector<TableStatistics> &tables,
                         double scale)
{
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    // The local page is larger by the inverse of the scale, so the shrunken text still fills the
    // width: at 0,5 an area 2000 wide is laid out as 4000.
    QRect local(0, 0, int(area.width() / scale), int(area.height() / scale));
    headerLines(painter, local, tables);
    local.setTop(local.top() + textGap);
    statisticsTable(painter, local, tables);
    painter.restore();
    // Back to page pixels, rounded up so that the chart can't start on the table's last row.
    area.setTop(area.top() + int(std::ceil(local.top() * scale)));
}

void chartPicture(QPainter &painter, const QRect &area, const QImage &chart)
{
    if (chart.isNull())
        return;
    // The picture is fitted to both sides, so where the text has taken much of the height the
    // chart becomes narrower than the page and stays at the left.
    QSize size = chart.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(area.topLeft(), size), chart);
}

void drawPage(QPainter &painter, QRect area, const QImage &chart,
              const std::vector<TableStatistics> &tables, const QDate &printed)
{
    textLine(painter, area, QStringLiteral("Dygnskurva"), reportFont(18, true));
    area.setTop(area.top() + textGap);
    headerAndStatistics(painter, area, tables, textScale(painter.device(), area, chart, tables));
    area.setTop(area.top() + chartGap);
    QRect chartArea = area;
    // Only the chart gives up this strip; the date is drawn at the bottom of the full area and so
    // lands below the chart.
    chartArea.setBottom(area.bottom() - printedRoom);
    chartPicture(painter, chartArea, chart);
    painter.setFont(reportFont(9));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("Utskriven %1").arg(printed.toString(Qt::ISODate)));
}

} // namespace

QByteArray pdfReport(const QImage &chart, const std::vector<TableStatistics> &tables,
                     const QDate &printed)
{
    // Capturing by reference works because a4Pdf calls the function before it returns.
    return a4Pdf(QStringLiteral("Dygnskurva"),
                 [&](QPainter &painter, QPdfWriter &, const QRect &area) {
                     drawPage(painter, area, chart, tables, printed);
                 });
}
