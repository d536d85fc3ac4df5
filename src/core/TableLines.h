#pragma once

#include <QByteArray>
#include <QByteArrayView>

enum LineKind : unsigned {
    TableStartLine = 1u << 0, // «Tabell …»: the next data line starts a new curve
    NameLine = 1u << 1,       // «Namn: …»
    IdentityLine = 1u << 2,   // «Personnummer: …»
    DateLine = 1u << 3,       // «Datum: …»
    WidthLine = 1u << 4,      // «W3 FRed»
    DataLine = 1u << 5,       // «07.30   5,3»
};

// The set of kinds a line passes; a line may be of several kinds or of none.
unsigned lineKinds(QByteArrayView line);

struct WidthLineTexts {
    QByteArray widthText;
    QByteArray colourText;
};

WidthLineTexts splitWidthLine(QByteArrayView line);

struct DataLineReading {
    QByteArray hourText;
    QByteArray minuteText;
    qint32 hour = 0; // after the shift of hours 00 to 05 to the end of the day
    qint32 minuteOfDay = 0;
    bool hasValue = false;
    QByteArray integerText;
    QByteArray decimalText;
    qint32 tenths = 0;
};

// Reads the time and value of a data line; throws ConversionError naming the
// first text that is not an integer.
DataLineReading readDataLine(QByteArrayView line);
