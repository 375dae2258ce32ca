#include "pagehost/pagechannel.h"

#include <QDateTime>
#include <QTest>
#include <QtEndian>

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

QTEST_GUILESS_MAIN(TestPageChannel)
#include "tst_pagechannel.moc"
