#include "ImportCommandLine.h"

#include "ImportArguments.h"

namespace {

ParsedImportCommand usageError(const QString &why)
{
    return {std::nullopt, QStringLiteral("tovik-import: %1\n%2").arg(why, importUsageText()), 2};
}

// A step of reading the command line: empty to go on, or the outcome that ends it.
using Step = std::optional<ParsedImportCommand>;

Step takeValued(ImportCommand &c, const QString &option, const QString &value)
{
    if (option == QLatin1String("-d") || option == QLatin1String("--dir")) {
        c.folder = value;
        return std::nullopt;
    }
    if (const auto refused = takeImportOption(c.options, option, value))
        return usageError(*refused);
    return std::nullopt;
}

bool takesValue(const QString &option)
{
    return option == QLatin1String("-d") || option == QLatin1String("--dir") ||
           isImportOption(option);
}

Step takeOption(ImportCommand &c, const QStringList &args, qsizetype &i)
{
    const QString &a = args[i];
    if (a == QLatin1String("--help") || a == QLatin1String("-h"))
        return ParsedImportCommand{std::nullopt, importUsageText(), 0};
    if (a == QLatin1String("--version"))
        return ParsedImportCommand{
            std::nullopt, QStringLiteral("tovik-import %1\n").arg(QStringLiteral(TOVIK_VERSION)),
            0};
    if (a == QLatin1String("--force")) {
        c.force = true;
        return std::nullopt;
    }
    if (!takesValue(a))
        return usageError(QStringLiteral("unknown option %1").arg(a));
    if (i + 1 >= args.size() || args[i + 1].isEmpty())
        return usageError(QStringLiteral("%1 needs a value").arg(a));
    return takeValued(c, a, args[++i]);
}

} // namespace

QString importUsageText()
{
    return QStringLiteral(
        "Usage: tovik-import [-d DIR] [--name TEXT] [--id TEXT] [--tz ZONE]\n"
        "                    [--date-order dmy|mdy] [--force] EXPORT...\n"
        "Reads the exports of sensors, meters and their services and writes one\n"
        "day table per day (06:00 to 05:59) into DIR, named after the date the\n"
        "day starts on (2024-03-01.tab). Several exports are merged.\n"
        "\n"
        "  -d, --dir DIR        write the tables here (default: the current folder)\n"
        "  --name TEXT          the name for the tables, instead of the export's\n"
        "  --id TEXT            an identity number for the tables\n"
        "  --tz ZONE            show UTC times in this zone (an IANA name such as\n"
        "                       Europe/Stockholm; default: the system's)\n"
        "  --date-order dmy|mdy how to read dates such as 01-03-2024 when no row\n"
        "                       of the export tells\n"
        "  --force              replace tables that exist already\n"
        "  --help               show this text\n"
        "  --version            show the version\n"
        "\n"
        "It reads LibreView CSV, Dexcom Clarity CSV, Nightscout entries (JSON, CSV,\n"
        "TSV), Tidepool JSON, xDrip+ CSV (SiDiary) and two-column CSV.\n");
}

ParsedImportCommand parseImportCommandLine(const QStringList &arguments)
{
    ImportCommand c;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (optionsEnded || a == QLatin1String("-") || !a.startsWith(QLatin1Char('-')))
            c.exports << a;
        else if (a == QLatin1String("--"))
            optionsEnded = true;
        else if (Step end = takeOption(c, arguments, i))
            return *end;
    }
    if (c.exports.isEmpty())
        return usageError(QStringLiteral("no export given"));
    return {c, {}, 0};
}
