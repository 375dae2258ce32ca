/*
 * Checks which cookies a CookieStore keeps and which it sends back, without any network. Cookies
 * go in as raw Set-Cookie values tied to a reply address, or as a ready HttpCookie, and come out
 * as the Cookie header for another address. The table-driven test covers matching by domain, path,
 * scheme and expiry. Two further tests cover what changes over time, using a replaceable clock,
 * and the signals that let a second store follow this one.
 */
#include "orvokit/cookiestore.h"

#include <QSignalSpy>
#include <QTest>

class TestCookieStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headerForAddress_data();
    void headerForAddress();
    void expiredCookieRemovesItsMatch();
    void signalsForMirroring();
};

// Each row: the reply address, its Set-Cookie values, the address asked about and the header expected.
void TestCookieStore::headerForAddress_data()
{
    // The column names and types must match the QFETCH calls in headerForAddress, which look them
    // up by name at run time.
    QTest::addColumn<QString>("replyUrl");
    QTest::addColumn<QList<QByteArray>>("setCookies");
    QTest::addColumn<QString>("askUrl");
    QTest::addColumn<QByteArray>("header");

    const QString portal = QStringLiteral("http://127.0.0.1:18080/Mail-bin/login.cgi");
    // Path=/ matters here: without it the cookies would default to /Mail-bin and not be sent to
    // the root. Equal path lengths leave them in the order they were set.
    QTest::newRow("login cookies at the portal root")
        << portal << QList<QByteArray>{"QL_CU=u1; Path=/", "TS=1; Path=/", "HTS=h; Path=/"}
        << "http://127.0.0.1:18080/" << QByteArray("QL_CU=u1; TS=1; HTS=h");
    QTest::newRow("host-only cookie stays with its host")
        << "http://www.example.com/" << QList<QByteArray>{"a=1; Path=/"} << "http://mail.example.com/"
        << QByteArray();
    QTest::newRow("domain cookie reaches subdomains")
        << "http://login.example.com/" << QList<QByteArray>{"a=1; Domain=example.com; Path=/"}
        << "http://calendar.example.com/x" << QByteArray("a=1");
    // The address asked about lies inside the claimed domain, so the empty header shows that the
    // cookie was turned away when the reply came in.
    QTest::newRow("foreign domain is refused")
        << "http://evil.example.net/" << QList<QByteArray>{"a=1; Domain=example.com; Path=/"}
        << "http://www.example.com/" << QByteArray();
    // other.com would match a stored Domain=com, so an empty header means the attribute was not
    // accepted.
    QTest::newRow("top-level domain is refused")
        << "http://www.example.com/" << QList<QByteArray>{"a=1; Domain=com; Path=/"} << "http://other.com/"
        << QByteArray();
    // The reply's folder is /Mail-bin, and /events.xml lies outside it.
    QTest::newRow("default path is the folder of the reply")
        << "http://h.example/Mail-bin/login.cgi" << QList<QByteArray>{"a=1"} << "http://h.example/events.xml"
        << QByteArray();
    // /cal is a plain string prefix of /calendar, but the next character is "e" and not a slash,
    // so the paths do not match.
    QTest::newRow("path prefix needs a slash boundary")
        << "http://h.example/" << QList<QByteArray>{"a=1; Path=/cal"} << "http://h.example/calendar"
        << QByteArray();
    // The deeper cookie is set second yet sent first, so path length outranks insertion order.
    QTest::newRow("longer path first")
        << "http://h.example/" << QList<QByteArray>{"a=root; Path=/", "b=deep; Path=/cal/events"}
        << "http://h.example/cal/events/1.xml" << QByteArray("b=deep; a=root");
    QTest::newRow("secure cookie only over https")
        << "https://h.example/" << QList<QByteArray>{"s=1; Path=/; Secure", "p=2; Path=/"}
        << "http://h.example/" << QByteArray("p=2");
    QTest::newRow("same name, domain and path replaces")
        << "http://h.example/" << QList<QByteArray>{"a=1; Path=/", "a=2; Path=/"} << "http://h.example/"
        << QByteArray("a=2");
    QTest::newRow("malformed values are skipped")
        << "http://h.example/" << QList<QByteArray>{"", ";;;", "=novalue", "ok=1; Path=/"}
        << "http://h.example/" << QByteArray("ok=1");
    // A control byte in a name or value would break the Cookie header line it is sent in.
    QTest::newRow("control bytes refuse the cookie")
        << "http://h.example/"
        << QList<QByteArray>{"a=1\rX-Injected: 1; Path=/", "b=2\x01; Path=/", "c\x7f=3; Path=/",
                             "ok=1; Path=/"}
        << "http://h.example/" << QByteArray("ok=1");
    // Expires in the date forms servers send; a day that does not exist is no date, so that cookie stays.
    QTest::newRow("expiry in every date form")
        << "http://h.example/"
        << QList<QByteArray>{"a=1; Path=/",
                             "b=2; Path=/",
                             "c=3; Path=/",
                             "a=; Path=/; expires=Thursday, 01-Jan-70 00:00:00 GMT",
                             "b=; Path=/; Expires=Thu Jan  1 00:00:01 1970",
                             "c=; Path=/; Expires=Thu, 30 Feb 1970 00:00:00 GMT",
                             "d=4; Path=/; Expires=Fri, 31-Dec-2099 23:59:59 GMT"}
        << "http://h.example/" << QByteArray("c=; d=4");
    // Max-Age stands before Expires in one cookie and after it in the other, so the result cannot
    // depend on which attribute is read last. Max-Age=0 removes b at once despite the 2099 date.
    QTest::newRow("max-age wins over expires")
        << "http://h.example/"
        << QList<QByteArray>{"a=1; Path=/", "b=2; Path=/",
                             "a=1; Path=/; Max-Age=3600; Expires=Thu, 01 Jan 1970 00:00:00 GMT",
                             "b=2; Path=/; Expires=Fri, 31 Dec 2099 23:59:59 GMT; Max-Age=0"}
        << "http://h.example/" << QByteArray("a=1");
    QTest::newRow("quoted value keeps its quotes")
        << "http://h.example/" << QList<QByteArray>{"q=\"a b\"; Path=/"} << "http://h.example/"
        << QByteArray("q=\"a b\"");
    // The domain's case is ignored as well, so a reaches mail.example.com. SECURE is still
    // recognised, which keeps s off the plain http request.
    QTest::newRow("attribute names in any case")
        << "https://www.example.com/x/y"
        << QList<QByteArray>{"a=1; PATH=/; DOMAIN=Example.COM", "s=2; pAtH=/; Domain=example.com; SECURE"}
        << "http://mail.example.com/" << QByteArray("a=1");
}

void TestCookieStore::headerForAddress()
{
    QFETCH(QString, replyUrl);
    QFETCH(QList<QByteArray>, setCookies);
    QFETCH(QString, askUrl);
    QFETCH(QByteArray, header);
    CookieStore store;
    // All values of a row go in with one call and take effect in order, which is how a later value
    // can replace or remove an earlier one.
    store.SetCookiesFromReply(QUrl(replyUrl), setCookies);
    QCOMPARE(store.CookieHeaderFor(QUrl(askUrl)), header);
}

// Deletion uses the same call as setting: a value with the same name, domain and path but a past
// date drops the stored cookie.
void TestCookieStore::expiredCookieRemovesItsMatch()
{
    CookieStore store;
    const QUrl url(QStringLiteral("http://h.example/"));
    store.SetCookiesFromReply(url, {"TS=1; Path=/", "HIP=2; Path=/"});
    store.SetCookiesFromReply(url, {"TS=; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT"});
    QCOMPARE(store.CookieHeaderFor(url), QByteArray("HIP=2"));
    // The header alone could hide an expired entry that is still held; the count shows it has left
    // the store.
    QCOMPARE(store.AllCookies().size(), 1);

    // A cookie whose time has come is no longer sent, though nobody removed it.
    QDateTime now = QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC);
    // The lambda captures now by reference, so each later assignment to now moves the store's
    // time.
    store.SetClock([&now] { return now; });
    store.SetCookiesFromReply(url, {"PROF=p; Path=/; Expires=Fri, 18 Dec 2026 13:00:00 GMT"});
    // Max-Age counts from the store's clock.
    store.SetCookiesFromReply(url, {"AGE=a; Path=/; Max-Age=1800"});
    QCOMPARE(store.CookieHeaderFor(url), QByteArray("HIP=2; PROF=p; AGE=a"));
    // 12:30:01, one second past AGE's 1800 seconds; PROF has until 13:00.
    now = now.addSecs(1801);
    QCOMPARE(store.CookieHeaderFor(url), QByteArray("HIP=2; PROF=p"));
    // 13:00:01, one second past PROF's date. HIP has no expiry and stays.
    now = now.addSecs(1800);
    QCOMPARE(store.CookieHeaderFor(url), QByteArray("HIP=2"));
}

// The spies are never cleared, so each expected size is a running total.
void TestCookieStore::signalsForMirroring()
{
    CookieStore store;
    QSignalSpy added(&store, &CookieStore::cookieAdded);
    QSignalSpy removed(&store, &CookieStore::cookieRemoved);
    HttpCookie cookie("QL_CU", "u1");
    cookie.SetDomain(QStringLiteral("127.0.0.1"));
    cookie.SetPath(QStringLiteral("/"));

    store.Insert(cookie);
    store.Insert(cookie); // unchanged: no echo between two mirrored stores
    QCOMPARE(added.size(), 1);
    cookie.SetValue("u2");
    // The new value is stored, as the header below shows, but cookieAdded stays silent; otherwise
    // two stores feeding each other would pass the change back and forth.
    store.Insert(cookie, true); // a change that came from the mirror
    QCOMPARE(added.size(), 1);
    QCOMPARE(store.CookieHeaderFor(QUrl(QStringLiteral("http://127.0.0.1/"))), QByteArray("QL_CU=u2"));

    store.SetCookiesFromReply(QUrl(QStringLiteral("http://127.0.0.1/")), {"TS=9; Path=/"});
    QCOMPARE(added.size(), 2);
    store.Remove(cookie);
    QCOMPARE(removed.size(), 1);
    // Clear reports the cookies it drops: only TS is left by now, which takes the total from 1 to
    // 2.
    store.Clear();
    QCOMPARE(removed.size(), 2);
    QVERIFY(store.AllCookies().isEmpty());
}

QTEST_GUILESS_MAIN(TestCookieStore)
#include "tst_cookiestore.moc"
