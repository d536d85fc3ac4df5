#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QMainWindow;
class QScreen;
struct WindowPlacement;

// Keeps a main window that would open larger than its screen's available
// area within it: moved, then made smaller as far as needed, its central
// widget then scrolling inside a QScrollArea. A window that fits is left
// exactly as it is. It acts as the window opens: when it is first shown,
// with the frame the platform knows then, and again once a window manager
// has framed it, which happens only as the window is mapped.
class ScreenFit : public QObject {
    Q_OBJECT
public:
    explicit ScreenFit(QMainWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitBeforeShowing();
    void fitTheFrame();
    QScreen *screen() const;
    WindowPlacement placeAt(QPoint framePosition) const;
    void applySize(const WindowPlacement &place);
    void scrollTheClient();

    QMainWindow *window_;
    QRect asked_; // where and how large the window asked to be: its frame's place, its inside
    QSize clientSize_;
    int framingChecks_ = 40; // how often to look for a frame that has not come yet
};
