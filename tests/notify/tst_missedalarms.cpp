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
};

void TestMissedAlarms::isMissed_data()
{
    QTest::addColumn<int>("lateSeconds");
    QTest::addColumn<bool>("fired");
    QTest::addColumn<bool>("missed");
    QTest::newRow("still in its minute") << 60 << false << false;
    QTest::newRow("just past its minute") << 62 << false << true;
    QTest::newRow("due later") << -600 << false << false;
    QTest::newRow("two hours asleep") << 7200 << false << true;
    QTest::newRow("shown before") << 7200 << true << false;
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
    QVERIFY(MissedAlarms::Take(alarms, snoozed, now).isEmpty());
}

QTEST_GUILESS_MAIN(TestMissedAlarms)
#include "tst_missedalarms.moc"
