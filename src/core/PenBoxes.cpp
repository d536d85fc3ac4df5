#include "PenBoxes.h"

#include "Colours.h"
#include "IntConversion.h"

void takePenColour(Btovik &unit, QByteArrayView boxText)
{
    if (const auto number = parseLenientInt(boxText))
        unit.PENCOL = *number;
    if (const auto named = colourByName(boxText))
        unit.PENCOL = *named;
}

void takePenWidth(Btovik &unit, QByteArrayView boxText)
{
    if (const auto number = parseLenientInt(boxText))
        unit.BREDD = *number;
}
