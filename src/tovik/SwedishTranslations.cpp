#include "SwedishTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <cstring>

namespace {

// The classes of Qt whose texts are errors: they end up in the messages the
// error box shows, which are English like the box itself.
constexpr const char *errorContexts[] = {
    "QIODevice",    "QFile",        "QFileDevice",     "QSaveFile",
    "QImageReader", "QImageWriter", "QJsonParseError",
};

// A catalogue that leaves the texts of errors as they are.
class DialogCatalogue : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        const bool error =
            context && std::any_of(std::begin(errorContexts), std::end(errorContexts),
                                   [context](const char *c) { return !std::strcmp(c, context); });
        return error ? QString() : QTranslator::translate(context, sourceText, disambiguation, n);
    }
};

void install(QCoreApplication &application, const QString &name, const QString &folder)
{
    auto *catalogue = new DialogCatalogue(&application);
    if (catalogue->load(name, folder))
        QCoreApplication::installTranslator(catalogue);
    else
        delete catalogue; // a missing catalogue leaves its texts English, nothing worse
}

} // namespace

void installSwedishTranslations(QCoreApplication &application)
{
    // The translator installed last is asked first: ours goes over Qt's.
    install(application, QStringLiteral("qt_sv"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    install(application, QStringLiteral("tovik_sv"), QStringLiteral(":/translations"));
    // Texts that Qt takes from the locale rather than from a catalogue, such
    // as the kind of a file in the file dialog's list, follow suit.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
}
