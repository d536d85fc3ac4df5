#pragma once

#include <QString>
#include <QStringList>

// The patterns of a file dialog's filter, "Portable PixMap (*.pbm;*.pgm;*.ppm)"
// giving *.pbm, *.pgm and *.ppm: the text in its closing parentheses, split at
// blanks and at ";". "*.*" stands for every file, names without a dot too.
// A filter without parentheses is its own list of patterns.
QStringList nameFilterPatterns(const QString &filter);

// The name a save dialog holds once the user picks a filter: its extension
// becomes that of the filter's first pattern, unless the name has none or
// already matches one of the patterns ("bild.png" stays under "Graphic").
QString nameForFilter(const QString &fileName, const QStringList &patterns);
