#include "AgpReport.h"

#include "ReportLayout.h"

#include <QLocale>
#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr int gap = 40;        // between the parts of a page
constexpr int footerRoom = 80; // under everything, for the date of printing and the page
constexpr int columnGap = 60;  // between two days side by side
constexpr int daysAcross = 2;
constexpr int daysDown = 3;
constexpr int daysPerPage = daysAcross * daysDown;
constexpr int barHeight = 70;

struct RangeLook {
    const char *name;
    const char *limits;
    QRgb colour;
};

// The ranges as the report names and colours them, from very low to very high.
constexpr std::array<RangeLook, rangeCount> rangeLooks{{
    {"Mycket låg", "under 3,0", 0x8B1A1A},
    {"Låg", "3,0–3,8", 0xE0463C},
    {"I målområdet", "3,9–10,0", 0x3A9A4A},
    {"Hög", "10,1–13,9", 0xF2C12E},
    {"Mycket hög", "över 13,9", 0xE8842A},
}};

struct MetricRow {
    QString label;
    QString value;
    QString target;
    std::optional<bool> met;
};

// "1 dag", "14 dagar"
QString daysText(int days)
{
    return days == 1 ? QStringLiteral("1 dag") : QStringLiteral("%1 dagar").arg(days);
}

QString percentText(double value)
{
    return decimalText(value) + QStringLiteral(" %");
}

QString optionalText(std::optional<double> value, const QString &unit)
{
    return value ? decimalText(*value) + unit : QStringLiteral("–");
}

QString targetText(const MetricTarget &t, const QString &unit)
{
    static const char *const words[] = {"minst", "högst", "under", "över"};
    return QStringLiteral("%1 %2%3").arg(QString::fromUtf8(words[t.comparison]),
                                         QString::number(t.limit), unit);
}

QString rangeLabel(GlucoseRange r)
{
    const RangeLook &look = rangeLooks[std::size_t(r)];
    return QStringLiteral("%1, %2").arg(QString::fromUtf8(look.name),
                                        QString::fromUtf8(look.limits));
}

MetricRow rangeRow(const ConsensusMetrics &m, GlucoseRange r, const MetricTarget &target)
{
    const double share = m.rangePercent[std::size_t(r)];
    return {rangeLabel(r), percentText(share), targetText(target, QStringLiteral(" %")),
            target.metBy(share)};
}

// A target on two ranges together, shown with the sum it is judged on.
MetricRow jointRangeRow(const ConsensusMetrics &m, GlucoseRange r, const QString &together,
                        const MetricTarget &target, double joint)
{
    return {rangeLabel(r), percentText(m.rangePercent[std::size_t(r)]),
            QStringLiteral("med %1 %2 (%3)")
                .arg(together, targetText(target, QStringLiteral(" %")), percentText(joint)),
            target.metBy(joint)};
}

std::vector<MetricRow> metricRows(const ConsensusMetrics &m)
{
    const QString gmi =
        m.gmiPercent ? QStringLiteral("%1 % (%2 mmol/mol)")
                           .arg(decimalText(*m.gmiPercent), decimalText(m.gmiMmolMol.value_or(0)))
                     : QStringLiteral("–");
    const std::optional<bool> cvMet =
        m.cvPercent ? std::optional(cvTarget.metBy(*m.cvPercent)) : std::nullopt;
    return {
        {"Dagar", QString::number(m.period.days()), targetText(daysTarget, {}),
         daysTarget.metBy(m.period.days())},
        {"Tid med värden", percentText(m.activePercent), targetText(activeTarget, " %"),
         activeTarget.metBy(m.activePercent)},
        {"Medelvärde", optionalText(m.meanMmol, " mmol/l"), {}, {}},
        {"GMI", gmi, {}, {}},
        {"Standardavvikelse (SD)", optionalText(m.sdMmol, " mmol/l"), {}, {}},
        {"Variationskoefficient (CV)", optionalText(m.cvPercent, " %"), targetText(cvTarget, " %"),
         cvMet},
        rangeRow(m, GlucoseRange::VeryLow, veryLowTarget),
        jointRangeRow(m, GlucoseRange::Low, "mycket låg", belowRangeTarget, m.belowRangePercent),
        rangeRow(m, GlucoseRange::InRange, inRangeTarget),
        jointRangeRow(m, GlucoseRange::High, "mycket hög", aboveRangeTarget, m.aboveRangePercent),
        rangeRow(m, GlucoseRange::VeryHigh, veryHighTarget),
    };
}

void tableRow(QPainter &painter, QRect &area, const QStringList &cells, bool bold)
{
    static constexpr std::array<int, 4> widths{31, 24, 35, 10}; // per cent of the width
    painter.setFont(reportFont(9, bold));
    const int height = rowHeight(painter.device(), bold);
    int x = area.left();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const int w = area.width() * widths[i] / 100;
        painter.drawText(QRect(x, area.top(), w - 20, height),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cells[i]);
        x += w;
    }
    area.setTop(area.top() + height);
    painter.drawLine(area.left(), area.top(), area.right(), area.top());
}

void metricsTable(QPainter &painter, QRect &area, const ConsensusMetrics &m)
{
    tableRow(painter, area, {"Mått", "Värde", "Mål", "Uppfyllt"}, true);
    for (const MetricRow &row : metricRows(m)) {
        const QString met = !row.met ? QString() : *row.met ? "Ja" : "Nej";
        tableRow(painter, area, {row.label, row.value, row.target, met}, false);
    }
}

void rangeBar(QPainter &painter, QRect &area, const ConsensusMetrics &m)
{
    textLine(painter, area, QStringLiteral("Tid i intervallen"), reportFont(11, true));
    area.setTop(area.top() + gap / 2);
    double total = 0;
    for (double share : m.rangePercent)
        total += share;
    double start = 0;
    for (int r = 0; r < rangeCount; ++r) {
        const int left = area.left() + int(std::lround(area.width() * start / total));
        start += m.rangePercent[r];
        const int right = area.left() + int(std::lround(area.width() * start / total));
        painter.fillRect(QRect(left, area.top(), right - left, barHeight),
                         QColor(rangeLooks[r].colour));
    }
    area.setTop(area.top() + barHeight + gap / 2);
}

void rangeLegend(QPainter &painter, QRect &area, const ConsensusMetrics &m)
{
    const QFont font = reportFont(8);
    const int height = lineHeight(painter.device(), font);
    const int width = area.width() / rangeCount;
    painter.setFont(font);
    for (int r = 0; r < rangeCount; ++r) {
        const int x = area.left() + r * width;
        painter.fillRect(QRect(x, area.top(), height, height), QColor(rangeLooks[r].colour));
        painter.drawText(QRect(x + height * 3 / 2, area.top(), width - height * 2, height),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QStringLiteral("%1 %2").arg(QString::fromUtf8(rangeLooks[r].name),
                                                     percentText(m.rangePercent[r])));
    }
    area.setTop(area.top() + height + gap);
}

// The chart scaled into area, its aspect kept, at the top left.
void chartIn(QPainter &painter, const QRect &area, const QImage &chart)
{
    if (!chart.isNull())
        painter.drawImage(
            QRect(area.topLeft(), chart.size().scaled(area.size(), Qt::KeepAspectRatio)), chart);
}

void modalDayPart(QPainter &painter, QRect area, const QImage &chart)
{
    textLine(painter, area, QStringLiteral("Dygnsprofil"), reportFont(11, true));
    const QFont small = reportFont(8);
    textLine(painter, area,
             QStringLiteral("Per kvart, utjämnat: mörk linje median, mörkare fält 25–75 %, "
                            "ljust fält 5–95 % av värdena."),
             small);
    area.setTop(area.top() + gap / 2);
    chartIn(painter, area, chart);
}

void footer(QPainter &painter, const QRect &area, const QDate &printed, int page, int pages)
{
    painter.setFont(reportFont(9));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("Utskriven %1").arg(printed.toString(Qt::ISODate)));
    painter.drawText(area, Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("Sida %1 av %2").arg(page).arg(pages));
}

void firstPage(QPainter &painter, QRect area, const AgpReportContent &c)
{
    textLine(painter, area, QStringLiteral("Glukosprofil (AGP)"), reportFont(18, true));
    area.setTop(area.top() + gap);
    for (const QString &line : c.headerLines)
        textLine(painter, area, line, reportFont(11));
    if (tooLittleData(c.metrics)) {
        area.setTop(area.top() + gap / 2);
        textLine(painter, area, tooLittleDataText(c.metrics), reportFont(10, true));
    }
    area.setTop(area.top() + gap);
    metricsTable(painter, area, c.metrics);
    area.setTop(area.top() + gap);
    rangeBar(painter, area, c.metrics);
    rangeLegend(painter, area, c.metrics);
    area.setBottom(area.bottom() - footerRoom);
    modalDayPart(painter, area, c.modalDay);
}

void dayPage(QPainter &painter, QRect area, const std::vector<ReportDay> &days, std::size_t first)
{
    textLine(painter, area, QStringLiteral("Dag för dag"), reportFont(14, true));
    area.setTop(area.top() + gap);
    area.setBottom(area.bottom() - footerRoom);
    const int width = (area.width() - columnGap * (daysAcross - 1)) / daysAcross;
    const int height = area.height() / daysDown;
    for (std::size_t i = first; i < std::min(days.size(), first + daysPerPage); ++i) {
        const int cell = int(i - first);
        QRect place(area.left() + (cell % daysAcross) * (width + columnGap),
                    area.top() + (cell / daysAcross) * height, width, height - gap);
        textLine(painter, place, dayTitle(days[i].date), reportFont(11, true));
        chartIn(painter, place, days[i].chart());
    }
}

} // namespace

QString periodLine(const ReportPeriod &period)
{
    return QStringLiteral("Period: %1 – %2 (%3)")
        .arg(period.first.toString(Qt::ISODate), period.last.toString(Qt::ISODate),
             daysText(period.days()));
}

QString dayTitle(const QDate &date)
{
    const QLocale swedish(QLocale::Swedish);
    return QStringLiteral("%1 %2").arg(swedish.dayName(date.dayOfWeek(), QLocale::LongFormat),
                                       date.toString(Qt::ISODate));
}

QString tooLittleDataText(const ConsensusMetrics &m)
{
    return QStringLiteral("För lite data: %1 (minst %2), värden under %3 av tiden (minst "
                          "%4 %). Tolka profilen med försiktighet.")
        .arg(daysText(m.period.days()))
        .arg(daysTarget.limit)
        .arg(percentText(m.activePercent))
        .arg(activeTarget.limit);
}

QByteArray agpReport(const AgpReportContent &content)
{
    const int dayPages = int((content.days.size() + daysPerPage - 1) / daysPerPage);
    const int pages = 1 + dayPages;
    return a4Pdf(QStringLiteral("Glukosprofil"),
                 [&](QPainter &painter, QPdfWriter &writer, const QRect &area) {
                     firstPage(painter, area, content);
                     footer(painter, area, content.printed, 1, pages);
                     for (int page = 0; page < dayPages; ++page) {
                         writer.newPage();
                         dayPage(painter, area, content.days, std::size_t(page) * daysPerPage);
                         footer(painter, area, content.printed, page + 2, pages);
                     }
                 });
}
