#include <QTest>

class tst_Stamps : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(tst_Stamps)
#include "tst_stamps.moc"
