#include "ReportLayout.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPageSize>

QFont reportFont(int points, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

int lineHeight(const QPaintDevice *device, const QFont &font)
{
    return QFontMetrics(font, device).height();
}

int rowHeight(const QPaintDevice *device, bool bold)
{
    return lineHeight(device, reportFont(9, bold)) * 3 / 2;
}

void textLine(QPainter &painter, QRect &area, const QString &text, const QFont &font)
{
    painter.setFont(font);
    const int height = lineHeight(painter.device(), font);
    painter.drawText(QRect(area.left(), area.top(), area.width(), height),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    area.setTop(area.top() + height);
}

QString decimalText(double value)
{
    return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

QByteArray a4Pdf(const QString &title,
                 const std::function<void(QPainter &, QPdfWriter &, const QRect &)> &draw)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(reportDotsPerInch);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("tovik-render"));
    QPainter painter(&writer);
    // Without this hint a chart goes into the page as a JPEG, its lines smudged.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QRect area(QPoint(reportMargin, reportMargin),
                     QPoint(writer.width() - reportMargin - 1, writer.height() - reportMargin - 1));
    draw(painter, writer, area);
    painter.end();
    return buffer.data();
}
