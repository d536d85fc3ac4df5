/*
 * Builds the glucose report as a PDF: a first page with the header lines, notes, metrics, range
 * bar and daily profile, then pages with six day charts each. The number of pages is worked out
 * before anything is drawn, since each footer states it. Functions that take the area by reference
 * move its top below what they drew, for the next part to go on from; those that take it by value
 * or const leave the caller's area alone. The metrics pass from metricRows through
 * metricsTableRows, which turns them into text, to metricsTable, which draws them.
 */
#include "AgpReport.h"

#include "ProfileTexts.h"
#include "ReportLayout.h"

#include <QLocale>
#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr int gap = 40;        // between the parts of a page
constexpr int footerRoom = 80; // under everything, for the date of printing and the page
constexpr int columnGap = 60;  // between two days side by side, and beside the metrics
constexpr int daysAcross = 2;
constexpr int daysDown = 3;
constexpr int daysPerPage = daysAcross * daysDown;
constexpr int metricsShare = 72; // per cent of the width the metrics take; the bar the rest
constexpr int barWidth = 100;
// One share for each cell of a row from metricsTableRows, 100 in all.
constexpr std::array<int, 4> metricColumns{38, 28, 19, 15}; // per cent of the table's width

// How one range looks in the bar. The array below is indexed by the number of a GlucoseRange, so
// its order must follow that enum.
struct RangeLook {
    const char *name;
    QRgb colour;
};

// The five ranges of the bar, from very low to very high.
constexpr std::array<RangeLook, rangeCount> rangeLooks{{
    {"Mycket låg", 0x8B1A1A},
    {"Låg", 0xE0463C},
    {"I målområdet", 0x3A9A4A},
    {"Hög", 0xF2C12E},
    {"Mycket hög", 0xE8842A},
}};

// The rows of the table for each share of time: the name and the limits.
QString figureLabel(RangeFigure f)
{
    using F = RangeFigure;
    // The limits are text only: changing one here does not change what is counted. With no default
    // case, a compiler can warn of a figure that has no label.
    switch (f) {
    case F::VeryLow:
        return QStringLiteral("Mycket låg, under 3,0");
    case F::Low:
        return QStringLiteral("Låg, 3,0–3,8");
    case F::BelowRange:
        return QStringLiteral("Under målområdet, under 3,9");
    case F::InRange:
        return QStringLiteral("I målområdet, 3,9–10,0");
    case F::TightRange:
        return QStringLiteral("Snävt målområde, 3,9–7,8");
    case F::High:
        return QStringLiteral("Hög, 10,1–13,9");
    case F::AboveRange:
        return QStringLiteral("Över målområdet, över 10,0");
    case F::VeryHigh:
        return QStringLiteral("Mycket hög, över 13,9");
    case F::PregnancyBelow:
        return QStringLiteral("Under målområdet, under 3,5");
    case F::PregnancyInRange:
        return QStringLiteral("I målområdet, 3,5–7,8");
    case F::PregnancyAbove:
        return QStringLiteral("Över målområdet, över 7,8");
    }
    return {};
}

// One metric before it is turned into text. A target without a judged figure is still shown, but
// the column for whether it is met stays empty; without a target both columns are empty.
struct MetricRow {
    QString label;
    QString value;
    std::optional<MetricTarget> target;
    std::optional<double> judged;        // the figure the target is judged on
    QString unit = QStringLiteral(" %"); // of the target
};

QString optionalText(std::optional<double> value, const QString &unit)
{
    return value ? decimalText(*value) + unit : QStringLiteral("–");
}

QString targetText(const MetricTarget &t, const QString &unit)
{
    // Indexed by the comparison, so the words must stand in the order of its values. Index 2 with
    // a limit of 4 and the unit " %" gives "under 4 %".
    static const char *const words[] = {"minst", "högst", "under", "över"};
    return QStringLiteral("%1 %2%3").arg(QString::fromUtf8(words[t.comparison]),
                                         QString::number(t.limit), unit);
}

// 1234 as "1 234".
QString countText(qint64 count)
{
    QLocale swedish(QLocale::Swedish);
    // The Swedish locale groups digits with a no-break space, which is replaced by a plain one.
    return swedish.toString(count).replace(QChar(0xA0), QLatin1Char(' '));
}

QString gmiText(const ConsensusMetrics &m)
{
    // The percentage decides for both figures: the one in mmol/mol is read without a test of its
    // own, so it must be set whenever the percentage is.
    return m.gmiPercent ? QStringLiteral("%1 % (%2 mmol/mol)")
                              .arg(decimalText(*m.gmiPercent), decimalText(*m.gmiMmolMol))
                        : QStringLiteral("–");
}

std::optional<double> riskPart(const ConsensusMetrics &m, double GlycemiaRisk::*part)
{
    // The unary * binds tighter than .*, so this reads the chosen member of the risk. One function
    // thus serves the whole index and its two parts, and a missing risk ends up as a dash.
    return m.risk ? std::optional(*m.risk.*part) : std::nullopt;
}

std::vector<MetricRow> metricRows(const GlucoseProfile &p)
{
    const ConsensusMetrics &m = p.metrics;
    // The fields follow the order in MetricRow. The days take an empty unit in place of the
    // default " %", and only the first word of daysText. When the share of time with values is
    // missing its target goes too, while the CV keeps its target and is merely not judged.
    std::vector<MetricRow> rows{
        {"Dagar", daysText(m.period.days()).section(QLatin1Char(' '), 0, 0), daysTarget,
         m.period.days(), QString()},
        {"Tid med värden", optionalText(m.activePercent, " %"),
         m.activePercent ? std::optional(activeTarget) : std::nullopt, m.activePercent},
        {"Avläsningar", countText(m.readings), {}, {}},
        {"Dagar med sensor", countText(m.sensorDays), {}, {}},
        {"Medelvärde", optionalText(m.meanMmol, " mmol/l"), {}, {}},
        {"GMI", gmiText(m), {}, {}},
        {"Standardavvikelse (SD)", optionalText(m.sdMmol, " mmol/l"), {}, {}},
        {"Variationskoefficient (CV)", optionalText(m.cvPercent, " %"), cvTarget, m.cvPercent},
        {"Glykemiskt riskindex (GRI)", optionalText(riskPart(m, &GlycemiaRisk::gri), {}), {}, {}},
        {"GRI, del för låga värden", optionalText(riskPart(m, &GlycemiaRisk::hypo), {}), {}, {}},
        {"GRI, del för höga värden", optionalText(riskPart(m, &GlycemiaRisk::hyper), {}), {}, {}},
    };
    for (const RangeRow &r : rangeRows(p.targets)) {
        // Without values there is no share to show or judge; the row keeps its label and target,
        // with a dash as its value.
        const std::optional<double> share =
            m.values > 0 ? std::optional(m.share(r.figure)) : std::nullopt;
        rows.push_back({figureLabel(r.figure), optionalText(share, " %"), r.target, share});
    }
    return rows;
}

void metricsTable(QPainter &painter, QRect &area, const GlucoseProfile &p)
{
    const QList<QStringList> rows = metricsTableRows(p);
    for (qsizetype i = 0; i < rows.size(); ++i)
        tableRow(painter, area, rows[i], metricColumns, i == 0);
}

// The five ranges stacked from very low at the bottom to very high at the
// top, each as tall as its share; beside the bar, each range's name and share.
void rangeBar(QPainter &painter, QRect area, const ConsensusMetrics &m)
{
    textLine(painter, area, QStringLiteral("Tid i intervallen"), reportFont(11, true));
    area.setTop(area.top() + gap / 2);
    const QRect bar(area.left(), area.top(), barWidth, area.height());
    // The shares are measured against their own sum, not against 100, so the stack fills the bar
    // even when they add up to 99,9. A sum of 0 skips the loop below, which avoids dividing by it
    // and leaves the bar empty.
    double total = 0;
    for (int r = 0; r < rangeCount; ++r)
        total += m.share(figureOf(GlucoseRange(r)));
    double below = 0;
    for (int r = 0; r < rangeCount && total > 0; ++r) {
        const double share = m.share(figureOf(GlucoseRange(r)));
        // Both edges are rounded from the running sum, so the top of one range is the bottom of
        // the next, with no gap or overlap. In a bar 500 dots high, shares of 1 and 3 out of 100
        // reach from 0 to 5 and from 5 to 20 dots above the bottom.
        const int bottom = bar.bottom() - int(std::lround(bar.height() * below / total));
        below += share;
        const int top = bar.bottom() - int(std::lround(bar.height() * below / total));
        painter.fillRect(QRect(bar.left(), top, bar.width(), bottom - top),
                         QColor(rangeLooks[std::size_t(r)].colour));
    }
    const QFont font = reportFont(9);
    const int line = lineHeight(painter.device(), font);
    // The labels are spread evenly instead of standing beside their own parts, so that small
    // shares do not push them together; the coloured square ties each to its part. With a height
    // of 500 and lines of 30, the step is (500 - 60) / 4 = 110, which puts the first label at the
    // bottom and the last at the top.
    const int step = (bar.height() - 2 * line) / (rangeCount - 1);
    for (int r = 0; r < rangeCount; ++r) {
        QRect label(bar.right() + gap / 2, bar.bottom() - 2 * line - r * step,
                    area.right() - bar.right() - gap / 2, line * 3);
        painter.fillRect(QRect(label.left(), label.top(), line, line),
                         QColor(rangeLooks[std::size_t(r)].colour));
        // Past the square, which is one line wide, and half a line more.
        label.setLeft(label.left() + line * 3 / 2);
        textLine(painter, label, QString::fromUtf8(rangeLooks[std::size_t(r)].name), font);
        textLine(painter, label,
                 m.values > 0 ? percentText(m.share(figureOf(GlucoseRange(r))))
                              : QStringLiteral("–"),
                 reportFont(9, true));
    }
}

// The metrics on the left, the bar of the ranges on the right, as tall.
void metricsAndBar(QPainter &painter, QRect &area, const GlucoseProfile &p)
{
    // A copy whose top metricsTable moves down. Where it ends gives the bar its height and the
    // caller its new top, so the table must be drawn first.
    QRect table = area;
    table.setWidth(area.width() * metricsShare / 100);
    metricsTable(painter, table, p);
    QRect bar(table.right() + columnGap, area.top(), area.right() - table.right() - columnGap,
              table.top() - area.top());
    rangeBar(painter, bar, p.metrics);
    area.setTop(table.top());
}

// The chart scaled into area, its aspect kept, at the top left.
void chartIn(QPainter &painter, const QRect &area, const QImage &chart)
{
    // The height is zero or less when the text above has used up the place; then nothing is drawn.
    if (!chart.isNull() && area.height() > 0)
        painter.drawImage(
            QRect(area.topLeft(), chart.size().scaled(area.size(), Qt::KeepAspectRatio)), chart);
}

void modalDayPart(QPainter &painter, QRect area, const AgpReportContent &c)
{
    textLine(painter, area, QStringLiteral("Dygnsprofil"), reportFont(11, true));
    const QFont small = reportFont(8);
    // The profile's modalDay tells whether there is a curve to show; c.modalDay is the finished
    // picture of it. Without a curve, a line of text takes its place.
    if (!c.profile.modalDay) {
        textLine(painter, area, meterReadingsOnlyText(), small);
        return;
    }
    textLine(painter, area,
             QStringLiteral("Per kvart, utjämnat: mörk linje median, mörkare fält 25–75 %, "
                            "ljust fält 5–95 % av värdena."),
             small);
    area.setTop(area.top() + gap / 2);
    chartIn(painter, area, c.modalDay);
}

void footer(QPainter &painter, const QRect &area, const QDate &printed, int page, int pages)
{
    // Drawn at the bottom of the page's whole area, in the strip that firstPage and dayPage keep
    // free with footerRoom.
    painter.setFont(reportFont(9));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("Utskriven %1").arg(printed.toString(Qt::ISODate)));
    painter.drawText(area, Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("Sida %1 av %2").arg(page).arg(pages));
}

QStringList headerLines(const GlucoseProfile &p)
{
    QStringList lines;
    if (!p.names.isEmpty())
        lines << QStringLiteral("Namn: ") + p.names.join(QStringLiteral(", "));
    if (!p.identities.isEmpty())
        lines << QStringLiteral("Personnummer: ") + p.identities.join(QStringLiteral(", "));
    lines << periodLine(p.metrics.period) << targetGroupText(p.targets);
    return lines;
}

// What the reader must know before the figures: several people, a meter's
// readings only, too little data.
QStringList notes(const GlucoseProfile &p)
{
    QStringList lines;
    if (p.merged)
        lines << QStringLiteral("Flera personer: rapporten slår samman dagar med olika namn eller "
                                "personnummer.");
    if (p.metrics.meterReadingsOnly)
        lines << meterReadingsOnlyText();
    if (const QString few = tooLittleDataText(p.metrics); !few.isEmpty())
        lines << few;
    return lines;
}

void firstPage(QPainter &painter, QRect area, const AgpReportContent &c)
{
    textLine(painter, area, QStringLiteral("Glukosprofil (AGP)"), reportFont(18, true));
    area.setTop(area.top() + gap);
    for (const QString &line : headerLines(c.profile))
        textLine(painter, area, line, reportFont(11));
    const QStringList said = notes(c.profile);
    if (!said.isEmpty())
        area.setTop(area.top() + gap / 2);
    for (const QString &line : said)
        textLine(painter, area, line, reportFont(10, true));
    area.setTop(area.top() + gap);
    metricsAndBar(painter, area, c.profile);
    area.setTop(area.top() + gap);
    // What is left between the metrics and the footer goes to the daily profile, so more header
    // lines, notes or rows make its chart smaller.
    area.setBottom(area.bottom() - footerRoom);
    modalDayPart(painter, area, c);
}

void dayPage(QPainter &painter, QRect area, const QList<InputDay> &days, qsizetype first)
{
    textLine(painter, area, QStringLiteral("Dag för dag"), reportFont(14, true));
    area.setTop(area.top() + gap);
    area.setBottom(area.bottom() - footerRoom);
    // Two columns share what the gap between them leaves: a width of 2260 gives (2260 - 60) / 2 =
    // 1100 each.
    const int width = (area.width() - columnGap * (daysAcross - 1)) / daysAcross;
    const int height = area.height() / daysDown;
    // The last page stops at the end of the list and may hold fewer than six days.
    for (qsizetype i = first; i < std::min(days.size(), first + daysPerPage); ++i) {
        const int cell = int(i - first);
        // Days fill the page row by row: cell 3 is in the right column of the second row. The gap
        // taken off the height separates a chart from the title below it.
        QRect place(area.left() + (cell % daysAcross) * (width + columnGap),
                    area.top() + (cell / daysAcross) * height, width, height - gap);
        textLine(painter, place, dayTitle(days[i].readings.date), reportFont(11, true));
        // Calling an empty std::function throws, so a day without one gets its title only. The
        // picture is made here and dropped once drawn, so this loop holds one at a time.
        if (days[i].chart)
            chartIn(painter, place, days[i].chart());
    }
}

} // namespace

QList<QStringList> metricsTableRows(const GlucoseProfile &p)
{
    QList<QStringList> rows{{"Mått", "Värde", "Mål", "Uppfyllt"}};
    for (const MetricRow &row : metricRows(p)) {
        const QString target = row.target ? targetText(*row.target, row.unit) : QString();
        // Empty when there is no target or nothing to judge, so that a missing figure is not shown
        // as "Nej".
        const QString met = !row.target || !row.judged       ? QString()
                            : row.target->metBy(*row.judged) ? QStringLiteral("Ja")
                                                             : QStringLiteral("Nej");
        rows.append({row.label, row.value, target, met});
    }
    return rows;
}

QString dayTitle(const QDate &date)
{
    const QLocale swedish(QLocale::Swedish);
    // Both Qt calls count the days from Monday as 1, so 2015-02-20 gives "fredag 2015-02-20".
    return QStringLiteral("%1 %2").arg(swedish.dayName(date.dayOfWeek(), QLocale::LongFormat),
                                       date.toString(Qt::ISODate));
}

QByteArray agpReport(const AgpReportContent &content)
{
    const QList<InputDay> &days = content.profile.days;
    // Rounded up: 12 days give 17 / 6 = 2 pages and 13 give 18 / 6 = 3. No days give 0, and the
    // report is the first page alone.
    const int dayPages = int((days.size() + daysPerPage - 1) / daysPerPage);
    const int pages = 1 + dayPages;
    return a4Pdf(QStringLiteral("Glukosprofil"),
                 [&](QPainter &painter, QPdfWriter &writer, const QRect &area) {
                     firstPage(painter, area, content);
                     footer(painter, area, content.printed, 1, pages);
                     for (int page = 0; page < dayPages; ++page) {
                         // The new page comes before its content, so no blank page is left at the
                         // end. The loop counts from 0 and the first page is number 1, hence page
                         // + 2 in the footer.
                         writer.newPage();
                         dayPage(painter, area, days, qsizetype(page) * daysPerPage);
                         footer(painter, area, content.printed, page + 2, pages);
                     }
                 });
}
