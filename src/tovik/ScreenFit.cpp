#include "ScreenFit.h"

#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QWindow>

ScreenFit::ScreenFit(QMainWindow *window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && event->type() == QEvent::Show && !asked_.isValid()) {
        fitBeforeShowing();
        window_->windowHandle()->installEventFilter(this);
    } else if (watched == window_->windowHandle() &&
               (event->type() == QEvent::Expose || event->type() == QEvent::Move)) {
        fitTheFrame();
    }
    return false;
}

// The first show comes before the window is mapped; by then it has a
// platform window that knows its frame, if the platform does (an X window
// manager frames a window only as it maps it).
void ScreenFit::fitBeforeShowing()
{
    asked_ = QRect(window_->pos(), window_->size());
    clientSize_ = window_->centralWidget()->size();
    const WindowPlacement place = placeAt(asked_.topLeft());
    applySize(place);
    if (window_->pos() != place.position)
        window_->move(place.position);
}

// Once framed, the frame as it stands must lie in the area too. The place is
// asked of the window itself: the widget's own idea of its frame may lag
// behind what the window manager did.
void ScreenFit::fitTheFrame()
{
    QWindow *handle = window_->windowHandle();
    // Before it is exposed the window's frame is not to be trusted (its
    // margins may be nonsense); once exposed, a window manager may still
    // publish the frame later, with no event of its own: so look again a
    // little later, for a while.
    if (!handle->isExposed() || handle->frameMargins().isNull()) {
        if (framingChecks_-- > 0)
            QTimer::singleShot(50, this, &ScreenFit::fitTheFrame);
        return;
    }
    handle->removeEventFilter(this);
    framingChecks_ = 0;
    if (screen()->availableGeometry().contains(handle->frameGeometry()))
        return;
    const WindowPlacement place = placeAt(handle->framePosition());
    applySize(place);
    handle->setFramePosition(place.position);
}

QScreen *ScreenFit::screen() const
{
    QScreen *screen = QGuiApplication::screenAt(asked_.topLeft());
    return screen ? screen : window_->screen();
}

WindowPlacement ScreenFit::placeAt(QPoint framePosition) const
{
    const int scrollBar = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return placeWindow(framePosition, asked_.size(), window_->windowHandle()->frameMargins(),
                       screen()->availableGeometry(), scrollBar);
}

// A window that fits is not touched at all.
void ScreenFit::applySize(const WindowPlacement &place)
{
    if (window_->size() != place.size)
        window_->resize(place.size);
    if (place.scrolls)
        scrollTheClient();
}

// The client keeps its size and its pixels; only the part of it the window
// has room for shows, and the scroll bars reach the rest.
void ScreenFit::scrollTheClient()
{
    if (qobject_cast<QScrollArea *>(window_->centralWidget()))
        return;
    QWidget *client = window_->takeCentralWidget();
    client->resize(clientSize_); // the window, made smaller, made it smaller too
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    window_->setCentralWidget(area);
    // In its place before it takes the client, so that the scroll bars are
    // decided for the room there is, not for a passing size that needs both.
    window_->layout()->activate();
    area->show();
    area->setWidget(client);
}
