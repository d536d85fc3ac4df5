// The yardstick for tovik's start: a bare Qt main window that shows a
// 1031 x 787 picture, ended at the picture's first paint.
#include "first_paint.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

class Picture : public QWidget {
public:
    explicit Picture(QWidget *parent) : QWidget(parent), image_(1031, 787, QImage::Format_RGB32)
    {
        image_.fill(Qt::white);
        setFixedSize(image_.size());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect().topLeft(), image_, event->rect());
    }

private:
    QImage image_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    auto *picture = new Picture(&window);
    window.setCentralWidget(picture);
    const EndAtFirstPaint end(picture);
    window.show();
    return application.exec();
}
