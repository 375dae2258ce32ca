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
    QTest::addColumn<QNetworkCookie>("cookie");
    QNetworkCookie hostOnly("QL_CU", "a1b2=c3");
    hostOnly.setDomain(QStringLiteral("127.0.0.1"));
    hostOnly.setPath(QStringLiteral("/"));
    QTest::newRow("host only") << hostOnly;
    QNetworkCookie domain("SESSION", "abc");
    domain.setDomain(QStringLiteral(".orvo.example"));
    domain.setPath(QStringLiteral("/messenger"));
    QTest::newRow("domain and subdomains") << domain;
    QNetworkCookie lasting("keep", "1");
    lasting.setDomain(QStringLiteral("127.0.0.1"));
    lasting.setPath(QStringLiteral("/"));
    lasting.setSecure(true);
    lasting.setHttpOnly(true);
    lasting.setExpirationDate(QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9), Qt::UTC));
    lasting.setSameSitePolicy(QNetworkCookie::SameSite::Strict);
    QTest::newRow("secure, http only, expiring") << lasting;
    QNetworkCookie spaced("note", "a b;c");
    spaced.setDomain(QStringLiteral("127.0.0.1"));
    spaced.setPath(QStringLiteral("/"));
    QTest::newRow("value to be quoted") << spaced;
}

void TestPageChannel::cookieCrossesUnchanged()
{
    QFETCH(QNetworkCookie, cookie);
    const QList<QNetworkCookie> crossed = PageChannel::CookiesFromList(PageChannel::CookiesToList({cookie}));
    QCOMPARE(crossed.size(), 1);
    const QNetworkCookie &got = crossed.constFirst();
    QCOMPARE(got.name(), cookie.name());
    QCOMPARE(got.value(), cookie.value());
    // A leading dot is what tells a domain cookie from a host-only one.
    QCOMPARE(got.domain(), cookie.domain());
    QCOMPARE(got.path(), cookie.path());
    QCOMPARE(got.isSecure(), cookie.isSecure());
    QCOMPARE(got.isHttpOnly(), cookie.isHttpOnly());
    QCOMPARE(got.expirationDate(), cookie.expirationDate());
    QCOMPARE(got.sameSitePolicy(), cookie.sameSitePolicy());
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
