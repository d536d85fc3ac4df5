#include <QTest>

class tst_Insertmodes : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(tst_Insertmodes)
#include "tst_insertmodes.moc"
