#include "pagehost/pagechannel.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

// The page process's channel: cookies cross it as they were, and frames come out whole however the bytes
// arrive.
class TestPageChannel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cookieCrossesUnchanged_data();
    void cookieCrossesUnchanged();
    void framesComeOutWhole();
    void oversizedFrameEndsTheChannel();
    void framesCrossALocalSocketBeforeItsEnd();
};

void TestPageChannel::cookieCrossesUnchanged_data()
{
    QTest::addColumn<HttpCookie>("cookie");
    HttpCookie hostOnly("QL_CU", "a1b2=c3");
    hostOnly.SetDomain(QStringLiteral("127.0.0.1"));
    hostOnly.SetPath(QStringLiteral("/"));
    QTest::newRow("host only") << hostOnly;
    HttpCookie domain("SESSION", "abc");
    domain.SetDomain(QStringLiteral(".orvo.example"));
    domain.SetPath(QStringLiteral("/messenger"));
    QTest::newRow("domain and subdomains") << domain;
    HttpCookie lasting("keep", "1");
    lasting.SetDomain(QStringLiteral("127.0.0.1"));
    lasting.SetPath(QStringLiteral("/"));
    lasting.SetSecure(true);
    lasting.SetHttpOnly(true);
    lasting.SetExpiry(QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9), Qt::UTC));
    lasting.SetSameSitePolicy(HttpCookie::SameSite::Strict);
    QTest::newRow("secure, http only, expiring") << lasting;
    HttpCookie spaced("note", "a b;c");
    spaced.SetDomain(QStringLiteral("127.0.0.1"));
    spaced.SetPath(QStringLiteral("/"));
    QTest::newRow("value to be quoted") << spaced;
}

void TestPageChannel::cookieCrossesUnchanged()
{
    QFETCH(HttpCookie, cookie);
    const QList<HttpCookie> crossed = PageChannel::CookiesFromList(PageChannel::CookiesToList({cookie}));
    QCOMPARE(crossed.size(), 1);
    const HttpCookie &got = crossed.constFirst();
    QCOMPARE(got.Name(), cookie.Name());
    QCOMPARE(got.Value(), cookie.Value());
    // A leading dot is what tells a domain cookie from a host-only one.
    QCOMPARE(got.Domain(), cookie.Domain());
    QCOMPARE(got.Path(), cookie.Path());
    QCOMPARE(got.IsSecure(), cookie.IsSecure());
    QCOMPARE(got.IsHttpOnly(), cookie.IsHttpOnly());
    QCOMPARE(got.Expiry(), cookie.Expiry());
    QCOMPARE(got.SameSitePolicy(), cookie.SameSitePolicy());
}

void TestPageChannel::framesComeOutWhole()
{
    const QByteArray bytes =
        PageChannel::Frame(PageChannel::BeforeNavigate, {7, QStringLiteral("주소"), true}) +
        PageChannel::Frame(PageChannel::Quit, {});
    QByteArray buffer;
    QList<PageChannel::Received> frames;
    for (char byte : bytes) {
        buffer += byte;
        QVERIFY(PageChannel::TakeFrames(buffer, &frames));
        if (frames.isEmpty())
            QVERIFY(!buffer.isEmpty());
    }
    QVERIFY(buffer.isEmpty());
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.at(0).type, PageChannel::BeforeNavigate);
    QCOMPARE(frames.at(0).arguments, (QVariantList{7, QStringLiteral("주소"), true}));
    QCOMPARE(frames.at(1).type, PageChannel::Quit);
}

void TestPageChannel::oversizedFrameEndsTheChannel()
{
    QByteArray buffer(4, Qt::Uninitialized);
    qToBigEndian<qint32>(PageChannel::kMaxFrame + 1, buffer.data());
    QList<PageChannel::Received> frames;
    QVERIFY(!PageChannel::TakeFrames(buffer, &frames));
    QVERIFY(frames.isEmpty());
}

// Through a real socket: a frame far larger than the system's socket buffer leaves in parts and arrives
// whole and in order, and the peer's end comes after everything it sent.
void TestPageChannel::framesCrossALocalSocketBeforeItsEnd()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    LocalListener listener;
    QVERIFY2(listener.Listen(dir.filePath(QStringLiteral("page"))), qPrintable(listener.ErrorString()));
    QSignalSpy incoming(&listener, &LocalListener::incoming);

    auto *client = new StreamSocket;
    QVERIFY(client->ConnectLocal(listener.Path()));
    auto sender = std::make_unique<PageChannel>(client);
    QTRY_COMPARE(incoming.size(), 1);
    PageChannel receiver(incoming.at(0).at(0).value<StreamSocket *>());
    QList<PageChannel::Received> got;
    connect(&receiver, &PageChannel::received, this,
            [&got](PageChannel::Message type, const QVariantList &arguments) { got.append({type, arguments}); });
    QSignalSpy closed(&receiver, &PageChannel::closed);

    QByteArray large(6 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 + i / 4096);
    sender->Send(PageChannel::Navigate, {QStringLiteral("http://127.0.0.1/첫")});
    sender->Send(PageChannel::RunScript, {large});
    sender->Send(PageChannel::Quit);
    QTRY_COMPARE_WITH_TIMEOUT(got.size(), 3, 10000);
    QCOMPARE(got.at(0).arguments, (QVariantList{QStringLiteral("http://127.0.0.1/첫")}));
    QCOMPARE(got.at(1).type, PageChannel::RunScript);
    QVERIFY(got.at(1).arguments.value(0).toByteArray() == large);
    QCOMPARE(got.at(2).type, PageChannel::Quit);
    QVERIFY(closed.isEmpty());

    sender.reset();
    QTRY_COMPARE(closed.size(), 1);
    QVERIFY(!receiver.IsOpen());
}

QTEST_GUILESS_MAIN(TestPageChannel)
#include "tst_pagechannel.moc"
