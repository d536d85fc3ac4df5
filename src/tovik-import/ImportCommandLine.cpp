#include "ImportCommandLine.h"

#include "ImportArguments.h"

namespace {

CommandLineSyntax importSyntax(ImportCommand &c)
{
    CommandLineSyntax syntax{QStringLiteral("tovik-import"), importUsageText(), {}, {}};
    syntax.options = {
        valueOption({QStringLiteral("d"), QStringLiteral("dir")}, c.folder),
        switchOption({QStringLiteral("force")}, c.force),
    };
    for (CommandLineOption &option : importOptions(c.options))
        syntax.options.push_back(std::move(option));
    return syntax;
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
        "  -h, --help           show this text\n"
        "  --version            show the version\n"
        "\n"
        "An option's value may also follow an equals sign (--tz=UTC); -- ends\n"
        "the options.\n"
        "\n"
        "It reads LibreView CSV, Dexcom Clarity CSV, Nightscout entries (JSON, CSV,\n"
        "TSV), Tidepool JSON, xDrip+ CSV (SiDiary) and two-column CSV.\n");
}

std::variant<ImportCommand, CommandLineText> parseImportCommandLine(const QStringList &arguments)
{
    ImportCommand c;
    const auto read = readCommandLine(importSyntax(c), arguments);
    if (const auto *end = std::get_if<CommandLineText>(&read))
        return *end;
    c.exports = std::get<QStringList>(read);
    if (c.exports.isEmpty())
        return usageError(QStringLiteral("tovik-import"), QStringLiteral("no export given"));
    return c;
}
