#pragma once

#include "ImportOptions.h"

#include <QString>
#include <QStringList>
#include <optional>

struct ImportCommand {
    QString folder = QStringLiteral(".");
    bool force = false;
    ImportOptions options;
    QStringList exports;
};

// The outcome of reading the command line: a command to run, or a text to
// print and the exit status to end with (0 for --help and --version, 2 for
// a usage error).
struct ParsedImportCommand {
    std::optional<ImportCommand> command;
    QString message;
    int exitStatus = 0;
};

ParsedImportCommand parseImportCommandLine(const QStringList &arguments);

QString importUsageText();
