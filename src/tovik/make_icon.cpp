// Writes the program's icon as PNG files for the desktop's icon theme:
// make_icon DIR writes DIR/32x32/apps/tovik.png and larger copies.
#include "AppIcon.h"

#include <QDir>
#include <QImage>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    const QImage icon = applicationIconImage();
    for (const int size : {32, 64, 128}) {
        const QString folder =
            QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        // Whole-pixel scaling keeps the small icon's hard edges.
        if (!QDir().mkpath(folder) ||
            !icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                 .save(folder + QStringLiteral("/tovik.png")))
            return 1;
    }
    return 0;
}
