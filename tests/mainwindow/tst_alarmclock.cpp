/*
 * Checks the whole minutes left until an alarm, the step chosen from them, and the conversion
 * between QDateTime and OLE day numbers. Each data row gives an offset in seconds, from which the
 * test builds both OLE times. The minute limits are therefore checked on converted fractions of a
 * day, not on whole seconds.
 */
#include "mainwindow/alarmclock.h"

#include <QtTest>

using AlarmClock::AlarmStep;
Q_DECLARE_METATYPE(AlarmClock::AlarmStep)

class TestAlarmClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void minutes_data();
    void minutes();
    void oleDates();
};

// Alarm at 14:00 of 2009-02-25; the offset is now − alarm in seconds.
void TestAlarmClock::minutes_data()
{
    QTest::addColumn<int>("secondsAfter");
    QTest::addColumn<bool>("fired");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<AlarmStep>("step");

    QTest::newRow("on time") << 0 << false << 0 << AlarmStep::Fire;
    QTest::newRow("30 s before") << -30 << false << 0 << AlarmStep::Fire;
    QTest::newRow("30 s after") << 30 << false << 0 << AlarmStep::Fire;
    // Minutes are cut toward zero: 59 s before still counts as 0 and fires, while 60 s before
    // gives 1 and waits.
    QTest::newRow("59 s before") << -59 << false << 0 << AlarmStep::Fire;
    QTest::newRow("a minute before is not yet") << -60 << false << 1 << AlarmStep::Keep;
    QTest::newRow("a minute after is too late") << 60 << false << -1 << AlarmStep::Keep;
    QTest::newRow("already shown") << 10 << true << 0 << AlarmStep::Keep;
    QTest::newRow("five minutes past is kept") << 5 * 60 << false << -5 << AlarmStep::Keep;
    QTest::newRow("six minutes past is dropped") << 6 * 60 << true << -6 << AlarmStep::Drop;
    QTest::newRow("far ahead") << -3600 << false << 60 << AlarmStep::Keep;
}

void TestAlarmClock::minutes()
{
    QFETCH(int, secondsAfter);
    QFETCH(bool, fired);
    const QDateTime alarmAt(QDate(2009, 2, 25), QTime(14, 0));
    const double alarm = AlarmClock::ToOleDate(alarmAt);
    const double now = AlarmClock::ToOleDate(alarmAt.addSecs(secondsAfter));
    QTEST(AlarmClock::MinutesUntil(alarm, now), "minutes");
    QTEST(AlarmClock::Decide(alarm, now, fired), "step");
}

void TestAlarmClock::oleDates()
{
    QCOMPARE(AlarmClock::ToOleDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // Whole days count from 1899-12-30 and the fraction is the time of day: 2 + 18/24 = 2.75.
    QCOMPARE(AlarmClock::ToOleDate(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    const QDateTime t(QDate(2009, 2, 25), QTime(14, 30, 15));
    // 14:30:15 has no exact binary fraction, so the way back must still land on the same second.
    QCOMPARE(AlarmClock::FromOleDate(AlarmClock::ToOleDate(t)), t);
}

QTEST_GUILESS_MAIN(TestAlarmClock)
#include "tst_alarmclock.moc"
