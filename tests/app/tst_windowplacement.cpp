#include "WindowPlacement.h"

#include <QTest>

// Where the window opens on screens of every size: the window asks for
// 1035 × 813 inside a frame of 1, 20, 1 and 5 pixels (a window manager's
// border and title bar), its frame's corner at 241, 209; scroll bars are 15
// pixels across.
class tst_WindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
};

namespace {

const QPoint asked(241, 209);
const QSize client(1035, 813);
const QMargins framed(1, 20, 1, 5);
constexpr int bar = 15;

} // namespace

void tst_WindowPlacement::placement_data()
{
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrolls");

    QTest::newRow("a window that fits stays where it asks to be, as large")
        << framed << QRect(0, 0, 1920, 1200) << asked << client << false;
    QTest::newRow("a window that fits to the last pixel stays too")
        << framed << QRect(0, 0, 1278, 1047) << asked << client << false;
    QTest::newRow("one row too low: moved up by one, no smaller")
        << framed << QRect(0, 0, 1278, 1046) << QPoint(241, 208) << client << false;
    QTest::newRow("too low on 1280 × 1024: moved up, no smaller")
        << framed << QRect(0, 0, 1280, 1024) << QPoint(241, 186) << client << false;
    QTest::newRow("too far right: moved left, no smaller")
        << framed << QRect(0, 0, 1200, 1200) << QPoint(163, 209) << client << false;
    QTest::newRow("too tall for 1366 × 768: at the top, as tall as the area, wider by a bar")
        << framed << QRect(0, 0, 1366, 768) << QPoint(241, 0) << QSize(1050, 743) << true;
    QTest::newRow("before the window manager framed it: as tall as the whole area")
        << QMargins() << QRect(0, 0, 1366, 768) << QPoint(241, 0) << QSize(1050, 768) << true;
    QTest::newRow("too tall, and no room for the bar beside it: narrower too")
        << framed << QRect(0, 0, 1040, 768) << QPoint(0, 0) << QSize(1038, 743) << true;
    QTest::newRow("too wide only: as wide as the area, taller by a bar")
        << framed << QRect(0, 0, 1000, 1200) << QPoint(0, 209) << QSize(998, 828) << true;
    QTest::newRow("smaller both ways, 1024 × 600: the whole area")
        << framed << QRect(0, 0, 1024, 600) << QPoint(0, 0) << QSize(1022, 575) << true;
    QTest::newRow("an area below a panel and right of a dock: within it")
        << framed << QRect(48, 32, 1318, 736) << QPoint(241, 32) << QSize(1050, 711) << true;
    QTest::newRow("an area far from the place asked for: moved into it")
        << framed << QRect(1920, 0, 1366, 768) << QPoint(1920, 0) << QSize(1050, 743) << true;
}

void tst_WindowPlacement::placement()
{
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(bool, scrolls);
    const WindowPlacement place = placeWindow(asked, client, frame, available, bar);
    QCOMPARE(place.position, position);
    QCOMPARE(place.size, size);
    QCOMPARE(place.scrolls, scrolls);
    QVERIFY(available.contains(QRect(place.position, place.size.grownBy(frame))));
}

QTEST_APPLESS_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
