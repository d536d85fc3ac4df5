#pragma once

#include <QByteArray>
#include <QString>

// How far a write goes before it counts as done.
enum class Durability {
    // On the disk itself: what the user made by hand must survive a power cut.
    Synced,
    // Handed to the system, which writes it out in its own time: for files made
    // again from their inputs at will, such as the charts of a batch.
    Unsynced,
};

// Writes bytes to a temporary file beside fileName and renames it over
// fileName only when everything was written, so a failure leaves an existing
// file as it was and no temporary behind. Where the folder takes no new file
// but the existing file may be written, the file is written in place. Throws
// WriteError: "Unable to create file "NAME"" when the file cannot be made,
// "Unable to write file "NAME": REASON" when writing it fails.
void writeFileAtomically(const QString &fileName, const QByteArray &bytes,
                         Durability durability = Durability::Synced);
