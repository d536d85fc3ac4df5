#include "PenBoxes.h"

#include "Colours.h"
#include "IntConversion.h"

void takePenColour(Btovik &unit, QByteArrayView boxText)
{
    if (const auto colour = resolveColourSpec(boxText))
        unit.PENCOL = *colour;
}

void takePenWidth(Btovik &unit, QByteArrayView boxText)
{
    if (const auto number = parseLenientInt(boxText))
        unit.BREDD = *number;
}
