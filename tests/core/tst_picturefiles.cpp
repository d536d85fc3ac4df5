#include <QTest>

class tst_PictureFiles : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(tst_PictureFiles)
#include "tst_picturefiles.moc"
