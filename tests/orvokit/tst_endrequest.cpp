/*
 * Checks that SIGTERM and SIGINT reach the program as an endRequested signal with the signal's
 * name, in place of ending the process. An EndRequest holds the signal handlers while it lives: a
 * second one is refused meanwhile, and its destruction puts the earlier handlers back.
 */
#include "orvokit/platform/endrequest.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestEndRequest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void signalsBecomeARequestOnTheUiThread_data();
    void signalsBecomeARequestOnTheUiThread();
    void oneAtATimeAndDefaultsComeBack();
};

void TestEndRequest::signalsBecomeARequestOnTheUiThread_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("reason");
    QTest::newRow("SIGTERM") << SIGTERM << "SIGTERM";
    QTest::newRow("SIGINT") << SIGINT << "SIGINT";
}

void TestEndRequest::signalsBecomeARequestOnTheUiThread()
{
    QFETCH(int, signal);
    QFETCH(QString, reason);
    const std::unique_ptr<EndRequest> request = CreateEndRequest();
    QVERIFY(request);
    QSignalSpy spy(request.get(), &EndRequest::endRequested);
    // The process goes on: the program decides how to end.
    QCOMPARE(::raise(signal), 0);
    // The request is delivered through the event loop, which wait() runs for up to two seconds. A
    // signal emitted before raise() returned would be missed here.
    QVERIFY(spy.wait(2000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), reason);
}

void TestEndRequest::oneAtATimeAndDefaultsComeBack()
{
    struct sigaction before = {};
    // A null new action changes nothing and just reads the current handler.
    QCOMPARE(::sigaction(SIGTERM, nullptr, &before), 0);
    {
        // The inner block destroys first before the handler is read again.
        const std::unique_ptr<EndRequest> first = CreateEndRequest();
        QVERIFY(first);
        QVERIFY(!CreateEndRequest());
    }
    // Whatever handled the signal before (the test runner's own handler here) handles it again.
    struct sigaction after = {};
    QCOMPARE(::sigaction(SIGTERM, nullptr, &after), 0);
    QVERIFY(after.sa_handler == before.sa_handler);
    // With the first one gone, a new one can be created.
    QVERIFY(CreateEndRequest());
}

QTEST_GUILESS_MAIN(TestEndRequest)
#include "tst_endrequest.moc"
