#pragma once

#include "CommandLine.h"
#include "ImportOptions.h"

#include <vector>

// The options that say how exports are read, as every program takes them
// from its command line: --name TEXT, --id TEXT, --tz ZONE and
// --date-order dmy|mdy, each taken into options.
std::vector<CommandLineOption> importOptions(ImportOptions &options);

// True when any of the options above was given.
bool importOptionsGiven(const ImportOptions &options);
