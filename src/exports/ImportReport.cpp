#include "ImportReport.h"

#include "DayTableText.h"

namespace {

QString counted(qsizetype n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

} // namespace

QString dayReportLine(const DayReadings &day)
{
    return QStringLiteral("%1  %2").arg(dayTableFileName(day),
                                        counted(readingCount(day), "avläsning", "avläsningar"));
}

QString summaryReportLine(const ImportCounts &counts)
{
    return QStringList{counted(counts.days, "dag", "dagar"),
                       counted(counts.readings, "avläsning", "avläsningar"),
                       QStringLiteral("%1 Low, %2 High").arg(counts.low).arg(counts.high),
                       counted(counts.duplicates, "dubblett borttagen", "dubbletter borttagna"),
                       counted(counts.gaps, "glapp", "glapp")}
        .join(QStringLiteral(", "));
}
