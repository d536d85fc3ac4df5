#include <QTest>

class tst_Manual : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(tst_Manual)
#include "tst_manual.moc"
