#include "WindowPlacement.h"

#include <QtGlobal>

namespace {

// The frame's top-left corner moved as little as it takes for the frame to
// lie in the area; the frame is no larger than the area.
QPoint movedInto(QPoint position, QSize outer, const QRect &available)
{
    return {qBound(available.left(), position.x(),
                   available.left() + available.width() - outer.width()),
            qBound(available.top(), position.y(),
                   available.top() + available.height() - outer.height())};
}

} // namespace

WindowPlacement placeWindow(QPoint position, QSize size, QMargins frame, const QRect &available,
                            int scrollBar)
{
    const QSize room = available.size().shrunkBy(frame);
    // A scroll bar in one direction takes room from the other, which may then need one too.
    bool tall = false;
    bool wide = false;
    for (int round = 0; round < 2; ++round) {
        tall = tall || size.height() + (wide ? scrollBar : 0) > room.height();
        wide = wide || size.width() + (tall ? scrollBar : 0) > room.width();
    }
    const QSize wanted = size + QSize(tall ? scrollBar : 0, wide ? scrollBar : 0);
    const QSize inside = (tall || wide) ? wanted.boundedTo(room) : size;
    return {movedInto(position, inside.grownBy(frame), available), inside, tall || wide};
}
