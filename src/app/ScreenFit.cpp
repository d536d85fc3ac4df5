#include "ScreenFit.h"

#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>

ScreenFit::ScreenFit(QMainWindow *window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    // The first show comes before the window is mapped; by then it has a
    // platform window that knows the frame, if the platform does.
    if (watched == window_ && event->type() == QEvent::Show && !asked_.isValid()) {
        asked_ = QRect(window_->pos(), window_->size());
        clientSize_ = window_->centralWidget()->size();
        fit();
        window_->windowHandle()->installEventFilter(this);
    } else if (watched == window_->windowHandle() && event->type() == QEvent::Expose && !exposed_ &&
               window_->windowHandle()->isExposed()) {
        exposed_ = true;
        window_->windowHandle()->removeEventFilter(this);
        fit();
    }
    return false;
}

void ScreenFit::fit()
{
    QScreen *screen = QGuiApplication::screenAt(asked_.topLeft());
    if (!screen)
        screen = window_->screen();
    const int scrollBar = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const WindowPlacement place =
        placeWindow(asked_.topLeft(), asked_.size(), window_->windowHandle()->frameMargins(),
                    screen->availableGeometry(), scrollBar);
    // A window that fits is not touched at all.
    if (window_->size() != place.size)
        window_->resize(place.size);
    if (place.scrolls)
        scrollTheClient();
    if (window_->pos() != place.position)
        window_->move(place.position);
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
