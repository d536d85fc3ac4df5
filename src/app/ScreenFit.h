#pragma once

#include <QObject>
#include <QRect>

class QMainWindow;

// Keeps a main window that would open larger than its screen's available
// area within it: moved, then made smaller as far as needed, its central
// widget then scrolling inside a QScrollArea. A window that fits is left
// exactly as it is. It acts as the window opens: when it is first shown,
// with the frame the platform knows then, and once more when it is first
// exposed, since a window manager frames a window only as it maps it.
class ScreenFit : public QObject {
    Q_OBJECT
public:
    explicit ScreenFit(QMainWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();
    void scrollTheClient();

    QMainWindow *window_;
    QRect asked_; // where and how large the window asked to be: its frame's place, its inside
    QSize clientSize_;
    bool exposed_ = false;
};
