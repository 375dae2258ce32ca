/*
 * Checks how MissedAlarms decides that an alarm was slept through, gathers such alarms from the
 * alarm and snooze lists, and carries pending ones over to the next run. Take marks what it
 * returns as fired in the lists themselves. Encode and Decode move the unfired alarms through
 * stored bytes, and FromEarlierRun then picks those that came due in between. Clock times are
 * passed in, so no test waits.
 */
#include "notify/missedalarms.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestMissedAlarms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void isMissed_data();
    void isMissed();
    void takeGathersOnceInTimeOrder();
    void earlierRunsAlarmsAreKeptAndGathered();
};

void TestMissedAlarms::isMissed_data()
{
    QTest::addColumn<int>("lateSeconds");
    QTest::addColumn<bool>("fired");
    QTest::addColumn<bool>("missed");
    // At 60 seconds the alarm still belongs to the timer; at 62 it is missed. With now at 9:00
    // these are alarms for 8:59:00 and 8:58:58.
    QTest::newRow("still in its minute") << 60 << false << false;
    QTest::newRow("just past its minute") << 62 << false << true;
    // Negative lateness puts the alarm in the future, here at 9:10.
    QTest::newRow("due later") << -600 << false << false;
    QTest::newRow("two hours asleep") << 7200 << false << true;
    QTest::newRow("shown before") << 7200 << true << false;
    // 90000 seconds are 25 hours, one more than the 24 after which an alarm is no longer reported.
    QTest::newRow("older than a day") << 90000 << false << false;
}

void TestMissedAlarms::isMissed()
{
    QFETCH(int, lateSeconds);
    QFETCH(bool, fired);
    QFETCH(bool, missed);
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 0));
    dataAlarm alarm;
    alarm.alarmAt = now.addSecs(-lateSeconds);
    alarm.fired = fired;
    QCOMPARE(MissedAlarms::IsMissed(alarm, now), missed);
}

void TestMissedAlarms::takeGathersOnceInTimeOrder()
{
    // The machine went to sleep at 7:00 and woke at 9:00.
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 0));
    auto make = [](int id, const QDateTime &at) {
        dataAlarm a;
        a.id = id;
        a.title = u"item %1"_s.arg(id);
        a.alarmAt = at;
        return a;
    };
    // Due at 8:00, 9:10 and 8:59:30; the snoozed one below at 7:30. Only 7:30 and 8:00 are missed,
    // and the snoozed alarm comes first because the result is ordered by time, not by list.
    AlarmList alarms{make(1, now.addSecs(-3600)), make(2, now.addSecs(600)), make(3, now.addSecs(-30))};
    AlarmList snoozed{make(4, now.addSecs(-5400))};
    const QList<dataAlarm> missed = MissedAlarms::Take(alarms, snoozed, now);
    QCOMPARE(missed.size(), 2);
    QCOMPARE(missed[0].id, 4);
    QCOMPARE(missed[1].id, 1);
    QCOMPARE(alarms.front().fired, true);
    QCOMPARE(snoozed.front().fired, true);
    QCOMPARE(std::next(alarms.begin())->fired, false); // not due yet
    QCOMPARE(alarms.back().fired, false);              // within its minute: the timer shows it
    // The fired marks set by the first call keep the same alarms from being gathered twice.
    QVERIFY(MissedAlarms::Take(alarms, snoozed, now).isEmpty());
}

void TestMissedAlarms::earlierRunsAlarmsAreKeptAndGathered()
{
    // The program ended at 18:00 and starts the next morning at 8:00.
    const QDateTime evening(QDate(2026, 12, 17), QTime(18, 0));
    auto make = [](int id, const QDateTime &at, bool fired = false) {
        dataAlarm a;
        a.id = id;
        a.title = u"항목 %1"_s.arg(id);
        a.caption = u"캡션 %1"_s.arg(id);
        a.alarmAt = at;
        // Item 3 alone is not an event, so the flag is seen to survive the round trip with a value
        // of false.
        a.isEvent = id != 3;
        a.fired = fired;
        return a;
    };
    // Due at 19:00, 17:59 (already fired) and 20:00; the snoozed one below is due at 14:00 the
    // next day.
    AlarmList alarms{make(1, evening.addSecs(3600)), make(2, evening.addSecs(-60), true),
                     make(3, evening.addSecs(7200))};
    AlarmList snoozed{make(4, evening.addSecs(20 * 3600))};
    const QList<dataAlarm> kept = MissedAlarms::Decode(MissedAlarms::Encode(alarms, snoozed));
    QCOMPARE(kept.size(), 3); // the fired one is not kept
    // Without the fired item 2, the kept order is 1, 3, 4, so index 1 is item 3.
    QCOMPARE(kept[1].title, u"항목 3"_s);
    QCOMPARE(kept[1].caption, u"캡션 3"_s);
    QCOMPARE(kept[1].isEvent, false);
    QCOMPARE(kept[1].alarmAt, evening.addSecs(7200));

    // The new run's list holds item 1 again (the service still lists it): that one the timer handles.
    const QDateTime morning(QDate(2026, 12, 18), QTime(8, 0));
    AlarmList fresh{make(1, evening.addSecs(3600))};
    AlarmList none;
    const QList<dataAlarm> missed = MissedAlarms::FromEarlierRun(kept, fresh, none, morning);
    // Item 3 is twelve hours late and reported. Item 4 is not, since at 8:00 its 14:00 is still
    // ahead.
    QCOMPARE(missed.size(), 1);
    QCOMPARE(missed[0].id, 3);
    // Unreadable input gives an empty list, so a damaged file costs the kept alarms but not the
    // start.
    QVERIFY(MissedAlarms::Decode("not json").isEmpty());
}

QTEST_GUILESS_MAIN(TestMissedAlarms)
#include "tst_missedalarms.moc"
