#include "ChartBackground.h"

#include <QTest>

class tst_ChartBackground : public QObject {
    Q_OBJECT
private slots:
    void size();
};

void tst_ChartBackground::size()
{
    const QImage chart = drawChartBackground();
    QCOMPARE(chart.size(), QSize(1031, 787));
}

QTEST_MAIN(tst_ChartBackground)
#include "tst_chartbackground.moc"
