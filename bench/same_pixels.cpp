// Compares the decoded pixels of pictures in pairs: same_pixels A1 B1 [A2 B2 ...]
// prints the first difference of each pair that differs and exits with 1 if
// any does. The benchmark proves with it that what it timed is the picture
// the program made before its speed-ups.
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

namespace {

QString difference(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull())
        return QStringLiteral("cannot be read");
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) differs").arg(x).arg(y);
        }
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    int status = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QImage a =
            QImage(QString::fromLocal8Bit(argv[i])).convertToFormat(QImage::Format_ARGB32);
        const QImage b =
            QImage(QString::fromLocal8Bit(argv[i + 1])).convertToFormat(QImage::Format_ARGB32);
        if (const QString why = difference(a, b); !why.isEmpty()) {
            std::fprintf(stderr, "%s and %s: %s\n", argv[i], argv[i + 1], qPrintable(why));
            status = 1;
        }
    }
    return argc % 2 == 1 ? status : 2;
}
