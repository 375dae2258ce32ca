/*
 * Checks the small decision functions behind the main window, which take plain values and return
 * plain values, so no window is opened. For each slot the QTest runner first calls the function of
 * the same name ending in _data, then runs the slot once per row, with QFETCH picking that row's
 * columns by name. Where a rule may return nothing, the slot turns the empty optional into a
 * marker value so that it fits in the table.
 */
#include "mainwindow/mainwindowrules.h"
#include "mainwindow/usagestats.h"

#include <QTest>

using namespace MainWindowRules;

class TestMainWindowRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void syncPeriod_data();
    void syncPeriod();
    void lockThreshold_data();
    void lockThreshold();
    void restoredPosition_data();
    void restoredPosition();
    void snapToEdges_data();
    void snapToEdges();
    void usageHours_data();
    void usageHours();
};

void TestMainWindowRules::syncPeriod_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("period"); // -1: none
    QTest::newRow("0 one hour") << 0 << 3600000;
    QTest::newRow("3 six hours") << 3 << 6 * 3600000;
    // 90000 is far beyond the small list positions of the rows above, so it passes through
    // unchanged as a period, here 90 seconds.
    QTest::newRow("larger value is milliseconds") << 90000 << 90000;
    QTest::newRow("first-run -1 means none") << -1 << -1;
}

void TestMainWindowRules::syncPeriod()
{
    QFETCH(int, setting);
    QFETCH(int, period);
    // An empty result becomes -1, the value the table uses for "no period".
    const auto got = SyncPeriodMs(setting);
    QCOMPARE(got.value_or(-1), period);
}

void TestMainWindowRules::lockThreshold_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("minutes");
    QTest::newRow("0 five minutes") << 0 << 5;
    QTest::newRow("1 ten minutes") << 1 << 10;
    QTest::newRow("6 six hours") << 6 << 360;
    QTest::newRow("7 falls back to thirty minutes") << 7 << 30;
    QTest::newRow("negative falls back") << -2 << 30;
}

void TestMainWindowRules::lockThreshold()
{
    QFETCH(int, setting);
    QFETCH(int, minutes);
    QCOMPARE(LockThresholdMs(setting), minutes * 60000);
}

void TestMainWindowRules::restoredPosition_data()
{
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<QRect>("monitor");
    QTest::addColumn<QPoint>("expected"); // (-9999, -9999): keep the default
    const QRect primary(0, 0, 1920, 1080);
    const QPoint keep(-9999, -9999);
    QTest::newRow("inside the primary screen") << QPoint(100, 200) << primary << QPoint(100, 200);
    QTest::newRow("origin restores one pixel lower") << QPoint(0, 0) << primary << QPoint(0, 1);
    QTest::newRow("right of the primary screen") << QPoint(1921, 10) << primary << keep;
    QTest::newRow("above the primary screen") << QPoint(10, -5) << primary << keep;
    // This monitor covers x from -1600 to -1 and y from -300 to 599, so the negative point lies on
    // it; being outside the primary screen is not enough to refuse a position.
    QTest::newRow("on a second monitor left of the primary")
        << QPoint(-1500, -200) << QRect(-1600, -300, 1600, 900) << QPoint(-1500, -200);
}

void TestMainWindowRules::restoredPosition()
{
    QFETCH(QPoint, saved);
    QFETCH(QRect, monitor);
    QFETCH(QPoint, expected);
    QCOMPARE(RestoredPosition(saved, monitor, QSize(1920, 1080)).value_or(QPoint(-9999, -9999)), expected);
}

void TestMainWindowRules::snapToEdges_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("expected");
    const QRect full(0, 0, 1920, 1080);
    const QRect barBelow(0, 0, 1920, 1040); // 40-pixel task bar at the bottom
    const QRect barAbove(0, 30, 1920, 1050);
    QTest::newRow("near the left edge") << QPoint(12, 300) << full << QPoint(0, 300);
    QTest::newRow("sixteen pixels off stays") << QPoint(16, 300) << full << QPoint(16, 300);
    QTest::newRow("a little above the top") << QPoint(500, -10) << full << QPoint(500, 0);
    // At x = 1485 the 425-pixel window ends at 1910, ten short of 1920, so it moves to x = 1495.
    QTest::newRow("right edge") << QPoint(1920 - 425 - 10, 300) << full << QPoint(1920 - 425, 300);
    // At y = 765 the 287-pixel window ends at 1052, twelve past the bar's top at 1040, and is
    // pulled back to y = 753.
    QTest::newRow("onto the bottom task bar")
        << QPoint(500, 1040 - 287 + 12) << barBelow << QPoint(500, 1040 - 287);
    QTest::newRow("under a top panel") << QPoint(500, 40) << barAbove << QPoint(500, 30);
    QTest::newRow("middle of the screen") << QPoint(700, 400) << barBelow << QPoint(700, 400);
}

void TestMainWindowRules::snapToEdges()
{
    QFETCH(QPoint, pos);
    QFETCH(QRect, workArea);
    QFETCH(QPoint, expected);
    QCOMPARE(SnapToEdges(pos, QSize(425, 287), QRect(0, 0, 1920, 1080), workArea, QSize(1920, 1080)),
             expected);
}

void TestMainWindowRules::usageHours_data()
{
    QTest::addColumn<quint32>("minutes");
    QTest::addColumn<QByteArray>("body");
    // Hours are rounded up with a floor of one: 0 and 60 minutes both give 1, and 61 gives 2.
    QTest::newRow("no minutes") << 0u << QByteArray("cate[]=dur&hourused=1");
    QTest::newRow("sixty minutes") << 60u << QByteArray("cate[]=dur&hourused=1");
    QTest::newRow("sixty-one minutes") << 61u << QByteArray("cate[]=dur&hourused=2");
}

void TestMainWindowRules::usageHours()
{
    QFETCH(quint32, minutes);
    QFETCH(QByteArray, body);
    QCOMPARE(UsageStats::UsageTimeBody(minutes), body);
}

QTEST_GUILESS_MAIN(TestMainWindowRules)
#include "tst_mainwindowrules.moc"
