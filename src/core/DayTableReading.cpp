#include "DayTableReading.h"

#include "TableLines.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

constexpr qint32 firstMinute = 360; // 06:00
constexpr qint32 lastMinute = 1799; // 05:59 the next morning

// Tables are UTF-8 or an 8-bit code page; a line that is not valid UTF-8 is
// taken as Latin-1, so «Åsa» reads right either way.
QString lineText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// «Namn: Anna Exempel» gives "Anna Exempel": everything after the first colon,
// or after the first word when the line has no colon.
QString withoutLeadingWord(QByteArrayView line)
{
    const QString text = lineText(line);
    qsizetype cut = text.indexOf(QLatin1Char(':'));
    if (cut < 0)
        cut = text.indexOf(QLatin1Char(' '));
    return cut < 0 ? QString() : text.mid(cut + 1).trimmed();
}

// Builds one day's readings from the lines of its table, line by line.
class TableDayBuilder {
public:
    void take(QByteArrayView line);
    DayReadings finish(const QString &fileName);

private:
    void addReading(const DataLineReading &reading);

    DayReadings day_;
    QDate lineDate_;
    bool newCurve_ = true;
};

void TableDayBuilder::take(QByteArrayView line)
{
    const unsigned kinds = lineKinds(line);
    if (kinds & TableStartLine)
        newCurve_ = true;
    if ((kinds & NameLine) && day_.name.isEmpty())
        day_.name = withoutLeadingWord(line);
    if ((kinds & IdentityLine) && day_.identity.isEmpty())
        day_.identity = withoutLeadingWord(line);
    if ((kinds & DateLine) && !lineDate_.isValid())
        lineDate_ = firstDateIn(lineText(line));
    if (kinds & DataLine)
        addReading(readDataLine(line));
}

void TableDayBuilder::addReading(const DataLineReading &reading)
{
    if (!reading.hasValue)
        return;
    if (reading.minuteOfDay < firstMinute || reading.minuteOfDay > lastMinute) {
        newCurve_ = true;
        return;
    }
    if (!newCurve_ && reading.minuteOfDay < day_.curves.last().last().minuteOfDay)
        newCurve_ = true;
    if (newCurve_)
        day_.curves.append(DayCurve());
    day_.curves.last().append({reading.minuteOfDay, reading.tenths});
    newCurve_ = false;
}

DayReadings TableDayBuilder::finish(const QString &fileName)
{
    day_.date = lineDate_.isValid() ? lineDate_ : firstDateIn(QFileInfo(fileName).fileName());
    return std::move(day_);
}

} // namespace

QDate firstDateIn(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})"));
    for (const QRegularExpressionMatch &m : pattern.globalMatch(text)) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (date.isValid())
            return date;
    }
    return {};
}

DayReadings readDayTable(TableFile &file, const QString &fileName)
{
    TableDayBuilder builder;
    QByteArray line;
    while (!file.atEnd()) {
        file.readLine(line);
        builder.take(line);
    }
    return builder.finish(fileName);
}

DayReadings readDayTableText(const QByteArray &text, const QString &fileName)
{
    TableFile file;
    file.openBytes(text);
    return readDayTable(file, fileName);
}
