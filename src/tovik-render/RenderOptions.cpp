#include "RenderOptions.h"

#include "ImportArguments.h"
#include "PictureFormats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

ParsedCommandLine usageError(const QString &why)
{
    return {std::nullopt, QStringLiteral("tovik-render: %1\n%2").arg(why, usageText()), 2};
}

// The value of an option that takes one, at position i; moves i past it.
std::optional<QString> valueOf(const QStringList &args, qsizetype &i)
{
    if (i + 1 >= args.size())
        return std::nullopt;
    return args[++i];
}

QString versionText()
{
    return QStringLiteral("tovik-render %1\n").arg(QStringLiteral(TOVIK_VERSION));
}

// A step of reading the command line: empty to go on, or the outcome that ends it.
using Step = std::optional<ParsedCommandLine>;

Step takeStart(RenderOptions &o, const QStringList &args, qsizetype &i)
{
    if (o.start != RenderOptions::Start::Chart)
        return usageError(QStringLiteral("choose one of --background and --blank"));
    if (args[i] == QLatin1String("--blank")) {
        o.start = RenderOptions::Start::Blank;
        return std::nullopt;
    }
    const auto file = valueOf(args, i);
    if (!file)
        return usageError(QStringLiteral("--background needs a file"));
    o.start = RenderOptions::Start::Background;
    o.background = *file;
    return std::nullopt;
}

Step takeOutput(RenderOptions &o, const QStringList &args, qsizetype &i)
{
    const QString &option = args[i];
    const auto file = valueOf(args, i);
    if (!file || file->isEmpty())
        return usageError(QStringLiteral("%1 needs a file").arg(option));
    // "-" is standard output, as without -o: written into, never a file named "-".
    o.output = *file == QLatin1String("-") ? QString() : *file;
    return std::nullopt;
}

bool isAgpOption(const QString &a)
{
    return a == QLatin1String("--agp") || a == QLatin1String("--metrics") ||
           a == QLatin1String("--from") || a == QLatin1String("--to");
}

Step takeAgpOption(RenderOptions &o, const QStringList &args, qsizetype &i)
{
    const QString option = args[i];
    if (option == QLatin1String("--agp")) {
        o.agp = true;
        return std::nullopt;
    }
    if (option == QLatin1String("--metrics")) {
        o.metrics = true;
        return std::nullopt;
    }
    const auto text = valueOf(args, i);
    const QDate date = text ? QDate::fromString(*text, Qt::ISODate) : QDate();
    if (!date.isValid())
        return usageError(QStringLiteral("%1 needs a date such as 2024-03-01").arg(option));
    (option == QLatin1String("--from") ? o.from : o.to) = date;
    return std::nullopt;
}

// How the exports among the --agp inputs are read: --name, --id, --tz, --date-order.
Step takeExportOption(RenderOptions &o, const QStringList &args, qsizetype &i)
{
    const QString option = args[i];
    const auto value = valueOf(args, i);
    if (!value || value->isEmpty())
        return usageError(QStringLiteral("%1 needs a value").arg(option));
    if (const auto refused = takeImportOption(o.exports, option, *value))
        return usageError(*refused);
    return std::nullopt;
}

// What --agp cannot go with, and the options that need it.
Step agpUsageError(const RenderOptions &o)
{
    if (!o.agp && (o.metrics || o.from.isValid() || o.to.isValid()))
        return usageError(QStringLiteral("--metrics, --from and --to go with --agp"));
    if (!o.agp && importOptionsGiven(o.exports))
        return usageError(QStringLiteral("--name, --id, --tz and --date-order go with --agp: "
                                         "they say how exports are read"));
    if (!o.agp)
        return std::nullopt;
    if (o.start != RenderOptions::Start::Chart)
        return usageError(QStringLiteral("--agp draws on the built-in chart: leave out "
                                         "--background and --blank"));
    if (o.stats)
        return usageError(QStringLiteral("--stats is for plotted tables; --agp has --metrics"));
    if (!o.eachDir.isEmpty())
        return usageError(QStringLiteral("--agp draws one profile of all the days: leave out "
                                         "--each"));
    if (o.from.isValid() && o.to.isValid() && o.from > o.to)
        return usageError(QStringLiteral("--from comes after --to"));
    if (o.tables.contains(QStringLiteral("-")))
        return usageError(QStringLiteral("--agp reads files, not standard input"));
    if (o.output.isEmpty() && o.metrics)
        return usageError(
            QStringLiteral("--metrics needs -o OUT: the picture takes standard output"));
    return std::nullopt;
}

Step takeEach(RenderOptions &o, const QStringList &args, qsizetype &i)
{
    const QString &option = args[i];
    const auto value = valueOf(args, i);
    if (!value || value->isEmpty())
        return usageError(QStringLiteral("%1 needs %2")
                              .arg(option, option == QLatin1String("--each")
                                               ? QStringLiteral("a folder")
                                               : QStringLiteral("an extension")));
    if (option == QLatin1String("--each"))
        o.eachDir = *value;
    else
        o.format = value->toLower();
    return std::nullopt;
}

Step takeOption(RenderOptions &o, const QStringList &args, qsizetype &i)
{
    const QString &a = args[i];
    if (a == QLatin1String("--help") || a == QLatin1String("-h"))
        return ParsedCommandLine{std::nullopt, usageText(), 0};
    if (a == QLatin1String("--version"))
        return ParsedCommandLine{std::nullopt, versionText(), 0};
    if (a == QLatin1String("--stats")) {
        o.stats = true;
        return std::nullopt;
    }
    if (a == QLatin1String("--blank") || a == QLatin1String("--background"))
        return takeStart(o, args, i);
    if (a == QLatin1String("-o") || a == QLatin1String("--output"))
        return takeOutput(o, args, i);
    if (isAgpOption(a))
        return takeAgpOption(o, args, i);
    if (isImportOption(a))
        return takeExportOption(o, args, i);
    if (a == QLatin1String("--each") || a == QLatin1String("--format"))
        return takeEach(o, args, i);
    return usageError(QStringLiteral("unknown option %1").arg(a));
}

bool knownFormat(const QString &ext)
{
    return ext == QLatin1String("pdf") || formatForExtension(ext) != nullptr;
}

// Two tables that would write the same file, as a usage error; none when all differ.
Step nameClash(const RenderOptions &o)
{
    QHash<QString, QString> tableFor;
    for (const QString &table : o.tables) {
        const QString out = eachOutputName(o, table);
        if (const auto seen = tableFor.constFind(out); seen != tableFor.cend())
            return usageError(QStringLiteral("%1 and %2 would both write %3")
                                  .arg(*seen, table, QDir::toNativeSeparators(out)));
        tableFor.insert(out, table);
    }
    return std::nullopt;
}

// The options of a batch (--each), or the usage error they make.
Step checkedEach(const RenderOptions &o)
{
    if (o.eachDir.isEmpty()) {
        if (o.format != QLatin1String("png"))
            return usageError(QStringLiteral("--format needs --each"));
        return std::nullopt;
    }
    if (!o.output.isEmpty())
        return usageError(QStringLiteral("choose one of -o and --each"));
    if (!knownFormat(o.format))
        return usageError(QStringLiteral("unknown format %1").arg(o.format));
    if (o.tables.contains(QStringLiteral("-")))
        return usageError(QStringLiteral("--each needs named tables, not standard input"));
    return nameClash(o);
}

// The options once every argument is read, or the usage error they make.
ParsedCommandLine checked(const RenderOptions &o, bool stdoutIsTerminal)
{
    if (o.tables.isEmpty())
        return usageError(QStringLiteral("no table given"));
    if (Step agpError = agpUsageError(o))
        return *agpError;
    if (Step end = checkedEach(o))
        return *end;
    if (!o.eachDir.isEmpty())
        return {o, {}, 0};
    if (o.output.isEmpty() && stdoutIsTerminal)
        return usageError(QStringLiteral("give -o OUT, or send standard output elsewhere"));
    if (o.output.isEmpty() && o.stats)
        return usageError(
            QStringLiteral("--stats needs -o OUT: the picture takes standard output"));
    if (o.tables.count(QStringLiteral("-")) > 1)
        return usageError(QStringLiteral("standard input can be read only once"));
    return {o, {}, 0};
}

} // namespace

QString eachOutputName(const RenderOptions &o, const QString &table)
{
    const QString file = QFileInfo(table).fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString name = dot > 0 ? file.left(dot) : file;
    return QDir(o.eachDir).filePath(name + QLatin1Char('.') + o.format);
}

QString usageText()
{
    return QStringLiteral(
        "Usage: tovik-render [--background FILE | --blank] [-o OUT] [--stats] TABLE...\n"
        "       tovik-render [--background FILE | --blank] --each DIR [--format EXT]\n"
        "                    [--stats] TABLE...\n"
        "       tovik-render --agp [--from DATE] [--to DATE] [--metrics] [--name TEXT]\n"
        "                    [--id TEXT] [--tz ZONE] [--date-order dmy|mdy] [-o OUT] INPUT...\n"
        "Plots the tables, in order, into one day chart and writes it to OUT\n"
        "(a picture in the format its extension names, or an A4 report for .pdf),\n"
        "or as PNG to standard output. '-' reads a table from standard input.\n"
        "With --each, every table gets a chart of its own, DIR/NAME.EXT.\n"
        "\n"
        "  --background FILE  start from this picture instead of the built-in chart\n"
        "  --blank            start from a blank (black) picture\n"
        "  -o, --output OUT   write the chart or report here\n"
        "  --each DIR         draw each table onto its own chart, written into DIR\n"
        "  --format EXT       the format of those charts: png (the default), pdf, bmp...\n"
        "  --stats            print one line of statistics per table\n"
        "  --agp              draw the modal day of the days the inputs hold (percentile\n"
        "                     bands and median per quarter hour); OUT .pdf is a report\n"
        "                     with the metrics and each day's chart\n"
        "  --from, --to DATE  with --agp: only the days from or to DATE (2024-03-01)\n"
        "  --metrics          with --agp: print the consensus metrics as JSON\n"
        "  INPUT              with --agp: a day table, or an export of a sensor, meter\n"
        "                     or service, as tovik-import reads it; exports are merged\n"
        "  --name, --id TEXT  with --agp: the name and identity number for the exports\n"
        "  --tz ZONE          with --agp: show the exports' UTC times in this zone\n"
        "  --date-order dmy|mdy  with --agp: how to read an export's dates such as\n"
        "                     01-03-2024 when no row of it tells\n"
        "  --help             show this text\n"
        "  --version          show the version\n");
}

ParsedCommandLine parseCommandLine(const QStringList &arguments, bool stdoutIsTerminal)
{
    RenderOptions o;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (optionsEnded || a == QLatin1String("-") || !a.startsWith(QLatin1Char('-')))
            o.tables << a;
        else if (a == QLatin1String("--"))
            optionsEnded = true;
        else if (Step end = takeOption(o, arguments, i))
            return *end;
    }
    return checked(o, stdoutIsTerminal);
}
