#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window goes on its screen and how large it is, in the terms
// QWidget::move and QWidget::resize take: the frame's top-left corner, and
// the size inside the frame.
struct WindowPlacement {
    QPoint position;
    QSize size;
    bool scrolls = false; // the window is smaller than its content, which scrolls

    bool operator==(const WindowPlacement &) const = default;
};

// A window that fits the screen's available area where it asks to be stays
// there as it is. One that does not is moved into the area, then made
// smaller as far as it must, and its content scrolls; the scroll bars,
// scrollBar pixels across, are given room beside the content while there
// is room, so that a window too tall only for the area scrolls only up and
// down.
WindowPlacement placeWindow(QPoint position, QSize size, QMargins frame, const QRect &available,
                            int scrollBar);
