#include <QTest>

class tst_Picturecommands : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(tst_Picturecommands)
#include "tst_picturecommands.moc"
