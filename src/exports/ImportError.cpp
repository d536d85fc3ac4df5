#include "ImportError.h"

namespace {

std::string locatedText(const QString &fileName, qint64 line, const QString &message)
{
    QString where = fileName;
    if (!where.isEmpty() && line > 0)
        where += QStringLiteral(":%1").arg(line);
    else if (where.isEmpty() && line > 0)
        where = QStringLiteral("line %1").arg(line);
    return (where.isEmpty() ? message : QStringLiteral("%1: %2").arg(where, message)).toStdString();
}

} // namespace

ImportError::ImportError(const QString &message, qint64 line)
    : ImportError(QString(), line, message)
{}

ImportError::ImportError(const QString &fileName, qint64 line, const QString &message)
    : std::runtime_error(locatedText(fileName, line, message)), fileName_(fileName), line_(line),
      message_(message)
{}

ImportError ImportError::inFile(const QString &fileName) const
{
    return ImportError(fileName, line_, message_);
}

DateOrderUndecided DateOrderUndecided::inFile(const QString &fileName) const
{
    return DateOrderUndecided(fileName, line(), message());
}
