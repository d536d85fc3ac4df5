#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

enum class GlucoseUnit { MmolPerLitre, MgPerDecilitre };

// The unit a header cell or a "units" field names ("mmol/L", "mg/dL", in
// any case, anywhere in the text), or none.
std::optional<GlucoseUnit> unitNamedIn(QByteArrayView text);

// A sensor that reads out of its range says so instead of giving a number.
enum class RangeMark : quint8 { InRange, Low, High };

// A reading's value in mmol/L tenths (53 is 5,3), as the day table holds it.
struct GlucoseValue {
    qint32 tenths = 0;
    RangeMark mark = RangeMark::InRange;
};

// What a sensor reports as "Low" (below 40 mg/dL) and "High" (above 400):
// drawn at 2,2 and 22,2, the edges of what it can measure.
inline constexpr GlucoseValue lowValue{22, RangeMark::Low};
inline constexpr GlucoseValue highValue{222, RangeMark::High};

// A non-negative decimal text, with a point or a comma ("5.3", "5,3", "95"),
// blanks around it allowed, in the unit given. mg/dL becomes mmol/L by
// dividing by 18.0156; the tenths are rounded half away from zero; anything
// above 400 mg/dL (22,2 mmol/L) is High. None when the text is no such number.
std::optional<GlucoseValue> glucoseFromText(QByteArrayView text, GlucoseUnit unit);

// The same, for a cell that may also hold the words "Low" or "High".
std::optional<GlucoseValue> glucoseFromCell(QByteArrayView text, GlucoseUnit unit);
