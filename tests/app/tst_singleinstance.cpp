#include "orvokit/platform/singleinstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondCopyRaisesOnlyAPublishedWindow();
    void terminateRequestReachesTheRunningCopy();
    void claimIsFreedWhenTheFirstCopyEnds();
    void unknownRequestIsIgnored();
};

void TestSingleInstance::secondCopyRaisesOnlyAPublishedWindow()
{
    QTemporaryDir dir;
    SingleInstance first(QStringLiteral("t"), dir.path());
    QVERIFY(first.Claim());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    // Before the window exists the second start ends and nothing is raised.
    SingleInstance early(QStringLiteral("t"), dir.path());
    QVERIFY(!early.Claim());
    QTest::qWait(100);
    QCOMPARE(raised.count(), 0);

    first.Publish();
    SingleInstance second(QStringLiteral("t"), dir.path());
    QVERIFY(!second.Claim());
    QVERIFY(raised.wait(2000));
    QCOMPARE(raised.count(), 1);
}

void TestSingleInstance::terminateRequestReachesTheRunningCopy()
{
    QTemporaryDir dir;
    SingleInstance first(QStringLiteral("t"), dir.path());
    QVERIFY(first.Claim());
    QSignalSpy terminated(&first, &SingleInstance::terminateRequested);
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    SingleInstance installer(QStringLiteral("t"), dir.path());
    QVERIFY(installer.Send(SingleInstance::kTerminateRequest));
    QVERIFY(terminated.wait(2000));
    QCOMPARE(raised.count(), 0);
}

void TestSingleInstance::claimIsFreedWhenTheFirstCopyEnds()
{
    QTemporaryDir dir;
    {
        SingleInstance first(QStringLiteral("t"), dir.path());
        QVERIFY(first.Claim());
    }
    SingleInstance next(QStringLiteral("t"), dir.path());
    QVERIFY(next.Claim());
    QVERIFY(next.IsFirst());
    // Its socket answers, though the old one was never removed by its owner.
    QSignalSpy terminated(&next, &SingleInstance::terminateRequested);
    QVERIFY(SingleInstance(QStringLiteral("t"), dir.path()).Send(SingleInstance::kTerminateRequest));
    QVERIFY(terminated.wait(2000));
}

void TestSingleInstance::unknownRequestIsIgnored()
{
    QTemporaryDir dir;
    SingleInstance first(QStringLiteral("t"), dir.path());
    QVERIFY(first.Claim());
    first.Publish();
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    QSignalSpy terminated(&first, &SingleInstance::terminateRequested);
    QVERIFY(first.Send("OrvoCalendarTerminateNow"));
    QVERIFY(first.Send(QByteArray(500, 'x')));
    QTest::qWait(200);
    QCOMPARE(raised.count() + terminated.count(), 0);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
