#pragma once

#include "ChartCanvas.h"
#include "Colours.h"
#include "TableFile.h"
#include "TableLines.h"

#include <QByteArray>
#include <QString>

// The variables the window's handlers share for the whole run, under the
// names they have always had. All start at zero, empty or false.
struct Btovik {
    TableFile INFIL;   // the table file, open only during a plotting run
    QString INFILNAMN; // the table last chosen in the dialog
    QByteArray INRAD;  // the current table line
    QByteArray TEMPORD;
    QByteArray TIDSTR1A; // hour text of the previous data line, or the break marker
    QByteArray TIDSTR2A;
    QByteArray TIDSTR2B;
    QByteArray VALSTR2A;
    QByteArray VALSTR2B;
    qint32 TIDINT2A = 0;
    qint32 TIDINT1 = 0;
    qint32 TIDINT2 = 0;
    qint32 VALINT1 = 0;
    qint32 VALINT2 = 0;
    TRect TEXTEN;
    qint32 TEMPVAL1 = 0;
    qint32 TEMPVAL2 = 0;
    qint32 TVAL1 = 0;
    qint32 TVAL2 = 0;
    qint32 BREDD = 0; // pen width, from a table's width line or the pen width box
    qint32 COL = 0;
    bool RITA = false;      // the freehand pen is down
    ColourValue PENCOL = 0; // the freehand pen's colour
};
