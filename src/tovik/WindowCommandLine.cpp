#include "WindowCommandLine.h"

#include "PictureFormats.h"

namespace {

QString pictureExtensions()
{
    QStringList all;
    for (const PictureFormat &f : pictureFormats())
        all << f.extensions;
    return all.join(QLatin1Char(' '));
}

CommandLineSyntax windowSyntax()
{
    return {QStringLiteral("tovik"),
            windowUsageText(),
            {},
            QStringLiteral("the window reads files, not standard input (tovik-render reads -)")};
}

} // namespace

QString windowUsageText()
{
    return QStringLiteral(
               "Usage: tovik [FILE]...\n"
               "Opens the chart window, then takes each FILE in order: a picture replaces\n"
               "the chart as \"Hämta bild\" does, any other file is drawn onto the chart\n"
               "as a table, as \"Hämta Tabell\" does. Pictures are the files ending in\n"
               "  %1\n"
               "\n"
               "  -h, --help  show this text\n"
               "  --version   show the version\n"
               "  --          take what follows as files, even when it begins with -\n")
        .arg(pictureExtensions());
}

std::variant<QStringList, CommandLineText> parseWindowCommandLine(const QStringList &arguments)
{
    return readCommandLine(windowSyntax(), arguments);
}

std::optional<CommandLineText> windowHelpOrVersion(const QStringList &arguments)
{
    return helpOrVersion(windowSyntax(), arguments);
}
