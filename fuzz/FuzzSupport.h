#pragma once

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

// The fuzz targets work through files, as the program does: each input is
// written to a scratch file in memory-backed storage and read from there.
inline QString scratchFile(const QString &extension)
{
    const QString folder = QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm")
                                                                     : QStringLiteral("/tmp");
    return QStringLiteral("%1/tovik-fuzz-%2.%3").arg(folder).arg(getpid()).arg(extension);
}

inline void writeScratch(const QString &name, const uint8_t *data, size_t size)
{
    FILE *file = std::fopen(name.toLocal8Bit().constData(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

// Fonts and the palette need an application object; one lives for the whole run.
inline void startApplication()
{
    static int argc = 1;
    static char name[] = "tovik-fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
}
