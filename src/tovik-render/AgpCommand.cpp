#include "AgpCommand.h"

#include "AgpInputs.h"
#include "AgpReport.h"
#include "AtomicWrite.h"
#include "ModalDayChart.h"
#include "PictureFiles.h"
#include "PictureFormats.h"
#include "RenderSteps.h"

#include <algorithm>
#include <cstdio>

namespace {

// The days of all inputs, each with a date, those outside --from and --to left out,
// in date order (days of one date in the order they were read).
QList<InputDay> daysToProfile(const RenderOptions &o)
{
    QList<InputDay> days;
    for (InputDay &day : readInputs(o.tables, o.exports)) {
        if (!day.readings.date.isValid())
            throw InputError(QStringLiteral("%1: no date: give the table a line such as "
                                            "«Datum: 2024-03-01» or a name such as "
                                            "2024-03-01.tab")
                                 .arg(day.source)
                                 .toStdString());
        const QDate date = day.readings.date;
        if ((!o.from.isValid() || date >= o.from) && (!o.to.isValid() || date <= o.to))
            days.append(std::move(day));
    }
    std::stable_sort(days.begin(), days.end(), [](const InputDay &a, const InputDay &b) {
        return a.readings.date < b.readings.date;
    });
    return days;
}

// The period runs from --from, or else the first day, to --to, or else the last.
std::optional<ReportPeriod> periodOf(const QList<InputDay> &days, const RenderOptions &o)
{
    const QDate first = o.from.isValid() ? o.from
                        : days.isEmpty() ? QDate()
                                         : days.first().readings.date;
    const QDate last = o.to.isValid() ? o.to : days.isEmpty() ? QDate() : days.last().readings.date;
    if (!first.isValid() || !last.isValid())
        return std::nullopt;
    return ReportPeriod{first, last};
}

// "Namn: A" from the names of the days, each name once, in date order.
QString joinedLine(const QString &lead, const QList<InputDay> &days, QString DayReadings::*field)
{
    QStringList values;
    for (const InputDay &day : days) {
        const QString &value = day.readings.*field;
        if (!value.isEmpty() && !values.contains(value))
            values << value;
    }
    return values.isEmpty() ? QString() : lead + values.join(QStringLiteral(", "));
}

QStringList headerLines(const QList<InputDay> &days, const ReportPeriod &period)
{
    return {joinedLine(QStringLiteral("Namn: "), days, &DayReadings::name),
            joinedLine(QStringLiteral("Personnummer: "), days, &DayReadings::identity),
            periodLine(period)};
}

QByteArray reportPdf(const QList<InputDay> &days, const QStringList &header,
                     const ConsensusMetrics &metrics, const QImage &modalDay)
{
    AgpReportContent content{header, metrics, modalDay, {}, QDate::currentDate()};
    content.headerLines.removeAll(QString());
    for (const InputDay &day : days)
        content.days.push_back({day.readings.date, day.chart});
    return agpReport(content);
}

void writeOutput(const RenderOptions &o, const QImage &modalDay,
                 const std::function<QByteArray()> &makeReport)
{
    ChartPicture picture;
    picture.setBitmap(modalDay);
    if (o.output.isEmpty()) {
        writeStandardOutput(pictureFileBytes(picture, QStringLiteral("png")));
    } else if (extensionOf(o.output).toLower() == QLatin1String("pdf")) {
        writeFileAtomically(o.output, makeReport(), Durability::Unsynced);
    } else {
        writeChartPicture(picture, o.output, Durability::Unsynced);
    }
}

QString tooLittleDataNote(const ConsensusMetrics &m)
{
    const int days = m.period.days();
    return QStringLiteral("tovik-render: too little data for a reliable profile: %1 (%2 "
                          "recommended), readings for %3 % of the period (%4 % recommended)\n")
        .arg(days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days))
        .arg(daysTarget.limit)
        .arg(QString::number(m.activePercent, 'f', 1))
        .arg(activeTarget.limit);
}

} // namespace

int renderAgp(const RenderOptions &o)
{
    QList<InputDay> days;
    try {
        days = daysToProfile(o);
    } catch (const TovikError &e) {
        print(stderr, QString::fromUtf8(e.what()) + QLatin1Char('\n'));
        return 1;
    }
    std::vector<DayReadings> readings;
    for (const InputDay &day : days)
        readings.push_back(day.readings);
    const QList<DatedGrid> grids = gridsByDate(readings);
    const std::optional<ReportPeriod> period = periodOf(days, o);
    if (!period || gridValueCount(grids) == 0) {
        print(stderr, period ? QStringLiteral("tovik-render: no readings from %1 to %2\n")
                                   .arg(period->first.toString(Qt::ISODate),
                                        period->last.toString(Qt::ISODate))
                             : QStringLiteral("tovik-render: no readings\n"));
        return 1;
    }
    const ConsensusMetrics metrics = consensusMetrics(grids, *period);
    const QStringList header = headerLines(days, *period);
    const QImage chart = modalDayChart(modalDay(grids), header);
    if (tooLittleData(metrics))
        print(stderr, tooLittleDataNote(metrics));
    try {
        writeOutput(o, chart, [&] { return reportPdf(days, header, metrics, chart); });
    } catch (const TovikError &e) {
        report(o.output.isEmpty() ? standardOutput : o.output, e);
        return 1;
    }
    try {
        if (o.metrics)
            writeStandardOutput(metricsJson(metrics) + '\n');
    } catch (const TovikError &e) {
        report(standardOutput, e);
        return 1;
    }
    return 0;
}
