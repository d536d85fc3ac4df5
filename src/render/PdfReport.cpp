/*
 * Lays out a report on A4 from the top down: title, the tables' header lines, the statistics, the
 * chart, and the date of printing at the bottom. The text and table functions take the area by
 * reference and move its top below what they drew, so the order of the calls is the order on the
 * page. The chart is scaled into the height that is left.
 */
#include "PdfReport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <array>

namespace {

constexpr int dotsPerInch = 300;
constexpr int margin = 180; // 15 mm at 300 dots per inch

QFont reportFont(int points, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Draws one line of text at the top of area and moves area's top below it.
void textLine(QPainter &painter, QRect &area, const QString &text, const QFont &font)
{
    painter.setFont(font);
    const int height = painter.fontMetrics().height();
    painter.drawText(QRect(area.left(), area.top(), area.width(), height),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    area.setTop(area.top() + height);
}

QStringList statisticsRow(const TableStatistics &t)
{
    return {QFileInfo(t.name()).fileName(),
            QString::number(t.dataLines()),
            QString::number(t.values()),
            decimalComma(t.minimum()),
            decimalComma(t.maximum()),
            decimalComma(t.mean()),
            decimalComma(t.standardDeviation()),
            decimalComma(t.shareInBand()) + QStringLiteral(" %")};
}

void statisticsTable(QPainter &painter, QRect &area, const std::vector<TableStatistics> &tables)
{
    const QStringList heads{"Tabell", "Datarader", "Värden", "Min",
                            "Max",    "Medel",     "Std.avv.", "Inom 4,0–10,0"};
    // One width for each cell of a row, 92 in all. The line under a row is drawn to the same 92
    // per cent, so the two must change together.
    const std::array<int, 8> widths{26, 10, 8, 8, 8, 8, 10, 14}; // per cent of the width
    const auto row = [&](const QStringList &cells, bool bold) {
        painter.setFont(reportFont(9, bold));
        const int height = painter.fontMetrics().height() * 3 / 2;
        int x = area.left();
        for (int i = 0; i < cells.size(); ++i) {
            const int w = area.width() * widths[i] / 100;
            const auto align = (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            // The 20 dots taken off keep neighbouring columns apart. A text that is too wide is
            // shortened in the middle, so a long file name keeps its beginning and its ending.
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

void chartPicture(QPainter &painter, const QRect &area, const QImage &chart)
{
    // Without a picture the space stays empty and the rest of the report is still drawn.
    if (chart.isNull())
        return;
    // A chart of 640 by 480 in an area of 2000 by 1200 becomes 1600 by 1200; the height sets the
    // limit there.
    QSize size = chart.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(area.topLeft(), size), chart);
}

} // namespace

QByteArray pdfReport(const QImage &chart, const std::vector<TableStatistics> &tables,
                     const QDate &printed)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Set before the painter starts and before the writer's width and height are asked for, as
    // both are counted in dots of this resolution.
    writer.setResolution(dotsPerInch);
    writer.setTitle(QStringLiteral("Dygnskurva"));
    writer.setCreator(QStringLiteral("tovik-render"));
    QPainter painter(&writer);
    // A QRect made from two points includes both corners, hence the 1 taken off.
    QRect area(QPoint(margin, margin),
               QPoint(writer.width() - margin - 1, writer.height() - margin - 1));
    const QString printedText = QStringLiteral("Utskriven %1").arg(printed.toString(Qt::ISODate));

    textLine(painter, area, QStringLiteral("Dygnskurva"), reportFont(18, true));
    area.setTop(area.top() + 40);
    headerLines(painter, area, tables);
    area.setTop(area.top() + 40);
    statisticsTable(painter, area, tables);
    area.setTop(area.top() + 60);
    // A copy is shortened, so that area keeps its full height for the date, which is drawn at its
    // bottom in the 120 dots left free.
    QRect chartArea = area;
    chartArea.setBottom(area.bottom() - 120);
    chartPicture(painter, chartArea, chart);
    painter.setFont(reportFont(9));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, printedText);
    // The PDF is completed when the painter ends, so the buffer is read only after this.
    painter.end();
    return buffer.data();
}
