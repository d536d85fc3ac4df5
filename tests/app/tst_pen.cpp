#include <QTest>

class tst_Pen : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(tst_Pen)
#include "tst_pen.moc"
