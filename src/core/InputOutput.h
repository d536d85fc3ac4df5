#pragma once

#include <QString>
#include <string>

// The texts the runtime has always shown for the common input-output errors
// («File not found», «Access denied», «Disk read error»), by errno, so that
// every reader of files says the same fault in the same words.
std::string ioMessage(int error);

// The text for a read that failed: a folder is Access denied, anything else
// a Disk read error.
std::string readFailureMessage(int error);

// Opens the file for reading and returns its descriptor, which the caller
// closes; throws InOutError with the text above when it cannot.
int openForReading(const QString &fileName);
