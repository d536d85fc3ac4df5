#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

// Files as the tests make and read them. A fixture that cannot be written
// ends the run at once: every check after it would mean nothing.

// Writes bytes to path, replacing what was there, and returns path.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return path;
}

// A file's bytes, or "(missing)" when there is no such file.
inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Everything in a folder, hidden files (such as a save's temporary), links
// that lead nowhere and special files included.
inline QStringList entriesOf(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

// Everything below a folder, its subfolders' files named by their path in it.
inline QStringList entriesUnder(const QString &dir)
{
    QStringList names;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(dir).relativeFilePath(it.next());
    names.sort();
    return names;
}

// A table's reading line: «07.30   5,3» for minute 450 of the clock and 53 tenths.
inline QByteArray readingLine(int minuteOfDay, int tenths)
{
    return QStringLiteral("%1.%2   %3,%4\n")
        .arg(minuteOfDay / 60 % 24, 2, 10, QLatin1Char('0'))
        .arg(minuteOfDay % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths / 10)
        .arg(tenths % 10)
        .toUtf8();
}
