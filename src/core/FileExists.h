#pragma once

#include <QString>

// True for an existing file; a folder does not count. The commands ask this
// before they act, so that a name the user chose but that is not there ends
// the command silently.
bool fileExists(const QString &fileName);
