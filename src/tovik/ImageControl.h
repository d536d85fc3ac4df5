#pragma once

#include <QWidget>
#include <functional>

class ChartPicture;

// Shows a picture unscaled at its top-left corner and reports the mouse in
// picture coordinates. The left button holds the mouse while it is down, so
// its moves and release arrive wherever they happen; the right and middle
// buttons do not, so their moves and releases outside the control are lost.
class ImageControl : public QWidget {
    Q_OBJECT
public:
    using ButtonHandler = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int, int)>;
    using MoveHandler = std::function<void(Qt::KeyboardModifiers, int, int)>;

    ImageControl(ChartPicture &picture, QWidget *parent);

    ButtonHandler OnMouseDown;
    MoveHandler OnMouseMove;
    ButtonHandler OnMouseUp;
    std::function<void()> OnClick;

    // Repaints what changed in the picture since the last call.
    void showChanges();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool outsideWithoutCapture(const QMouseEvent *event, Qt::MouseButtons held) const;

    ChartPicture &picture_;
};
