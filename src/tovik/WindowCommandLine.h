#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The outcome of reading the window's command line, after Qt has taken its
// own options: the files to open once the window is shown (none is as good
// as no command line at all), or a text to print and the exit status to end
// with before any window shows (0 for --help and --version, 2 for a usage
// error).
struct WindowCommandLine {
    std::optional<QStringList> files;
    QString message;
    int exitStatus = 0;
};

WindowCommandLine parseWindowCommandLine(const QStringList &arguments);

QString windowUsageText();
