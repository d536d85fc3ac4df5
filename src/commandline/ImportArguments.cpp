#include "ImportArguments.h"

#include <QStringList>
#include <QTimeZone>

namespace {

std::optional<QString> takeDateOrder(ImportOptions &options, const QString &value)
{
    if (value == QLatin1String("dmy"))
        options.dateOrder = DateOrder::DayMonth;
    else if (value == QLatin1String("mdy"))
        options.dateOrder = DateOrder::MonthDay;
    else
        return QStringLiteral("--date-order is dmy or mdy, not %1").arg(value);
    return std::nullopt;
}

std::optional<QString> takeZone(ImportOptions &options, const QString &value)
{
    options.timeZone = value.toUtf8();
    if (!QTimeZone(options.timeZone).isValid())
        return QStringLiteral("--tz %1 is no time zone this system knows (such as "
                              "Europe/Stockholm)")
            .arg(value);
    return std::nullopt;
}

} // namespace

bool isImportOption(const QString &option)
{
    static const QStringList options = {"--name", "--id", "--tz", "--date-order"};
    return options.contains(option);
}

std::optional<QString> takeImportOption(ImportOptions &options, const QString &option,
                                        const QString &value)
{
    if (option == QLatin1String("--name"))
        options.name = value;
    else if (option == QLatin1String("--id"))
        options.identity = value;
    else if (option == QLatin1String("--tz"))
        return takeZone(options, value);
    else if (option == QLatin1String("--date-order"))
        return takeDateOrder(options, value);
    return std::nullopt;
}

bool importOptionsGiven(const ImportOptions &options)
{
    return !options.name.isEmpty() || !options.identity.isEmpty() || !options.timeZone.isEmpty() ||
           options.dateOrder != DateOrder::Undecided;
}
