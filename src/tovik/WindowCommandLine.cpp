#include "WindowCommandLine.h"

#include "PictureFormats.h"

namespace {

WindowCommandLine usageError(const QString &why)
{
    return {std::nullopt, QStringLiteral("tovik: %1\n%2").arg(why, windowUsageText()), 2};
}

QString pictureExtensions()
{
    QStringList all;
    for (const PictureFormat &f : pictureFormats())
        all << f.extensions;
    return all.join(QLatin1Char(' '));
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
               "  --help     show this text\n"
               "  --version  show the version\n"
               "  --         take what follows as files, even when it begins with -\n")
        .arg(pictureExtensions());
}

WindowCommandLine parseWindowCommandLine(const QStringList &arguments)
{
    QStringList files;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (optionsEnded || !a.startsWith(QLatin1Char('-')))
            files << a;
        else if (a == QLatin1String("--"))
            optionsEnded = true;
        else if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            return {std::nullopt, windowUsageText(), 0};
        else if (a == QLatin1String("--version"))
            return {std::nullopt, QStringLiteral("tovik %1\n").arg(QStringLiteral(TOVIK_VERSION)),
                    0};
        else if (a == QLatin1String("-"))
            return usageError(QStringLiteral("the window reads files, not standard input "
                                             "(tovik-render reads -)"));
        else
            return usageError(QStringLiteral("unknown option %1").arg(a));
    }
    return {files, {}, 0};
}
