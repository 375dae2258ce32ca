#include "notify/alertplacement.h"
#include "notify/snooze.h"

#include <QtTest>

// Alert placement and the snooze delays: the arithmetic of the two notification windows.
class TestAlertPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stacksUpward();
    void restartsAtTheCorner();
    void slides();
    void snoozeDelays_data();
    void snoozeDelays();
};

void TestAlertPlacement::stacksUpward()
{
    const QRect work(0, 0, 1920, 1040);
    AlertStack stack;
    AlertPlacement first(stack), second(stack), count(stack), later(stack);
    QCOMPARE(first.Place(work, 188), QPoint(1722, 1040));
    QCOMPARE(second.Place(work, 188), QPoint(1722, 916));
    // The narrow mail-count alert keeps the x of the one below it.
    QCOMPARE(count.Place(work, AlertPlacement::WidthFor(2)), QPoint(1722, 792));
    QCOMPARE(stack.openCount, 3);

    // Closing the first leaves the others open: the next one still stands on the most recent.
    first.Release();
    QCOMPARE(later.Place(work, 188), QPoint(1722, 668));

    second.Release();
    count.Release();
    later.Release();
    QCOMPARE(stack.openCount, 0);
    AlertPlacement fresh(stack);
    QCOMPARE(fresh.Place(work, 115), QPoint(1920 - 115 - 10, 1040));
}

void TestAlertPlacement::restartsAtTheCorner()
{
    const QRect work(0, 20, 1000, 300); // top 20, bottom 320
    AlertStack stack;
    AlertPlacement a(stack), b(stack), c(stack);
    QCOMPARE(a.Place(work, 188), QPoint(802, 320));
    QCOMPARE(b.Place(work, 188), QPoint(802, 196));
    // 196 − 124 = 72 would put the top at 72 − 124, above the work area.
    QCOMPARE(c.Place(work, 188), QPoint(802, 320));
}

void TestAlertPlacement::slides()
{
    QCOMPARE(AlertPlacement::SlideUpTop(1040, 1040), 1032);
    QCOMPARE(AlertPlacement::SlideUpTop(920, 1040), 916);
    int top = 0;
    QCOMPARE(AlertPlacement::SlideDownHeight(916, 1040, top), 116);
    QCOMPARE(top, 924);
    QCOMPARE(AlertPlacement::SlideDownHeight(1036, 1040, top), -4);
}

void TestAlertPlacement::snoozeDelays_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("minutes");
    QTest::newRow("1분") << 0 << 1;
    QTest::newRow("5분") << 1 << 5;
    QTest::newRow("10분") << 2 << 10;
    QTest::newRow("30분") << 3 << 30;
    QTest::newRow("1시간") << 4 << 60;
    QTest::newRow("no choice") << -1 << 5;
    QTest::newRow("past the list") << 5 << 5;
}

void TestAlertPlacement::snoozeDelays()
{
    QFETCH(int, choice);
    QFETCH(int, minutes);
    QCOMPARE(Snooze::DelayMinutes(choice), minutes);
    // 14:00 on an OLE day plus the delay.
    const double now = 40000.0 + 14.0 / 24.0;
    QCOMPARE(qRound((Snooze::SnoozedAlarmTime(now, choice) - now) * 1440.0), minutes);
}

QTEST_GUILESS_MAIN(TestAlertPlacement)
#include "tst_alertplacement.moc"
