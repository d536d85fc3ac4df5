#include "ChartGeometry.h"

#include <cmath>

qint32 plotX(qint32 minuteOfDay)
{
    // The product is formed in 32 bits, as it always was.
    const auto product = static_cast<qint32>(static_cast<quint32>(minuteOfDay - 360) * 960u);
    const qint64 offset = std::llrint(static_cast<double>(product) / 1440.0);
    return static_cast<qint32>(static_cast<quint32>(40 + offset));
}

qint32 plotY(qint32 tenths)
{
    const qint64 rise = std::llrint(static_cast<double>(tenths) * 3.4);
    return static_cast<qint32>(static_cast<quint32>(680 - rise));
}
