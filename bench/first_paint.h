#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

// Ends the process as soon as the watched widget has painted for the first
// time and the event loop has put that paint on the screen. Both windows the
// benchmark compares end here, so their times run from the process's start
// to the same moment.
class EndAtFirstPaint : public QObject {
public:
    explicit EndAtFirstPaint(QObject *watched) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // The paint happens after this filter returns, then the flush to
            // the screen; a zero timer runs once both are done.
            QTimer::singleShot(0, [] {
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};
