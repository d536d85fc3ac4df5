#pragma once

#include "Btovik.h"

#include <QByteArrayView>

// The pen colour box: a number or a colour name sets PENCOL; any other text
// leaves it as it was.
void takePenColour(Btovik &unit, QByteArrayView boxText);

// The pen width box: a number sets BREDD, whatever its value; any other text
// leaves it as it was.
void takePenWidth(Btovik &unit, QByteArrayView boxText);
