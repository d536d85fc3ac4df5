#include "ImageControl.h"

#include "ChartPicture.h"

#include <QMouseEvent>
#include <QPainter>

ImageControl::ImageControl(ChartPicture &picture, QWidget *parent)
    : QWidget(parent), picture_(picture)
{
    setMouseTracking(true); // moves are reported with no button held too
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageControl::showChanges()
{
    if (picture_.takeWholeChange())
        update();
    else if (const QRect r = picture_.takeChangedRect(); !r.isEmpty())
        update(r);
}

void ImageControl::paintEvent(QPaintEvent *event)
{
    if (picture_.isEmpty())
        return;
    QPainter painter(this);
    const QRect r = event->rect() & picture_.image().rect();
    painter.drawImage(r.topLeft(), picture_.image(), r);
}

bool ImageControl::outsideWithoutCapture(const QMouseEvent *event, Qt::MouseButtons held) const
{
    return !(held & Qt::LeftButton) && !rect().contains(event->position().toPoint());
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event); // the second press of a double click is a press too
}

void ImageControl::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton && outsideWithoutCapture(event, event->buttons()))
        return;
    const QPoint p = event->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(event->modifiers(), p.x(), p.y());
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    const Qt::MouseButtons held = event->buttons() | event->button();
    if (outsideWithoutCapture(event, held))
        return;
    const QPoint p = event->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(event->button(), event->modifiers(), p.x(), p.y());
    if (event->button() == Qt::LeftButton && rect().contains(p) && OnClick)
        OnClick();
}
