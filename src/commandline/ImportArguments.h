#pragma once

#include "ImportOptions.h"

#include <QString>
#include <optional>

// The options that say how exports are read, as every program takes them
// from its command line: --name TEXT, --id TEXT, --tz ZONE and
// --date-order dmy|mdy. Each takes a value.
bool isImportOption(const QString &option);

// Takes the option's value into options. Returns why the value is refused,
// for a usage error, or nothing when it is taken.
std::optional<QString> takeImportOption(ImportOptions &options, const QString &option,
                                        const QString &value);

// True when any of the options above was given.
bool importOptionsGiven(const ImportOptions &options);
