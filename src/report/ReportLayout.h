#pragma once

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QRect>
#include <QString>
#include <functional>

// The pages tovik-render writes: A4 at 300 dots per inch with 15 mm margins,
// text in Liberation Sans.
inline constexpr int reportDotsPerInch = 300;
inline constexpr int reportMargin = 180; // 15 mm at 300 dots per inch

QFont reportFont(int points, bool bold = false);
int lineHeight(const QPaintDevice *device, const QFont &font);
// A row of a report's table, in its 9-point font: a line and a half.
int rowHeight(const QPaintDevice *device, bool bold);

// Draws one line of text at the top of area and moves area's top below it.
void textLine(QPainter &painter, QRect &area, const QString &text, const QFont &font);

// Swedish numbers: one decimal and a decimal comma, "7,8".
QString decimalText(double value);

// A PDF document of A4 pages; draw paints them, calling writer.newPage()
// between pages, within area (the page less its margins). Pictures go into
// the document at their own pixels, never recompressed as JPEG.
QByteArray a4Pdf(const QString &title,
                 const std::function<void(QPainter &, QPdfWriter &, const QRect &)> &draw);
