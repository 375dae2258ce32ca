/*
 * Checks the statistics logger against a local HTTP server. An event has to go out as a
 * form-encoded POST with its text percent-encoded, and a server that accepts the request but
 * stalls may hold the caller up only briefly. Each test starts a server of its own, registers the
 * reply before the call, and reads the received request back through Last().
 */
#include "orvokit/httpcontext.h"
#include "orvokit/weblogger.h"
#include "support/testhttpserver.h"

#include <QElapsedTimer>
#include <QTest>

class TestWebLogger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void logPostsTheEvent_data();
    void logPostsTheEvent();
    void slowStatisticsServiceCostsLittle();
};

void TestWebLogger::logPostsTheEvent_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("event alone") << "exe"
                                 << "" << QByteArray("cate[]=exe");
    // In UTF-8 the two syllables of 일정 are six bytes, hence six escapes; the blank becomes %20,
    // not +, and the & becomes %26 so that it cannot begin a new field.
    QTest::newRow("with detail") << "input" << QStringLiteral("일정 a&b")
                                 << QByteArray("cate[]=input&detail=%EC%9D%BC%EC%A0%95%20a%26b");
}

void TestWebLogger::logPostsTheEvent()
{
    QFETCH(QString, event);
    QFETCH(QString, detail);
    QFETCH(QByteArray, body);
    TestHttpServer server;
    QVERIFY(server.Start());
    server.Route("/cal/statistics/insertstat.jsp", TestHttpServer::Reply{});
    HttpContext http;
    CWebLogger logger(http, server.Url(QStringLiteral("/cal/statistics/insertstat.jsp")));
    QVERIFY(logger.Log(event, detail));
    QCOMPARE(server.Last().method, QByteArray("POST"));
    QCOMPARE(server.Last().Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(server.Last().body, body);
}

void TestWebLogger::slowStatisticsServiceCostsLittle()
{
    TestHttpServer server;
    QVERIFY(server.Start());
    TestHttpServer::Reply stalled;
    stalled.stall = true;
    server.Route("/stat", stalled);
    HttpContext http; // the context's own time-outs are long
    CWebLogger logger(http, server.Url(QStringLiteral("/stat")));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!logger.Log(QStringLiteral("exe")));
    // A wait for the context's longer time-outs would break this bound; the 2000 ms are slack.
    QVERIFY(clock.elapsed() < CWebLogger::kTimeoutMs + 2000);
    // Other bodies for the same address (the usage time) under the same bound.
    clock.restart();
    QVERIFY(!logger.Post("cate[]=usage&time=5"));
    QVERIFY(clock.elapsed() < CWebLogger::kTimeoutMs + 2000);
    // The body did arrive: only the reply was given up.
    QCOMPARE(server.Last().body, QByteArray("cate[]=usage&time=5"));
}

QTEST_GUILESS_MAIN(TestWebLogger)
#include "tst_weblogger.moc"
