#include "ProfileTexts.h"

#include <cmath>

namespace {

QString dateText(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

} // namespace

QString percentText(double value)
{
    return decimalText(value) + QStringLiteral(" %");
}

QString decimalText(double value)
{
    return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString daysText(double days)
{
    if (days == 1)
        return QStringLiteral("1 dag");
    const QString number =
        days == std::floor(days) ? QString::number(days, 'f', 0) : decimalText(days);
    return number + QStringLiteral(" dagar");
}

QString periodSpanText(const ProfilePeriod &period)
{
    return QStringLiteral("%1 – %2 (%3)")
        .arg(timelineText(period.start()), timelineText(period.end()), daysText(period.days()));
}

QString periodChoiceText(const PeriodChoice &c)
{
    if (c.all)
        return QStringLiteral("alla dagar");
    if (c.from.isValid() && c.to.isValid())
        return QStringLiteral("%1 – %2").arg(dateText(c.from), dateText(c.to));
    if (c.from.isValid())
        return c.days ? QStringLiteral("%1 från %2").arg(daysText(*c.days), dateText(c.from))
                      : QStringLiteral("från %1").arg(dateText(c.from));
    const QString last = c.dayCount() == 1
                             ? QStringLiteral("den senaste dagen")
                             : QStringLiteral("de senaste %1 dagarna").arg(c.dayCount());
    return c.to.isValid() ? QStringLiteral("%1 till och med %2").arg(last, dateText(c.to)) : last;
}

QString periodLine(const ProfilePeriod &period)
{
    return QStringLiteral("Period: %1, %2")
        .arg(periodSpanText(period), periodChoiceText(period.choice));
}

QString targetGroupText(TargetGroup group)
{
    switch (group) {
    case TargetGroup::Standard:
        break;
    case TargetGroup::Older:
        return QStringLiteral("Mål för äldre och personer med hög risk");
    case TargetGroup::Pregnancy:
        return QStringLiteral("Mål för graviditet vid typ 1-diabetes");
    }
    return QStringLiteral("Mål för de flesta vuxna med typ 1- eller typ 2-diabetes");
}

QString peopleText(const GlucoseProfile &profile)
{
    return (profile.names + profile.identities).join(QStringLiteral(", "));
}

QString figuresLine(const ConsensusMetrics &m)
{
    const QString mean = m.meanMmol ? decimalText(*m.meanMmol) : QStringLiteral("–");
    const QString inRange = percentText(m.share(RangeFigure::InRange));
    if (m.meterReadingsOnly)
        return QStringLiteral("Endast mätarvärden: medel %1 mmol/l, i målområdet %2")
            .arg(mean, inRange);
    return QStringLiteral("I målområdet %1, medel %2 mmol/l, GMI %3 %")
        .arg(inRange, mean, m.gmiPercent ? decimalText(*m.gmiPercent) : QStringLiteral("–"));
}

QString tooLittleDataText(const ConsensusMetrics &m)
{
    const Shortfall s = shortfallOf(m);
    if (!s.any())
        return {};
    QStringList parts;
    if (s.days)
        parts
            << QStringLiteral("%1 (minst %2)").arg(daysText(m.period.days())).arg(daysTarget.limit);
    if (s.active)
        parts << QStringLiteral("värden under %1 av tiden (minst %2 %)")
                     .arg(percentText(m.activePercent.value_or(0)))
                     .arg(activeTarget.limit);
    return QStringLiteral("För lite data: %1. Tolka profilen med försiktighet.")
        .arg(parts.join(QStringLiteral(", ")));
}

QString meterReadingsOnlyText()
{
    return QStringLiteral("Endast mätarvärden: måtten räknas på avläsningarna, och ingen "
                          "dygnsprofil ritas av så få värden.");
}

QStringList chartLines(const GlucoseProfile &profile)
{
    const QString person = peopleText(profile);
    return {person.isEmpty() ? QString() : QStringLiteral("Namn: ") + person,
            QStringLiteral("Period: ") + periodSpanText(profile.metrics.period),
            figuresLine(profile.metrics)};
}
