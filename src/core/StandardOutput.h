#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

// What the programs print: help, versions, pictures and statistics on
// standard output, errors on standard error.

// Writes text to the stream as UTF-8.
void print(FILE *stream, const QString &text);

// How standard output is named in messages.
inline const QString standardOutput = QStringLiteral("(standard output)");

// Writes bytes to standard output, the picture, the statistics or the help
// text, and flushes them at once, since a small write only fails in the
// flush (a full disk, a closed pipe). Throws WriteError with the system's
// reason.
void writeStandardOutput(const QByteArray &bytes);

// Ends a command line that asked for a text instead of a run, and returns
// the exit status: help or version on standard output (0, or 1 with
// «(standard output): REASON» on standard error when it cannot be written),
// a usage error on standard error with its own status.
int showCommandLineText(const QString &text, int exitStatus);
