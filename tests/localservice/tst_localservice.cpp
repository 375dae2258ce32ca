// The local service as the program meets it: over real HTTP, HTTPS and TCP, in a private instance pinned
// to 25 February 2009, 09:00 (a Wednesday).

#include "service/hostroles.h"
#include "support/localserviceprocess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace {

// Plain copy of what the tests need from a QNetworkReply, taken before Request() deletes the reply
// together with its manager. A default-constructed Reply stands for "no answer"; faults() uses one
// when the server closed the connection.
struct Reply
{
    // Stays 0 when no status line came back, because the missing status attribute is an invalid
    // QVariant and converts to 0.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    // Header names are compared without regard to case, as HTTP requires, and the first match
    // wins. An absent header and an empty one both give an empty array, so a test that must tell
    // them apart has to look at the header list itself.
    QByteArray Header(const QByteArray &name) const
    {
        for (const auto &h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        }
        return {};
    }
};

// A flat view of an XML reply: "parent/child" paths to the text of their first occurrence, plus the
// attributes as "path@name".
QMultiHash<QString, QString> ReadXml(const QByteArray &xml, bool *wellFormed = nullptr)
{
    // Siblings of the same name share one path, so their entries pile up under one key. Tests that
    // have to tell records apart walk the XML themselves, as calendarsCarryWhatTheReaderLooksFor()
    // and alarmListAndItemCheck() do.
    QMultiHash<QString, QString> out;
    QXmlStreamReader r(xml);
    QStringList path;
    QString text;
    // The reader also reports its end after a parse error, so a malformed or empty body ends the
    // loop. What was read up to that point is still returned.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            path.append(r.name().toString());
            const QString p = path.join(QLatin1Char('/'));
            // Attributes are stored at the start tag, before the element's text is known. For
            // <response><ERROR TYPE="1001"/></response> this gives the key "response/ERROR@TYPE"
            // with the value "1001".
            for (const auto &a : r.attributes())
                out.insert(p + QLatin1Char('@') + a.name().toString(), a.value().toString());
            // Drops what was collected for the parent, so that a child's text does not begin with
            // the parent's indentation.
            text.clear();
        } else if (r.isCharacters()) {
            // Appended, not assigned, since the reader may deliver one text in several pieces, for
            // instance around a CDATA section.
            text += r.text();
        } else if (r.isEndElement()) {
            // Entered at the end tag, when the text is complete. <event><id>5</id></event> gives
            // "event/id" = "5" and then "event" with an empty text, which is why
            // contains("alarms") works on a mere container element.
            out.insert(path.join(QLatin1Char('/')), text.trimmed());
            text.clear();
            // Must follow the insert above, which still needs this element's name in the path. The
            // reader reports an end tag only for an element it has opened, so the list is not
            // empty here.
            path.removeLast();
        }
    }
    // An empty body counts as not well formed as well, because the document ended before its root
    // element.
    if (wellFormed)
        *wellFormed = !r.hasError();
    return out;
}

} // namespace

// Drives one service process from start to end. Qt Test runs the slots in the order of their
// declaration, and a slot named with "_data" supplies the rows for its test. The process, its data
// and the cookie jar are shared, so what one test creates or switches is there for the next: some
// tests rely on a state not touched before, others use "at least" counts because items have been
// added. Tests that need a session call SignIn() themselves. Moving a slot can therefore change
// results.
class TestLocalService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A failure in here keeps Qt Test from running the tests at all, which is wanted, as they need
    // the running service.
    void initTestCase();
    void cleanupTestCase();

    void login_data();
    void login();
    void staleOrMissingCookieIsRefused();
    void browserHandOver_data();
    void browserHandOver();

    // Expects SMS to be unauthorised at first and switches it on at its end, so nothing before it
    // may authorise it.
    void calendarsCarryWhatTheReaderLooksFor();
    void eventLifecycle();
    void repeatingEventScopes_data();
    void repeatingEventScopes();
    void sharedCalendarAlarmOnly();
    void memorialsLunarAndSolar();
    void lunarMemorialStartsInItsLunarYear_data();
    void lunarMemorialStartsInItsLunarYear();
    void todosAndSubTodoChecks_data();
    void todosAndSubTodoChecks();

    void alarmListAndItemCheck();
    void countersMailAndDirectory();
    // Expects the calendar version the service starts with and then replaces it, so nothing before
    // it may call SetVersions().
    void versionsPixelAndStatistics();

    // Here and below, row functions run after initTestCase(), but they use nothing from the
    // service; where a row needs its address, a place marker is filled in by the test.
    void pagesHoldTheAddressWords_data();
    void pagesHoldTheAddressWords();
    void dayToolTipRecords();

    void faults_data();
    void faults();
    void badRequests_data();
    void badRequests();

    void notificationExchange();

    // Reading a mail marks it read: after the notification test, which counts unread mail.
    void sitePagesTheProgramOpens_data();
    void sitePagesTheProgramOpens();
    // Takes the authorisation back at its end, whatever state it found.
    void settingsPageCertifiesSms();
    void signUpAndFindIdOverHttps();
    void changeListingForSync();

    void slowClientsDoNotHoldTheWorkers();
    void chunkedBodyOverTheLimitIsRefusedAtOnce();
    void pathCalendarMustBeTheAccounts();
    void adminTokenOnlyInTheHeader();
    void dataFolderIsLockedByTheRunningService();

private:
    // Sends one request and waits for the answer. With form left true, verbs other than GET get
    // the form content type; pass false for a request that carries its keys in the query and has
    // no body.
    Reply Request(const QByteArray &verb, const QString &url, const QByteArray &body = {}, bool form = true);
    Reply Get(const QString &path) { return Request("GET", m_service.HttpBase() + path); }
    Reply Post(const QString &path, const QByteArray &body)
    {
        return Request("POST", m_service.HttpBase() + path, body);
    }
    // Puts the demo account's cookies into m_jar as a side effect; later Request() calls send them
    // along.
    bool SignIn(bool secure = false);
    QJsonObject PageData(const QString &month);
    QByteArray CookieHeader();
    // One request over a bare socket; answers the whole reply (head and body), empty when none came.
    QByteArray RawExchange(const QByteArray &request);
    QList<QJsonObject> ItemsOn(const QString &day, const QString &title);

    LocalServiceProcess m_service;
    // Belongs to this object between requests. A QNetworkAccessManager takes ownership of a jar
    // given to it, so whoever lends the jar out has to set the parent back before that manager is
    // destroyed.
    QNetworkCookieJar *m_jar = nullptr;
    // The default TLS settings plus the service's own CA, without which the HTTPS requests would
    // fail on an unknown issuer.
    QSslConfiguration m_tls;
};

// Starts the service, prepares TLS and cookies for Request(), and then checks the hosts file
// twice: as text and through the HostRoles reader.
void TestLocalService::initTestCase()
{
    // The fixed clock is what makes dates in the tests literal values: "today" is 2009-02-25 and
    // the shared review on 2009-02-26 is tomorrow.
    QVERIFY2(m_service.Start({QStringLiteral("--now"), QStringLiteral("2009-02-25T09:00:00")}),
             qPrintable(m_service.ErrorString()));
    m_jar = new QNetworkCookieJar(this);
    m_tls = QSslConfiguration::defaultConfiguration();
    const auto ca = QSslCertificate::fromPath(m_service.CaFile());
    // fromPath() returns an empty list for a missing or unreadable file. Checking here reports
    // that directly instead of as a TLS error in the first HTTPS request.
    QCOMPARE(ca.size(), 1);
    // Added to the default list, not put in its place.
    m_tls.addCaCertificates(ca);
    // The hosts file points every role at this instance and names the CA.
    QFile hosts(m_service.HostsFile());
    QVERIFY(hosts.open(QIODevice::ReadOnly));
    const QByteArray text = hosts.readAll();
    // The line break is part of the comparison, so that the address has to end there: without it a
    // port 8080 would also be found in a line that says 80801.
    QVERIFY(text.contains(QByteArray("CalendarHost = " + m_service.HttpBase().toUtf8() + '\n')));
    QVERIFY(text.contains(QByteArray("SecureLoginHost = " + m_service.HttpsBase().toUtf8() + '\n')));
    QVERIFY(text.contains(QByteArray("CAFile = " + m_service.CaFile().toUtf8() + '\n')));
    // ... in the form the program reads.
    HostRoles roles;
    QStringList warnings;
    // Loading can succeed and still leave warnings, so both the result and an empty warning list
    // are required.
    QVERIFY(roles.Load(m_service.HostsFile(), &warnings));
    QCOMPARE(warnings, QStringList());
    // Url() is checked to put the path behind the role's root; Root() gives the address alone.
    QCOMPARE(roles.Url(HostRole::CalendarHost, QStringLiteral("/x")),
             m_service.HttpBase() + QStringLiteral("/x"));
    QCOMPARE(roles.Root(HostRole::SecureLoginHost), m_service.HttpsBase());
    QCOMPARE(roles.Root(HostRole::TrackHost), m_service.HttpBase());
    QCOMPARE(roles.Options().caFile, m_service.CaFile());
}

// Runs once after the last test. Stopping is itself a test: a service that does not end properly
// on the signal fails the run even when the other tests passed.
void TestLocalService::cleanupTestCase()
{
    QVERIFY2(m_service.Stop(), "the service did not stop cleanly on SIGTERM");
}

// Turns Qt's asynchronous call into a plain function call. The steps at the end have an order:
// copy the results, delete the reply, take the jar back, and only then let the manager go out of
// scope.
Reply TestLocalService::Request(const QByteArray &verb, const QString &url, const QByteArray &body, bool form)
{
    // A fresh manager per request: a new connection each time, so a closed connection is never retried.
    QNetworkAccessManager manager;
    // Cookies set by the answer land in the shared jar, so a sign-in carries over to later
    // requests. The call also makes the manager the jar's owner.
    manager.setCookieJar(m_jar);
    // Redirects are handed back as they are, which lets browserHandOver() look at the 302 and its
    // Location. A test that wants to follow them needs its own manager, as in
    // sitePagesTheProgramOpens().
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest request{QUrl(url)};
    request.setSslConfiguration(m_tls);
    // Shorter than the 15 seconds waited below, so a stalled transfer ends with an error from Qt
    // before the wait itself gives up.
    request.setTransferTimeout(10000);
    // Set by hand because sendCustomRequest() knows nothing of forms.
    if (form && verb != "GET")
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = manager.sendCustomRequest(request, verb, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    // The spy does not see a signal sent before it was made. Asking first avoids waiting the full
    // 15 seconds for one that has already gone by.
    if (!reply->isFinished())
        done.wait(15000);
    Reply r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.error = reply->error();
    r.body = reply->readAll();
    r.headers = reply->rawHeaderPairs();
    // Deleted at once, not with deleteLater(), as the values have been copied and the manager is
    // about to go as well.
    delete reply;
    // Without this the manager's destructor would delete the jar, and the next request would use a
    // dangling pointer.
    m_jar->setParent(this);
    return r;
}

// Returns true when the login was accepted. In spite of its name the header carries "200 OK" on
// success, so its mere presence says nothing.
bool TestLocalService::SignIn(bool secure)
{
    const QString base = secure ? m_service.HttpsBase() : m_service.HttpBase();
    const Reply r = Request("POST", base + QStringLiteral("/Mail-bin/login.cgi"),
                            "id=demo&pw=orvo1234&url=http%3A%2F%2F%28*%29orvoplan");
    return r.Header("X-OrvoLogin-Error") == "200 OK";
}

// Formats the jar's cookies as a Cookie header value for requests written by hand over a socket,
// which do not pass through the network manager. Without cookies the result is empty.
QByteArray TestLocalService::CookieHeader()
{
    QByteArray cookie;
    // The separator goes before every cookie but the first: A=1 and B=2 become "A=1; B=2".
    for (const QNetworkCookie &c : m_jar->cookiesForUrl(QUrl(m_service.HttpBase())))
        cookie += (cookie.isEmpty() ? "" : "; ") + c.name() + '=' + c.value();
    return cookie;
}

// Sends the bytes exactly as given, for requests the Qt client would complete or repeat on its
// own. Reading ends when the announced body is complete, when the server has closed the
// connection, or after about three seconds.
QByteArray TestLocalService::RawExchange(const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_service.HttpPort());
    // A failed connection also gives an empty result, the same as a server that closes without
    // answering.
    if (!socket.waitForConnected(3000))
        return {};
    socket.write(request);
    QByteArray received;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) {
        // Searched anew in each round, because the blank line that ends the head may arrive split
        // over two reads.
        const qsizetype head = received.indexOf("\r\n\r\n");
        if (head >= 0) {
            const QRegularExpression length(QStringLiteral("(?i)content-length: *(\\d+)"));
            const auto m = length.match(QString::fromLatin1(received.left(head)));
            // With the head ending at byte 100 and "Content-Length: 20", 100 + 4 + 20 = 124 bytes
            // are needed, the 4 being the blank line's "\r\n\r\n". Without that header the loop
            // runs on until the connection closes or the time is up.
            if (m.hasMatch() && received.size() >= head + 4 + m.captured(1).toLongLong())
                break;
        }
        // Unread bytes are fetched first even when the peer has already closed, otherwise the tail
        // of a reply would be lost.
        if (socket.state() != QAbstractSocket::ConnectedState && !socket.bytesAvailable())
            break;
        // Short waits let the conditions above be tested again often; the result is ignored
        // because readAll() simply returns nothing when no data came.
        socket.waitForReadyRead(100);
        received += socket.readAll();
    }
    return received;
}

// The data of one month, given as "2009-03", for the signed-in account. A body that is not a JSON
// object gives an empty object, so callers then see a month without items and fail on their own
// expectations.
QJsonObject TestLocalService::PageData(const QString &month)
{
    const Reply r = Get(QStringLiteral("/messenger/data.json?month=") + month);
    return QJsonDocument::fromJson(r.body).object();
}

// Finds items by exact day and exact title, as the tests know the demo data by these and not by
// id. The result keeps the service's order and is empty when nothing fits.
QList<QJsonObject> TestLocalService::ItemsOn(const QString &day, const QString &title)
{
    QList<QJsonObject> found;
    // The day "2009-02-26" is cut to its month "2009-02" for the request, and the loop then
    // narrows the result to the day.
    for (const QJsonValue &v : PageData(day.left(7)).value(QLatin1String("items")).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("date")).toString() == day &&
            o.value(QLatin1String("title")).toString() == title)
            found.append(o);
    }
    return found;
}

// --- sign-in ---

void TestLocalService::login_data()
{
    // The rows cover both transports and show that the id is compared without regard to case while
    // the password is not. A wrong password, an unknown id and a missing password have to come out
    // as refusals in the same way.
    QTest::addColumn<bool>("secure");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("secure, right password")
        << true << QByteArray("id=demo&pw=orvo1234&url=http%3A%2F%2F%28*%29orvoplan") << true;
    QTest::newRow("plain, right password")
        << false << QByteArray("id=demo&pw=orvo1234&url=http%3A%2F%2F%28*%29orvoplan") << true;
    QTest::newRow("id compared in lower case") << false << QByteArray("id=DeMo&pw=orvo1234&url=x") << true;
    QTest::newRow("wrong password") << true << QByteArray("id=demo&pw=orvo12345&url=x") << false;
    QTest::newRow("password in other case") << false << QByteArray("id=demo&pw=ORVO1234&url=x") << false;
    QTest::newRow("unknown id") << false << QByteArray("id=nobody&pw=orvo1234&url=x") << false;
    QTest::newRow("no password") << false << QByteArray("id=demo&url=x") << false;
}

// Signs in with each row's form and checks the header, the cookies and, for accepted rows, that
// the cookies open a protected address.
void TestLocalService::login()
{
    QFETCH(bool, secure);
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);
    // A fresh jar per row: cookies of an earlier sign-in would hide a login that sets none, and
    // would make the refused rows fail.
    m_jar->deleteLater();
    m_jar = new QNetworkCookieJar(this);
    const QString base = secure ? m_service.HttpsBase() : m_service.HttpBase();
    const Reply r = Request("POST", base + QStringLiteral("/Mail-bin/login.cgi"), body);
    // Holds for refused rows too: a wrong password is reported in a header of an otherwise
    // successful reply, not through an HTTP error status.
    QVERIFY2(r.error == QNetworkReply::NoError, qPrintable(QString::number(r.error)));
    QCOMPARE(r.Header("X-OrvoLogin-Error") == "200 OK", accepted);
    QVERIFY(r.headers.size() > 0);
    QStringList names;
    for (const QNetworkCookie &c : m_jar->cookiesForUrl(QUrl(m_service.HttpBase() + QStringLiteral("/"))))
        names.append(QString::fromLatin1(c.name()));
    if (!accepted) {
        // A refusal has to carry the header with some other text; a missing header would otherwise
        // pass as "not accepted".
        QVERIFY(!r.Header("X-OrvoLogin-Error").isEmpty());
        // A refused login must not leave a partial set of cookies behind.
        QVERIFY(names.isEmpty());
        return;
    }
    // All five, and reaching the plain-HTTP hosts even when set over HTTPS.
    names.sort();
    QCOMPARE(names, (QStringList{"HIP", "HTS", "PROF", "QL_CU", "TS"}));
    // Asks for something only a valid session gets, over plain HTTP, even when the row signed in
    // over HTTPS.
    QCOMPARE(
        ReadXml(Get(QStringLiteral("/preference")).body).value(QStringLiteral("preference/use-event-url")),
        QStringLiteral("true"));
}

// Goes through a session's end: valid, expired on the server while the jar still holds the
// cookies, then forged in one cookie.
void TestLocalService::staleOrMissingCookieIsRefused()
{
    QVERIFY(SignIn());
    QVERIFY(ReadXml(Get(QStringLiteral("/alarm/simple_list.xml")).body).contains(QStringLiteral("alarms")));
    // Ends the sessions on the server side only. The jar is unchanged, so the next requests send
    // cookies that have become stale.
    QVERIFY(m_service.ExpireSessions());
    const auto xml = ReadXml(Get(QStringLiteral("/alarm/simple_list.xml")).body);
    // The three kinds of address refuse in their own ways: XML answers carry an ERROR with TYPE
    // 1001 and a URL, the page shows the sign-in form with status 200, and the JSON data answers
    // 401.
    QCOMPARE(xml.value(QStringLiteral("response/ERROR@TYPE")), QStringLiteral("1001"));
    QVERIFY(!xml.value(QStringLiteral("response/ERROR@URL")).isEmpty());
    const Reply page = Get(QStringLiteral("/messenger/?todo_visible=1"));
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("action=\"/Mail-bin/login.cgi\""));
    QCOMPARE(Get(QStringLiteral("/messenger/data.json")).status, 401);
    // A forged TS with a live QL_CU is no session either.
    QVERIFY(SignIn());
    // The loop works on copies, so changing one does not touch the jar.
    for (QNetworkCookie c : m_jar->cookiesForUrl(QUrl(m_service.HttpBase()))) {
        if (c.name() == "TS") {
            c.setValue("1");
            // Replaces the stored cookie that has the same name, domain and path; QL_CU and the
            // others keep their valid values.
            m_jar->updateCookie(c);
        }
    }
    QCOMPARE(ReadXml(Get(QStringLiteral("/preference")).body).value(QStringLiteral("response/ERROR@TYPE")),
             QStringLiteral("1001"));
    // Replaces the forged TS, so the jar ends with a working session.
    QVERIFY(SignIn());
}

void TestLocalService::browserHandOver_data()
{
    // "SELF" stands for the service's own address, whose port is chosen at run time;
    // browserHandOver() fills it in for both the target and the expected location.
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("validSession");
    QTest::addColumn<QString>("location"); // empty: the sign-in page is shown
    QTest::newRow("own page") << "/sharp/today_schedule" << true << "/sharp/today_schedule";
    QTest::newRow("own absolute address") << "SELF/sharp/todo_view" << true << "SELF/sharp/todo_view";
    // Absolute and scheme-relative addresses of another host both have to end at "/", since a
    // browser would leave the site for either of them.
    QTest::newRow("foreign host goes to the root") << "http://example.com/steal" << true << "/";
    QTest::newRow("scheme-relative foreign host") << "//example.com/x" << true << "/";
    QTest::newRow("stale session") << "/sharp/todo_view" << false << "";
}

// Plays the step in which the program opens a browser already signed in: its cookies travel as
// form fields, and the answer sets them in the browser and redirects to the target.
void TestLocalService::browserHandOver()
{
    QFETCH(QString, target);
    QFETCH(bool, validSession);
    QFETCH(QString, location);
    target.replace(QLatin1String("SELF"), m_service.HttpBase());
    location.replace(QLatin1String("SELF"), m_service.HttpBase());
    QVERIFY(SignIn());
    // Encoded because an address can contain "&", "=" and "?", which would otherwise split the
    // form in the wrong places.
    QByteArray form = "url=" + QUrl::toPercentEncoding(target);
    for (const QNetworkCookie &c : m_jar->cookiesForUrl(QUrl(m_service.HttpBase()))) {
        QByteArray value = c.value();
        // One wrong value is enough to spoil the session; the remaining cookies are passed on as
        // they are.
        if (!validSession && c.name() == "QL_CU")
            value = "0000";
        form += '&' + c.name() + '=' + QUrl::toPercentEncoding(QString::fromLatin1(value));
    }
    // A browser that has none of the program's cookies.
    m_jar->deleteLater();
    // Has to come after the form was built, as that reads the old jar. From here on, cookies in
    // the jar can only come from this reply.
    m_jar = new QNetworkCookieJar(this);
    const Reply r = Post(QStringLiteral("/Mail-bin/uin_open2.cgi"), form);
    if (location.isEmpty()) {
        QCOMPARE(r.status, 200);
        QVERIFY(r.body.contains("/Mail-bin/login.cgi"));
        // With a stale session the browser gets the sign-in page and none of the cookies it was
        // handed.
        QVERIFY(m_jar->cookiesForUrl(QUrl(m_service.HttpBase())).isEmpty());
        return;
    }
    QCOMPARE(r.status, 302);
    QCOMPARE(QString::fromUtf8(r.Header("Location")), location);
    // Five is the full set that login() checks by name.
    QCOMPARE(m_jar->cookiesForUrl(QUrl(m_service.HttpBase())).size(), 5);
}

// --- calendars and items ---

void TestLocalService::calendarsCarryWhatTheReaderLooksFor()
{
    QVERIFY(SignIn());
    const Reply r = Get(QStringLiteral("/calendars/?format=xml"));
    QXmlStreamReader xml(r.body);
    // One hash per calendar, with keys relative to the calendar element. ReadXml() would mix the
    // fields of the calendars under the same paths.
    QList<QHash<QString, QString>> calendars;
    QHash<QString, QString> current;
    QString element;
    QStringList stack;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            stack.append(xml.name().toString());
            // Depth 1 is the root and depth 2 a calendar, so a new calendar starts with an empty
            // hash.
            if (stack.size() == 2)
                current.clear();
        } else if (xml.isCharacters() && stack.size() >= 3) {
            // The first two names are cut off, so a text four levels deep is stored under a key
            // such as "alarm/delta-sec". Text at depth 2 or above is only spacing between elements
            // and is left out by the condition.
            current[stack.mid(2).join(QLatin1Char('/'))] += xml.text().toString();
        } else if (xml.isEndElement()) {
            // Tested before the name is removed: at a calendar's end tag the stack still holds two
            // names.
            if (stack.size() == 2)
                calendars.append(current);
            stack.removeLast();
        }
    }
    QVERIFY(!xml.hasError());
    QCOMPARE(stack.size(), 0);
    QVERIFY(calendars.size() >= 6);
    // Each flag records that at least one calendar shows a certain variant. The loop also checks
    // the fields that no calendar may lack.
    bool shared = false, readOnly = false, hidden = false, serviceType1 = false, broken = false, rgb = false,
         shortHex = false, sourceId = false;
    for (const auto &c : calendars) {
        for (const char *key : {"name", "color", "status", "writable", "visible", "service-type",
                                "alarm/alarm-type", "alarm/delta-sec"})
            QVERIFY2(!c.value(QLatin1String(key)).isEmpty(), key);
        // Either kind of id will do, since some calendars are known by a source-id.
        QVERIFY(!c.value(QStringLiteral("id")).isEmpty() || !c.value(QStringLiteral("source-id")).isEmpty());
        // A status other than NORMAL and BROKEN counts as shared here; the exact word is not
        // checked.
        shared |= c[QStringLiteral("status")] != QLatin1String("NORMAL") &&
                  c[QStringLiteral("status")] != QLatin1String("BROKEN");
        readOnly |= c[QStringLiteral("writable")] == QLatin1String("false");
        hidden |= c[QStringLiteral("visible")] == QLatin1String("false");
        serviceType1 |= c[QStringLiteral("service-type")] == QLatin1String("1");
        broken |= c[QStringLiteral("status")] == QLatin1String("BROKEN");
        rgb |= c[QStringLiteral("color")].startsWith(QLatin1String("rgb("));
        // Matches the three-digit form such as "#3af" but not "#33aaff", so that a reader of
        // colours meets the short form, too.
        shortHex |= QRegularExpression(QStringLiteral("^#[0-9a-fA-F]{3}$"))
                        .match(c[QStringLiteral("color")])
                        .hasMatch();
        sourceId |= !c.value(QStringLiteral("source-id")).isEmpty();
    }
    // The demo data has to offer every variant, or the program's reader would not be exercised
    // with it.
    QVERIFY(shared && readOnly && hidden && serviceType1 && broken && rgb && shortHex && sourceId);
    QCOMPARE(Get(QStringLiteral("/preference/sms_authorize")).body, QByteArray("authorized false"));
    // Changed through the test interface and then read as the program reads it, in plain text and
    // not XML.
    QVERIFY(m_service.SetSmsAuthorized(true));
    QCOMPARE(Get(QStringLiteral("/preference/sms_authorize")).body, QByteArray("authorized true"));
}

void TestLocalService::eventLifecycle()
{
    QVERIFY(SignIn());
    // The body as the event editor builds it.
    const QByteArray create =
        "event[title]=%EC%A0%90%EC%8B%AC+%26+%ED%9A%8C%EC%9D%98&event[calendar_id]=1&event[allday]=false"
        "&event[start_at]=20090226T12:00:00&event[end_at]=20090226T13:30:00&meta[set_alarm]=true"
        "&alarm[delta_sec]=600&alarm[program]=1&alarm[sms]=0&event[description]=%EB%A9%94%EB%AA%A8"
        "&event[url]=http%3A%2F%2Fexample.com%2F%3Fa%3D1%26b%3D2";
    // Each further step uses the id from this answer, so a create that returns none stops the test
    // below.
    const Reply created = Post(QStringLiteral("/calendars/1/events.xml"), create);
    QCOMPARE(created.status, 200);
    const QString id = ReadXml(created.body).value(QStringLiteral("event/id"));
    QVERIFY(!id.isEmpty());

    // Read back with a separate request, which shows what was stored and not just what the create
    // answer echoed.
    auto read = ReadXml(Get(QStringLiteral("/calendars/1/events/%1.xml").arg(id)).body);
    // "%26" in the form is part of the title, while a bare "&" separates fields. The title must
    // come back with its "&", and as proper XML.
    QCOMPARE(read.value(QStringLiteral("event/title")), QStringLiteral("점심 & 회의"));
    // Sent as "20090226T12:00:00" and returned with dashes as "2009-02-26T12:00:00". The service
    // takes the compact form but writes one form.
    QCOMPARE(read.value(QStringLiteral("event/start-at")), QStringLiteral("2009-02-26T12:00:00"));
    QCOMPARE(read.value(QStringLiteral("event/end-at")), QStringLiteral("2009-02-26T13:30:00"));
    QCOMPARE(read.value(QStringLiteral("event/allday")), QStringLiteral("false"));
    QCOMPARE(read.value(QStringLiteral("event/calendar-id")), QStringLiteral("1"));
    QCOMPARE(read.value(QStringLiteral("event/url")), QStringLiteral("http://example.com/?a=1&b=2"));
    QCOMPARE(read.value(QStringLiteral("event/description")), QStringLiteral("메모"));
    // An absent key and an empty element both compare equal to QString(), so either is accepted
    // for an event without repetition.
    QCOMPARE(read.value(QStringLiteral("event/repeat-id")), QString());
    // The program channel alone gives type 2; sharedCalendarAlarmOnly() shows the number for
    // several channels together.
    QCOMPARE(read.value(QStringLiteral("event/alarm/alarm-type")), QStringLiteral("2"));
    QCOMPARE(read.value(QStringLiteral("event/alarm/delta-sec")), QStringLiteral("600"));
    QVERIFY(!read.value(QStringLiteral("event/alarm/id")).isEmpty());

    // An update that makes it all-day, done, with no alarm channel and no description area.
    const QByteArray update =
        "event[title]=%EC%A0%90%EC%8B%AC&event[calendar_id]=2&event[allday]=true"
        "&event[start_at]=20090227&event[end_at]=20090227"
        "&event[completed_at]=2009-02-25T09:10:00&event[url]=&meta[set_alarm]=true"
        "&alarm[delta_sec]=600&alarm[quillo]=0&alarm[program]=0&alarm[touch]=0"
        "&alarm[gadget]=0&alarm[sms]=0&meta[set_repeat]=true&repeat[setting]=false&_method=put";
    // Posted to calendar 1 while the form names calendar 2, which moves the event. It is then read
    // under calendar 2 with the same id.
    QCOMPARE(Post(QStringLiteral("/calendars/1/events/%1.xml").arg(id), update).status, 200);
    read = ReadXml(Get(QStringLiteral("/calendars/2/events/%1.xml").arg(id)).body);
    QCOMPARE(read.value(QStringLiteral("event/allday")), QStringLiteral("true"));
    // An all-day date without a time comes back as midnight of that day.
    QCOMPARE(read.value(QStringLiteral("event/start-at")), QStringLiteral("2009-02-27T00:00:00"));
    QCOMPARE(read.value(QStringLiteral("event/calendar-id")), QStringLiteral("2"));
    QCOMPARE(read.value(QStringLiteral("event/completed-at")), QStringLiteral("2009-02-25T09:10:00"));
    // A field sent empty clears the value, whereas the description, not sent at all, keeps its old
    // text in the check that follows.
    QCOMPARE(read.value(QStringLiteral("event/url")), QString());
    QCOMPARE(read.value(QStringLiteral("event/description")), QStringLiteral("메모"));
    // The form says set_alarm=true, but with each channel at 0 no alarm is left over.
    QVERIFY(!read.contains(QStringLiteral("event/alarm/alarm-type")));

    // Deletion is a POST with "_method=delete". The leading "&" leaves an empty first field, which
    // the service has to skip.
    const Reply deleted = Post(QStringLiteral("/calendars/2/events/%1.xml").arg(id), "&_method=delete");
    QCOMPARE(deleted.status, 200);
    QVERIFY(!deleted.body.isEmpty());
    // TYPE 1004 is the answer for an item that does not exist, here because it was just deleted.
    QCOMPARE(ReadXml(Get(QStringLiteral("/calendars/2/events/%1.xml").arg(id)).body)
                 .value(QStringLiteral("response/ERROR@TYPE")),
             QStringLiteral("1004"));
    // Writing into the read-only calendar (the holidays, id 4) is refused.
    QByteArray intoHolidays = create;
    // The calendar is changed in the form as well as in the path, so the refusal with 1003 comes
    // from the calendar being read-only and not from a mismatch between the two.
    intoHolidays.replace("event[calendar_id]=1", "event[calendar_id]=4");
    QCOMPARE(ReadXml(Post(QStringLiteral("/calendars/4/events.xml"), intoHolidays).body)
                 .value(QStringLiteral("response/ERROR@TYPE")),
             QStringLiteral("1003"));
}

void TestLocalService::repeatingEventScopes_data()
{
    // The form to send for an existing weekly series; the next two columns say which Wednesdays of
    // March then carry the old and the new title.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("titledDays");  // days of March 2009 with the series' title afterwards
    QTest::addColumn<QStringList>("changedDays"); // days with the changed title
    // Moves the time from 10:00 to 15:00 and gives a new title. The date is 11 March, the
    // occurrence being edited, not the first day of the series.
    const QByteArray change = "event[title]=%EB%B3%80%EA%B2%BD&event[calendar_id]=1&event[allday]=false"
                              "&event[start_at]=20090311T15:00:00&event[end_at]=20090311T16:00:00"
                              "&event[completed_at]=&event[url]=&meta[is_date_changed]=false";
    // Common tail of the changing rows: channels off, the same weekly rule, and the override to
    // PUT. The doubled "&" has to be tolerated as an empty field.
    const QByteArray rule =
        "&meta[set_alarm]=true&alarm[delta_sec]=600&alarm[quillo]=0&alarm[program]=0"
        "&alarm[touch]=0&alarm[gadget]=0&alarm[sms]=0&meta[set_repeat]=true&repeat[setting]=true"
        "&&repeat[rrule]=FREQ=WEEKLY;INTERVAL=1;BYDAY=WE;&_method=put";
    // The Wednesdays of March 2009, beginning with the series' first day.
    const QStringList all = {"2009-03-04", "2009-03-11", "2009-03-18", "2009-03-25"};
    // Only the named occurrence goes: 11 March is missing from the result and the days around it
    // stay. The occurrence is named in the compact date form here.
    QTest::newRow("delete oneday (bridge form)")
        << QByteArray("meta_event[modify_type]=oneday&meta_event[start_at]=20090311T10:00:00&_method=delete")
        << QStringList{"2009-03-04", "2009-03-18", "2009-03-25"} << QStringList{};
    // "after" includes the named day: with 18 March given, the 18th and the 25th go, and the 4th
    // and the 11th remain. The date is in the dashed form, which must work equally.
    QTest::newRow("delete after (tool tip form)")
        << QByteArray("meta_event[modify_type]=after&meta_event[start_at]=2009-03-18T10:00:00&_method=delete")
        << QStringList{"2009-03-04", "2009-03-11"} << QStringList{};
    QTest::newRow("delete all") << QByteArray("meta_event[modify_type]=all&_method=delete") << QStringList{}
                                << QStringList{};
    // Splits one day off: 11 March gets the new title while the other three keep the old one.
    QTest::newRow("change oneday")
        << change + "&meta_event[modify_type]=oneday&meta_event[start_at]=2009-03-11T10:00:00" + rule
        << QStringList{"2009-03-04", "2009-03-18", "2009-03-25"} << QStringList{"2009-03-11"};
    // From 11 March on the new title applies, and 4 March keeps the old one, so the series is cut
    // in two.
    QTest::newRow("change after")
        << change + "&meta_event[modify_type]=after&meta_event[start_at]=20090311T10:00:00" + rule
        << QStringList{"2009-03-04"} << QStringList{"2009-03-11", "2009-03-18", "2009-03-25"};
    // Although the form's start is 11 March, the changed series still begins on 4 March. Taking
    // the form's date as the new start would lose the first Wednesday.
    QTest::newRow("change all keeps the series' days")
        << change + "&meta_event[modify_type]=all" + rule << QStringList{} << all;
}

// Creates the series afresh, applies the row's form to it, compares the month's days by title, and
// removes what is left.
void TestLocalService::repeatingEventScopes()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, titledDays);
    QFETCH(QStringList, changedDays);
    QVERIFY(SignIn());
    // Weekly on Wednesdays from 4 March 2009, 10:00 to 11:00, with no end date in the rule.
    const QByteArray series =
        "event[title]=%EC%A3%BC%EA%B0%84&event[calendar_id]=1&event[allday]=false"
        "&event[start_at]=20090304T10:00:00&event[end_at]=20090304T11:00:00"
        "&meta[set_alarm]=true&alarm[delta_sec]=600&alarm[program]=0&alarm[sms]=0"
        "&meta[set_repeat]=true&repeat[setting]=true&&repeat[rrule]=FREQ=WEEKLY;INTERVAL=1;BYDAY=WE;";
    const QString id = ReadXml(Post(QStringLiteral("/calendars/1/events.xml"), series).body)
                           .value(QStringLiteral("event/id"));
    QVERIFY(!id.isEmpty());
    // Sent with a semicolon at the end and returned without one, so the service normalises the
    // rule.
    QCOMPARE(ReadXml(Get(QStringLiteral("/calendars/1/events/%1.xml").arg(id)).body)
                 .value(QStringLiteral("event/repeat/rrule")),
             QStringLiteral("FREQ=WEEKLY;INTERVAL=1;BYDAY=WE"));
    const Reply r = Post(QStringLiteral("/calendars/1/events/%1.xml").arg(id), body);
    QCOMPARE(r.status, 200);
    QVERIFY(!r.body.isEmpty());

    // Lists the March days that carry a title, in the order the service delivers them. The
    // comparisons below depend on that order being by date. The month is tested again so that days
    // outside March would not count.
    const auto days = [&](const QString &title) {
        QStringList found;
        for (const QJsonValue &v :
             PageData(QStringLiteral("2009-03")).value(QLatin1String("items")).toArray()) {
            const QJsonObject o = v.toObject();
            const QString day = o.value(QLatin1String("date")).toString();
            if (o.value(QLatin1String("title")).toString() == title &&
                day.startsWith(QLatin1String("2009-03")))
                found.append(day);
        }
        return found;
    };
    QCOMPARE(days(QStringLiteral("주간")), titledDays);
    QCOMPARE(days(QStringLiteral("변경")), changedDays);
    // Checks the new time on 11 March where the title was changed there; for the deleting rows the
    // list is empty and the loop does nothing.
    for (const QJsonObject &o : ItemsOn(QStringLiteral("2009-03-11"), QStringLiteral("변경")))
        QCOMPARE(o.value(QLatin1String("start")).toString(), QStringLiteral("2009-03-11T15:00:00"));

    // Leave March clean for the next row.
    for (const QJsonValue &v : PageData(QStringLiteral("2009-03")).value(QLatin1String("items")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString title = o.value(QLatin1String("title")).toString();
        if (title == QStringLiteral("주간") || title == QStringLiteral("변경"))
            Post(QStringLiteral("/calendars/1/events/%1.xml").arg(o.value(QLatin1String("id")).toInt()),
                 "&_method=delete");
    }
}

// Changes just the alarm of an event in calendar 3 and shows that the rest of the event stays as
// it was. Tests after this one find the event with the changed alarm.
void TestLocalService::sharedCalendarAlarmOnly()
{
    QVERIFY(SignIn());
    // Looked up by day and title because the demo data's ids are not fixed here. Exactly one hit
    // is needed, as its id is used below.
    const auto review = ItemsOn(QStringLiteral("2009-02-26"), QStringLiteral("프로젝트 검토 회의"));
    QCOMPARE(review.size(), 1);
    const int id = review[0].value(QLatin1String("id")).toInt();
    const auto before = ReadXml(Get(QStringLiteral("/calendars/3/events/%1.xml").arg(id)).body);
    const QString alarmId = before.value(QStringLiteral("event/alarm/id"));
    // The alarm has an id of its own, which the PUT address needs in addition to the event's id.
    QVERIFY(!alarmId.isEmpty());
    // The alarm keys ride in the query of a PUT with no body, sent without Content-Length.
    const QByteArray put = RawExchange(
        "PUT /alarms/" + alarmId.toLatin1() + "?alarmable_type=event&alarmable_id=" + QByteArray::number(id) +
        "&alarm[delta_sec]=3600&alarm[quillo]=1&alarm[program]=1&alarm[touch]=0"
        "&alarm[gadget]=0&alarm[sms]=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " +
        CookieHeader() + "\r\n\r\n");
    // The raw reply begins with the status line, so its start is enough to see the result; on
    // failure the whole reply is printed.
    QVERIFY2(put.startsWith("HTTP/1.1 200"), put.constData());
    const auto after = ReadXml(Get(QStringLiteral("/calendars/3/events/%1.xml").arg(id)).body);
    // 19 is the number for quillo, program and sms together, where eventLifecycle() got 2 for
    // program alone.
    QCOMPARE(after.value(QStringLiteral("event/alarm/alarm-type")), QStringLiteral("19"));
    QCOMPARE(after.value(QStringLiteral("event/alarm/delta-sec")), QStringLiteral("3600"));
    // The title before and after must agree, since the request named nothing but alarm fields.
    QCOMPARE(after.value(QStringLiteral("event/title")), before.value(QStringLiteral("event/title")));
    // A wrong alarm id for the event is no alarm of it.
    QCOMPARE(
        ReadXml(Request("PUT",
                        m_service.HttpBase() + QStringLiteral("/alarms/1?alarmable_type=event&alarmable_id=%1"
                                                              "&alarm[delta_sec]=60&alarm[program]=1")
                                                   .arg(id),
                        {}, false)
                    .body)
            .value(QStringLiteral("response/ERROR@TYPE")),
        QStringLiteral("1004"));
}

// Creates one memorial by the lunar and one by the solar calendar, updates the solar one, and
// finally checks the conversion request on its own.
void TestLocalService::memorialsLunarAndSolar()
{
    QVERIFY(SignIn());
    // A lunar date has a mark for the month behind it: "L9" means the leap month, "L1" the
    // ordinary one. The string is year, month and day of the lunar calendar.
    const QByteArray lunar = "event[title]=%EC%A0%9C%EC%82%AC&event[calendar_id]=1&meta[date_format]=lunar"
                             "&meta[lunar_str]=2009-05-10L9&event[class_type]=4&meta[write_type]=mini"
                             "&meta[set_alarm]=true&meta[default_alarm]=false&alarm[delta_sec]=86400"
                             "&alarm[program]=1&alarm[sms]=0&event[url]=";
    const QString id = ReadXml(Post(QStringLiteral("/calendars/1/memorials.xml"), lunar).body)
                           .value(QStringLiteral("memorial/id"));
    QVERIFY(!id.isEmpty());
    auto read = ReadXml(Get(QStringLiteral("/calendars/1/memorials/%1.xml").arg(id)).body);
    // The lunar date is kept as it was entered, next to the solar day computed from it.
    QCOMPARE(read.value(QStringLiteral("memorial/lunar-on")), QStringLiteral("2009-05-10L9"));
    QCOMPARE(read.value(QStringLiteral("memorial/class-type")), QStringLiteral("4"));
    QCOMPARE(read.value(QStringLiteral("memorial/alarm/delta-sec")), QStringLiteral("86400"));
    // Only the year is checked here; lunarMemorialStartsInItsLunarYear() has the exact days.
    QVERIFY(read.value(QStringLiteral("memorial/start-at")).startsWith(QLatin1String("2009-")));

    // A solar one without repetition, updated with the program's "set_repeat=tue" spelling.
    const QByteArray solar =
        "event[title]=%EA%B2%B0%ED%98%BC&event[calendar_id]=1&meta[date_format]=solar"
        "&event[start_at]=20090301&event[class_type]=2&meta[write_type]=mini&meta[set_alarm]=true"
        "&meta[default_alarm]=true&alarm[delta_sec]=86400&alarm[program]=0&alarm[sms]=0"
        "&event[url]=http://";
    const QString solarId = ReadXml(Post(QStringLiteral("/calendars/1/memorials.xml"), solar).body)
                                .value(QStringLiteral("memorial/id"));
    read = ReadXml(Get(QStringLiteral("/calendars/1/memorials/%1.xml").arg(solarId)).body);
    QCOMPARE(read.value(QStringLiteral("memorial/start-at")), QStringLiteral("2009-03-01T00:00:00"));
    // A solar memorial must have no lunar date, otherwise a reader would take it for a lunar one.
    QCOMPARE(read.value(QStringLiteral("memorial/lunar-on")), QString());
    QCOMPARE(read.value(QStringLiteral("memorial/url")), QString());
    QCOMPARE(read.value(QStringLiteral("memorial/alarm/alarm-type")),
             QStringLiteral("2")); // the default alarm
    const QByteArray update =
        "event[title]=%EA%B2%B0%ED%98%BC2&event[calendar_id]=1&meta[date_format]=solar"
        "&event[start_at]=20090302&event[class_type]=2&meta[write_type]=mini&meta[set_alarm]=true"
        "&alarm[delta_sec]=600&alarm[sms]=0&alarm[program]=0&event[completed_at]="
        "&meta[set_repeat]=tue&repeat[setting]=false&_method=put";
    // The update has to go through although "tue" is not "true".
    QCOMPARE(Post(QStringLiteral("/calendars/1/memorials/%1.xml").arg(solarId), update).status, 200);
    QCOMPARE(ReadXml(Get(QStringLiteral("/calendars/1/memorials/%1.xml").arg(solarId)).body)
                 .value(QStringLiteral("memorial/title")),
             QStringLiteral("결혼2"));
    // It comes back every year on its day.
    QCOMPARE(ItemsOn(QStringLiteral("2010-03-02"), QStringLiteral("결혼2")).size(), 1);

    // The conversion request: 25 February 2009 is the first day of the second lunar month.
    const auto conv =
        ReadXml(Post(QStringLiteral("/miscellany/solar_to_lunar.xml"), "solar=2009-02-25").body);
    QCOMPARE(conv.value(QStringLiteral("lunar/year")), QStringLiteral("2009"));
    QCOMPARE(conv.value(QStringLiteral("lunar/month")), QStringLiteral("2"));
    QCOMPARE(conv.value(QStringLiteral("lunar/day")), QStringLiteral("1"));
    // There is no month 13, so the date is refused with 400 instead of being rolled over into the
    // next year.
    QCOMPARE(Post(QStringLiteral("/miscellany/solar_to_lunar.xml"), "solar=2009-13-01").status, 400);
}

void TestLocalService::lunarMemorialStartsInItsLunarYear_data()
{
    QTest::addColumn<QString>("lunar");
    QTest::addColumn<QString>("startAt");
    // Shortens the rows to a name, the lunar date sent and the solar start expected.
    const auto row = [](const char *name, const char *lunar, const char *startAt) {
        QTest::newRow(name) << QString::fromLatin1(lunar) << QString::fromLatin1(startAt);
    };
    // Lunar 2026-12-18 falls in January 2027; 2026 has no leap 12th month, so the leap one is kept on the
    // ordinary month of the same lunar year (not on the lunar year before, which ends in February 2026).
    row("ordinary month", "2026-12-18L1", "2027-01-25T00:00:00");
    row("leap month the year lacks", "2026-12-18L9", "2027-01-25T00:00:00");
    // This row and the next share the lunar month and day and differ in the mark alone. The leap
    // fifth month of 2009 follows the ordinary one, so its tenth day comes 30 days later: 2 July
    // instead of 2 June.
    row("leap month the year has", "2009-05-10L9", "2009-07-02T00:00:00");
    row("ordinary month of a leap year", "2009-05-10L1", "2009-06-02T00:00:00");
    // Lunar 2026's second month and 2025's leap sixth month have 29 days: a 30th is kept on the 29th.
    row("30th of a 29-day month", "2026-02-30L1", "2026-04-16T00:00:00");
    // Leap month and shortened day combined: the 30th is kept on the 29th of the leap month, not
    // moved to the ordinary sixth month.
    row("30th of a 29-day leap month", "2025-06-30L9", "2025-08-22T00:00:00");
}

// Checks the same placement twice, on creating and on updating, since both have to turn a lunar
// date into a solar one.
void TestLocalService::lunarMemorialStartsInItsLunarYear()
{
    QFETCH(QString, lunar);
    QFETCH(QString, startAt);
    QVERIFY(SignIn());
    // Reused further down with "&_method=put" added, so create and update send the same fields.
    const QByteArray form = "event[title]=%EC%A0%9C%EC%82%AC&event[calendar_id]=1&meta[date_format]=lunar"
                            "&meta[lunar_str]=" +
                            lunar.toLatin1() +
                            "&event[class_type]=4&meta[write_type]=mini&meta[set_alarm]=false&event[url]=";
    const QString id = ReadXml(Post(QStringLiteral("/calendars/1/memorials.xml"), form).body)
                           .value(QStringLiteral("memorial/id"));
    QVERIFY(!id.isEmpty());
    const QString path = QStringLiteral("/calendars/1/memorials/%1.xml").arg(id);
    auto read = ReadXml(Get(path).body);
    QCOMPARE(read.value(QStringLiteral("memorial/start-at")), startAt);
    // The date comes back as entered, even where the day was shortened: "2026-02-30L1" stays the
    // 30th while its start is on the 29th.
    QCOMPARE(read.value(QStringLiteral("memorial/lunar-on")), lunar);

    // An update places the date the same way.
    const QByteArray moved = "event[title]=%EC%A0%9C%EC%82%AC&event[calendar_id]=1&meta[date_format]=lunar"
                             "&meta[lunar_str]=2000-01-01L1&_method=put";
    // First moves the memorial to a quite different date. Otherwise the next update could leave
    // the start untouched and still pass.
    QCOMPARE(Post(path, moved).status, 200);
    QCOMPARE(Post(path, form + "&_method=put").status, 200);
    read = ReadXml(Get(path).body);
    QCOMPARE(read.value(QStringLiteral("memorial/start-at")), startAt);
    // Memorials come back each year, so one left behind would turn up in other tests' months and
    // in the next row.
    QCOMPARE(Post(path, "_method=delete").status, 200);
}

void TestLocalService::todosAndSubTodoChecks_data()
{
    // The query holds the due date and importance a parent is about to get. The answer is "0" when
    // its subs fit, "1" when a sub is due later, and "2" when a sub is more important.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("answer");
    // The parent gets subs due 2009-03-05 (importance 2) and 2009-03-01 (importance 4).
    QTest::newRow("fits") << "sub_duedate=2009-03-05&sub_priority=4" << QByteArray("0");
    // The latest sub is due on 5 March, one day after the parent's 4 March. Importance 5 is above
    // both subs, so only the date can be the cause.
    QTest::newRow("a sub is due later") << "sub_duedate=2009-03-04&sub_priority=5" << QByteArray("1");
    // Both rules are broken here, as 1 March is before the 5th and 1 is below 4. The answer "1"
    // shows which one is reported.
    QTest::newRow("due date checked before importance")
        << "sub_duedate=2009-03-01&sub_priority=1" << QByteArray("1");
    // The date fits, but importance 3 is below the second sub's 4; a higher number means more
    // important.
    QTest::newRow("a sub is more important") << "sub_duedate=2009-03-10&sub_priority=3" << QByteArray("2");
    // An empty due date sets no limit for the subs, so importance alone decides.
    QTest::newRow("no due date, importance fits") << "sub_duedate=&sub_priority=4" << QByteArray("0");
}

// Builds a parent with two subs, asks the row's question about it, and then takes one sub through
// completing, reopening and the deletion of its parent.
void TestLocalService::todosAndSubTodoChecks()
{
    QFETCH(QString, query);
    QFETCH(QByteArray, answer);
    QVERIFY(SignIn());
    // Exactly the create body of a new to-do with importance 3, no due date and no alarm.
    const auto parent = ReadXml(Post(QStringLiteral("/todos.xml"),
                                     "todo[title]=%EC%9D%B4%EC%82%AC&todo[priority]=3&meta[set_alarm]=false")
                                    .body);
    const QString id = parent.value(QStringLiteral("todo/id"));
    QVERIFY(!id.isEmpty());
    // Left out of the form, the due date must come back empty and not as today.
    QCOMPARE(parent.value(QStringLiteral("todo/duedate-on")), QString());
    Post(QStringLiteral("/todos.xml"),
         "todo[title]=a&todo[priority]=2&todo[duedate_on]=2009-03-05"
         "&meta[set_alarm]=true&alarm[delta_sec]=86400&alarm[program]=1&alarm[sms]=0"
         "&todo[parent_id]=" +
             id.toUtf8());
    // The id of this second sub is kept for the steps below; of the first one only the due date
    // and importance matter.
    const QString sub = ReadXml(Post(QStringLiteral("/todos.xml"),
                                     "todo[title]=b&todo[priority]=4&todo[duedate_on]=2009-03-01"
                                     "&meta[set_alarm]=false&todo[parent_id]=" +
                                         id.toUtf8())
                                    .body)
                            .value(QStringLiteral("todo/id"));
    const auto subXml = ReadXml(Get(QStringLiteral("/todos/%1.xml").arg(sub)).body);
    // The link to the parent has to survive storage, as both the check and the deletion further
    // down depend on it.
    QCOMPARE(subXml.value(QStringLiteral("todo/parent-id")), id);
    QCOMPARE(subXml.value(QStringLiteral("todo/duedate-on")), QStringLiteral("2009-03-01"));

    // With a query on it, the address answers a bare digit instead of the to-do's XML. Both
    // arguments are filled in at once, so a "%" in the query could not be mistaken for a place
    // marker.
    QCOMPARE(Get(QStringLiteral("/todos/%1.xml?%2").arg(id, query)).body, answer);
    QCOMPARE(Get(QStringLiteral("/todos/.xml?") + query).body, QByteArray("0")); // a new to-do has no subs

    // Complete, take back, change the due date away, delete with its subs.
    Post(QStringLiteral("/todos/") + sub,
         "todo[title]=b&todo[priority]=4&todo[duedate_on]=2009-03-01&meta[set_alarm]=false"
         "&todo[completed_at]=2009-02-25T09:00:00&_method=put");
    QCOMPARE(ReadXml(Get(QStringLiteral("/todos/%1.xml").arg(sub)).body)
                 .value(QStringLiteral("todo/completed-at")),
             QStringLiteral("2009-02-25T09:00:00"));
    // Sending completed_at and duedate_on empty takes both values away again.
    Post(QStringLiteral("/todos/") + sub,
         "todo[title]=b&todo[priority]=4&todo[duedate_on]=&meta[set_alarm]=false"
         "&todo[completed_at]=&_method=put");
    const auto changed = ReadXml(Get(QStringLiteral("/todos/%1.xml").arg(sub)).body);
    QCOMPARE(changed.value(QStringLiteral("todo/completed-at")), QString());
    QCOMPARE(changed.value(QStringLiteral("todo/duedate-on")), QString());
    // Deleting the parent has to delete its subs, which is seen by asking for the sub next and
    // getting 1004.
    QCOMPARE(Post(QStringLiteral("/todos/") + id, "&_method=delete").status, 200);
    QCOMPARE(ReadXml(Get(QStringLiteral("/todos/%1.xml").arg(sub)).body)
                 .value(QStringLiteral("response/ERROR@TYPE")),
             QStringLiteral("1004"));
    // A sub to-do of a sub to-do is refused.
    QCOMPARE(Post(QStringLiteral("/todos.xml"),
                  "todo[title]=c&todo[priority]=1&meta[set_alarm]=false&todo[parent_id]=999999")
                 .status,
             400);
}

// --- alarms, counters, directory ---

void TestLocalService::alarmListAndItemCheck()
{
    QVERIFY(SignIn());
    const QByteArray body = Get(QStringLiteral("/alarm/simple_list.xml")).body;
    QXmlStreamReader xml(body);
    // The fields of each record are gathered by element name. ReadXml() would put equal fields of
    // different records under one key.
    QList<QHash<QString, QString>> records;
    QHash<QString, QString> record;
    QString name;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Remembers the element last opened, to which the text that follows belongs.
            name = xml.name().toString();
            if (name == QLatin1String("record"))
                record.clear();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            record[name] += xml.text().toString();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("record")) {
            records.append(record);
        }
    }
    QVERIFY(!xml.hasError());
    // The demo appointment at 09:15 with a 10-minute alarm, the weekly meeting at 10:00 (5 minutes), the
    // shared review tomorrow at 14:00 (30 minutes): soonest first.
    QVERIFY(records.size() >= 3);
    // The time has to carry an offset from UTC, such as "+09:00". A time without one, or with "Z",
    // does not match.
    const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$"));
    for (const auto &r : records) {
        QVERIFY(stamp.match(r.value(QStringLiteral("alarm-at"))).hasMatch());
        QVERIFY(stamp.match(r.value(QStringLiteral("alarmable-start-at"))).hasMatch());
        QVERIFY(!r.value(QStringLiteral("alarmable-title")).isEmpty());
        QVERIFY(r.value(QStringLiteral("alarmable-id")).toInt() > 0);
    }
    QCOMPARE(records[0].value(QStringLiteral("alarmable-title")), QStringLiteral("치과 예약"));
    // Starts at 09:15 with a warning time of 10 minutes, which gives 09:05. Only the beginning is
    // compared, because the offset at the end depends on the time zone.
    QVERIFY(records[0].value(QStringLiteral("alarm-at")).startsWith(QLatin1String("2009-02-25T09:05:00")));
    QVERIFY(records[0]
                .value(QStringLiteral("alarmable-start-at"))
                .startsWith(QLatin1String("2009-02-25T09:15:00")));
    QCOMPARE(records[0].value(QStringLiteral("alarmable-type")), QStringLiteral("Event"));
    QCOMPARE(records[1].value(QStringLiteral("alarmable-title")), QStringLiteral("주간 팀 회의"));
    // 10:00 less 5 minutes is 09:55, which puts the meeting second although other items may follow
    // it.
    QVERIFY(records[1].value(QStringLiteral("alarm-at")).startsWith(QLatin1String("2009-02-25T09:55:00")));
    // The list mixes events and to-dos; at least one to-do must be among them.
    bool todo = false;
    for (const auto &r : records)
        todo |= r.value(QStringLiteral("alarmable-type")) == QLatin1String("Todo");
    QVERIFY(todo);

    // The item check answers the item, or an ERROR once it is gone.
    const QString id = records[0].value(QStringLiteral("alarmable-id"));
    QVERIFY(!ReadXml(Get(QStringLiteral("/events/%1.xml").arg(id)).body)
                 .contains(QStringLiteral("response/ERROR@TYPE")));
    QCOMPARE(
        ReadXml(Get(QStringLiteral("/events/987654.xml")).body).value(QStringLiteral("response/ERROR@TYPE")),
        QStringLiteral("1004"));
}

// Reads the figures the program shows and the directory answer that tells it where the
// notification server is.
void TestLocalService::countersMailAndDirectory()
{
    QVERIFY(SignIn());
    const auto counts = ReadXml(Get(QStringLiteral("/render/navigation_count.xml")).body);
    // Lower bounds, since events made by earlier tests may count as well. Share and invitation
    // merely have to be present.
    QVERIFY(counts.value(QStringLiteral("navigation-count/schedule")).toInt() >= 3);
    QVERIFY(!counts.value(QStringLiteral("navigation-count/share")).isEmpty());
    QVERIFY(!counts.value(QStringLiteral("navigation-count/invitation")).isEmpty());
    const auto mail = ReadXml(Get(QStringLiteral("/Mail-bin/api/maillist.cgi")).body);
    // Three unread mails before notificationExchange() pushes one more and expects at least four.
    QVERIFY(mail.value(QStringLiteral("maillist/head@newmailcnt")).toInt() >= 3);
    QCOMPARE(Get(QStringLiteral("/Mail-bin/messenger_use.cgi?flag=Y&type=C")).status, 200);
    QCOMPARE(Get(QStringLiteral("/Mail-bin/messenger_use.cgi?flag=N&type=C")).status, 200);
    const auto dir = ReadXml(Get(QStringLiteral("/dxm/sb_updatev2.xml?versiontype=&id=demo")).body);
    QCOMPARE(dir.value(QStringLiteral("dxm/LOGIN/SNS@IP")), QStringLiteral("127.0.0.1"));
    // The port differs from run to run, so a client has to take it from this answer.
    QCOMPARE(dir.value(QStringLiteral("dxm/LOGIN/SNS@PORT")), QString::number(m_service.NotifyPort()));
    // Signed in as demo, a request for another id is refused like one without a session.
    QCOMPARE(ReadXml(Get(QStringLiteral("/dxm/sb_updatev2.xml?versiontype=&id=someone")).body)
                 .value(QStringLiteral("response/ERROR@TYPE")),
             QStringLiteral("1001"));
}

void TestLocalService::versionsPixelAndStatistics()
{
    // Has to be read before the versions are set below, as it checks the value the service starts
    // with.
    QCOMPARE(
        ReadXml(Get(QStringLiteral("/calmini_version.xml")).body).value(QStringLiteral("calmini/version")),
        QStringLiteral("20090225"));
    // Sets the calendar and the program version in one call; each is then read from its own
    // address.
    QVERIFY(m_service.SetVersions(QStringLiteral("20090301"), QStringLiteral("1.8.0")));
    QCOMPARE(
        ReadXml(Get(QStringLiteral("/calmini_version.xml")).body).value(QStringLiteral("calmini/version")),
        QStringLiteral("20090301"));
    QCOMPARE(
        ReadXml(Get(QStringLiteral("/update/version.xml")).body).value(QStringLiteral("version@current")),
        QStringLiteral("1.8.0"));
    const Reply pixel = Get(QStringLiteral("/bin/orvotrans.gif"));
    QCOMPARE(pixel.status, 200);
    // Checks the signature at the start of the image; its contents do not matter.
    QVERIFY(pixel.body.startsWith("GIF89a"));
    QCOMPARE(Post(QStringLiteral("/cal/statistics/insertstat.jsp"), "cate[]=dur&hourused=2").status, 200);
    QCOMPARE(Post(QStringLiteral("/cal/statistics/insertconfig.jsp"), "notimode=1&minimode=0").status, 200);
    // The service logs what it received, so a test can see what was really sent. The newest entry
    // comes last.
    const auto sent = m_service.ReceivedRequests(QStringLiteral("/cal/statistics/insertstat.jsp"));
    QVERIFY(!sent.isEmpty());
    // Compared byte for byte: the log keeps the body raw, with its brackets and separators
    // undecoded.
    QCOMPARE(sent.last().body, QByteArray("cate[]=dur&hourused=2"));
    QCOMPARE(sent.last().method, QByteArray("POST"));
    QCOMPARE(sent.last().Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
}

// --- pages ---

void TestLocalService::pagesHoldTheAddressWords_data()
{
    // The same list of words has to be found in each form of the page.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("words");
    // Plain pieces of text, looked for anywhere in the page's source, whether in a link or in a
    // script.
    const QStringList common = {"miniLoading",
                                "event_reload",
                                "todo_reload",
                                "event_update",
                                "/event/new/",
                                "/event/edit/",
                                "/memorial/edit/",
                                "/todo/new/",
                                "/todo/edit/",
                                "/todo/sub/edit/",
                                "/event/tooltip/?t=",
                                "/event/tooltip/out=true",
                                "/messenger/daytip?cursor=",
                                "mode=TodoView",
                                "mode=EventView",
                                "mode=AllView",
                                "#today_schedule",
                                "#receive_invitation",
                                "#todo_view",
                                "#top",
                                "#share_receive_invitation"};
    // Words for changing the window's layout. They are asked for in the small pages only.
    const QStringList layout = {"mode=righthide", "mode=rightshow", "mode=lefthide", "mode=leftshow",
                                "mode=max"};
    QTest::newRow("expanded") << "/messenger/?todo_visible=1" << common;
    QTest::newRow("mini combined") << "/messenger/?size=small&todo_visible=1" << common + layout;
    QTest::newRow("mini events") << "/messenger/?size=small&mode=EventView" << common + layout;
    QTest::newRow("mini to-dos") << "/messenger/?size=small&mode=TodoView" << common + layout;
    QTest::newRow("mini all") << "/messenger/?size=small&mode=AllView" << common + layout;
}

// Fetches the page as the program would and searches its source. No script is run, so a word that
// a script puts together at run time would not be found.
void TestLocalService::pagesHoldTheAddressWords()
{
    QFETCH(QString, page);
    QFETCH(QStringList, words);
    QVERIFY(SignIn());
    const Reply r = Get(page);
    QCOMPARE(r.status, 200);
    QVERIFY(r.Header("Content-Type").startsWith("text/html"));
    const QString html = QString::fromUtf8(r.body);
    // Each missing word is named in the failure message, as the list is long.
    for (const QString &w : words)
        QVERIFY2(html.contains(w), qPrintable(w));
    // "mode=max" gives the mini window its size back; in the expanded window it would shrink it.
    if (!page.contains(QLatin1String("size=small")))
        QVERIFY(!html.contains(QLatin1String("mode=max")));
    // Self-contained: no outside scripts, styles or images.
    QVERIFY(!html.contains(QLatin1String("src=\"http")));
    QVERIFY(!html.contains(QLatin1String("href=\"http")));
    // Korean text shows that the page arrives as UTF-8, which a search for ASCII words would not
    // reveal.
    QVERIFY(html.contains(QStringLiteral("할일")));
}

// Takes the weekly meeting from the month data and checks that the tool tip page builds the same
// occurrence into its links.
void TestLocalService::dayToolTipRecords()
{
    QVERIFY(SignIn());
    // Occurrence addresses of a repeating event carry 19-character start and end, as the bridge cuts them.
    const auto meeting = ItemsOn(QStringLiteral("2009-02-25"), QStringLiteral("주간 팀 회의"));
    // A repeating event gives one item per day, so exactly one is expected on this day.
    QCOMPARE(meeting.size(), 1);
    QCOMPARE(meeting[0].value(QLatin1String("start")).toString(), QStringLiteral("2009-02-25T10:00:00"));
    QCOMPARE(meeting[0].value(QLatin1String("end")).toString(), QStringLiteral("2009-02-25T11:00:00"));
    QVERIFY(meeting[0].value(QLatin1String("repeating")).toBool());
    // The form with "rgb(" and a blank after each comma is compared literally, since a reader that
    // splits the text depends on it.
    QCOMPARE(meeting[0].value(QLatin1String("color")).toString(), QStringLiteral("rgb(59, 125, 221)"));
    // The web tool tip's page links to the editors for that day.
    const QString tip = QString::fromUtf8(Get(QStringLiteral("/messenger/daytip?cursor=2009-02-25")).body);
    QVERIFY(tip.contains(QStringLiteral("/event/new/2009-02-25")));
    // The link names the id and then start and end, because the id alone would not say which
    // occurrence is meant.
    QVERIFY(tip.contains(QStringLiteral("/event/edit/%1/2009-02-25T10:00:00/2009-02-25T11:00:00")
                             .arg(meeting[0].value(QLatin1String("id")).toInt())));
    // A browser that follows a bridge address stays on its page.
    QCOMPARE(Get(QStringLiteral("/event/tooltip/out=true")).status, 204);
}

// --- faults and bad input ---

void TestLocalService::sitePagesTheProgramOpens_data()
{
    // Each row is an address together with a text that appears on the right page, so that a wrong
    // page answering 200 is noticed.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("add a category") << "/sharp/category_new"
                                    << "카테고리 추가";
    QTest::newRow("calendar settings") << "/sharp/calendar_setting"
                                       << "휴대폰 문자메시지 알림";
    // The target is percent-encoded inside the url parameter. Otherwise its own "?" and "=" would
    // be read as part of the outer query.
    QTest::newRow("mail box through Goto") << "/quillo/Goto.orvo?url=%2Fquillo%2FIndex.orvo%3FCOMMAND%3Dlist"
                                           << "받은 메일함";
    QTest::newRow("read a mail") << "/quillo/Index.orvo?error=login&COMMAND=view&MSGID=1"
                                 << "보낸 사람";
    QTest::newRow("sign up") << "/joininorvo/intro.join"
                             << "가입하기";
    QTest::newRow("find id") << "/findid/html/index.html"
                             << "아이디 찾기";
    QTest::newRow("FAQ") << "/orvofaq/top.jsp?SITE_ID=177"
                         << "도움말/문의";
    QTest::newRow("invitations") << "/sharp/receive_invitation"
                                 << "받은 초대";
}

// Opens the address as a browser would, following redirects to the final page, which Request()
// does not do.
void TestLocalService::sitePagesTheProgramOpens()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QVERIFY(SignIn());
    QNetworkAccessManager nam;
    nam.setCookieJar(m_jar);
    QNetworkRequest request(QUrl(m_service.HttpBase() + path));
    // Follows redirects, except one that leads from HTTPS down to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = nam.get(request);
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QString html = QString::fromUtf8(reply->readAll());
    // On failure the beginning of the page is printed, which is usually enough to see what came
    // instead.
    QVERIFY2(html.contains(text), qPrintable(html.left(400)));
    delete reply;
    // Has to happen before the manager goes out of scope, as its destructor deletes the jar it
    // owns.
    m_jar->setParent(this); // the manager took the jar
}

// Uses the addresses that HostRoles builds from the hosts file, so the file, the reader and the
// HTTPS port are checked together.
void TestLocalService::signUpAndFindIdOverHttps()
{
    // The program puts "https" in front of these roles' addresses; they must lead to the HTTPS port.
    HostRoles roles;
    QStringList warnings;
    QVERIFY(roles.Load(m_service.HostsFile(), &warnings));
    // The third argument asks for another scheme than the role's own. Changing just "http" to
    // "https" would leave the plain port in the address.
    const QString join =
        roles.Url(HostRole::JoinHost, QStringLiteral("/joininorvo/intro.join"), QStringLiteral("https"));
    const QString findId =
        roles.Url(HostRole::AccountHost, QStringLiteral("/findid/html/index.html"), QStringLiteral("https"));
    QCOMPARE(join, m_service.HttpsBase() + QStringLiteral("/joininorvo/intro.join"));
    // Works because Request() brings the service's CA along.
    const Reply page = Request("GET", findId);
    QCOMPARE(page.status, 200);
    QVERIFY(QString::fromUtf8(page.body).contains(QStringLiteral("아이디 찾기")));
    // Signing up adds an account that can sign in.
    QVERIFY(Request("POST", join, "id=newcomer&pw=secret12&name=New").body.contains("newcomer"));
    // Signs in through the helper, which returns the cookies as text and keeps the demo session in
    // the jar.
    QVERIFY(m_service.SignIn(QStringLiteral("newcomer"), QStringLiteral("secret12")).contains("QL_CU="));
    // The same id a second time gets the page that says it exists already, even with another
    // password. The test needs an instance where "newcomer" has not signed up before.
    QVERIFY(Request("POST", join, "id=newcomer&pw=other123").body.contains("이미 있는 아이디"));
}

// Does on the settings page what calendarsCarryWhatTheReaderLooksFor() did through the test
// interface, and reads the result at the same address.
void TestLocalService::settingsPageCertifiesSms()
{
    QVERIFY(SignIn());
    QVERIFY(Post(QStringLiteral("/sharp/calendar_setting"), "sms=true").body.contains("인증되었습니다"));
    QCOMPARE(Get(QStringLiteral("/preference/sms_authorize")).body, QByteArray("authorized true"));
    // The way back is tested too, so a switch that can only be turned on would fail.
    QVERIFY(Post(QStringLiteral("/sharp/calendar_setting"), "sms=false").status == 200);
    QCOMPARE(Get(QStringLiteral("/preference/sms_authorize")).body, QByteArray("authorized false"));
}

void TestLocalService::changeListingForSync()
{
    QVERIFY(SignIn());
    // Takes the query with its "?", so an empty string asks for the complete listing.
    const auto listing = [this](const QString &query) {
        return Get(QStringLiteral("/sync/changes.xml") + query);
    };
    const Reply all = listing(QString());
    QCOMPARE(all.status, 200);
    const auto xml = ReadXml(all.body);
    // The service's own time stamp is used as the starting point of the next listing. The test's
    // clock would not do, as the service runs on a pinned date.
    const QString since = xml.value(QStringLiteral("changes@now"));
    // The stamp is in UTC, which also keeps a "+" of an offset out of the query, where it could be
    // read as a blank.
    QVERIFY2(since.endsWith(QLatin1Char('Z')), qPrintable(since));
    QVERIFY(all.body.contains("<changed kind=\"todo\""));
    QVERIFY(all.body.contains("<changed kind=\"event\""));

    // Nothing since then; then one new event, one changed to-do and one deleted item, in order.
    QVERIFY(!listing(QStringLiteral("?since=") + since).body.contains("<changed"));
    const QString eventId = ReadXml(Post(QStringLiteral("/calendars/1/events.xml"),
                                         "event[title]=sync&event[calendar_id]=1&event[allday]=true"
                                         "&event[start_at]=20090301&event[end_at]=20090301")
                                        .body)
                                .value(QStringLiteral("event/id"));
    QVERIFY(!eventId.isEmpty());
    // Created and deleted within the same period, to see how the listing treats an item that came
    // and went.
    const QString doomed =
        ReadXml(Post(QStringLiteral("/todos.xml"), "todo[title]=gone").body).value(QStringLiteral("todo/id"));
    QCOMPARE(Post(QStringLiteral("/todos/") + doomed, "_method=delete").status, 200);
    const Reply delta = listing(QStringLiteral("?since=") + since);
    const QString body = QString::fromUtf8(delta.body);
    QVERIFY2(body.contains(QStringLiteral("<changed kind=\"event\" id=\"%1\"").arg(eventId)),
             qPrintable(body));
    QVERIFY2(body.contains(QStringLiteral("<deleted kind=\"todo\" id=\"%1\"").arg(doomed)), qPrintable(body));
    // The item must appear as deleted and not as changed as well, or a client would try to fetch
    // something that is gone.
    QVERIFY(!body.contains(QStringLiteral("<changed kind=\"todo\" id=\"%1\"").arg(doomed)));

    // Within a range: the new event (1 March) is outside February.
    const QString feb =
        QString::fromUtf8(listing(QStringLiteral("?since=%1&from=2009-02-01&to=2009-02-28").arg(since)).body);
    // The id alone may turn up when deletions are listed; the stricter check follows, which rules
    // out the event as changed.
    QVERIFY(!feb.contains(QStringLiteral("id=\"%1\"").arg(eventId)) ||
            feb.contains(QLatin1String("<deleted")));
    QVERIFY(!feb.contains(QStringLiteral("<changed kind=\"event\" id=\"%1\"").arg(eventId)));
    // A range that ends before it starts is refused, not answered with an empty list, and so is a
    // time stamp that cannot be read.
    QCOMPARE(listing(QStringLiteral("?from=2009-03-01&to=2009-02-01")).status, 400);
    QCOMPARE(listing(QStringLiteral("?since=yesterday")).status, 400);
}

void TestLocalService::faults_data()
{
    // The meaning of "value" depends on the fault: the TYPE for an ERROR, milliseconds for a
    // delay, and 0 where it is not used. "expect" picks the branch in faults(), or is the TYPE
    // itself.
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expect");
    QTest::newRow("connection closed") << int(LocalServiceProcess::Fault::CloseConnection) << 0 << "closed";
    QTest::newRow("empty reply") << int(LocalServiceProcess::Fault::EmptyReply) << 0 << "empty";
    QTest::newRow("malformed XML") << int(LocalServiceProcess::Fault::MalformedXml) << 0 << "malformed";
    QTest::newRow("ERROR with TYPE") << int(LocalServiceProcess::Fault::Error) << 3001 << "3001";
    QTest::newRow("ERROR without TYPE") << int(LocalServiceProcess::Fault::ErrorWithoutType) << 0 << "notype";
    QTest::newRow("delay") << int(LocalServiceProcess::Fault::Delay) << 400 << "slow";
}

// Orders one fault for one address, looks at the answer to the next request, and then makes sure
// that the one after it is served normally.
void TestLocalService::faults()
{
    QFETCH(int, fault);
    QFETCH(int, value);
    QFETCH(QString, expect);
    QVERIFY(SignIn());
    const QString path = QStringLiteral("/alarm/simple_list.xml");
    // The 1 is the number of requests to spoil. A second faulty answer would break the normal
    // request further down.
    QVERIFY(m_service.FailNext(path, LocalServiceProcess::Fault(fault), 1, value));
    QElapsedTimer timer;
    // Started before the request, so that the measured time contains the delay.
    timer.start();
    if (expect == QLatin1String("closed")) {
        // Over a bare socket: an HTTP client library would quietly send the request again.
        QCOMPARE(RawExchange("GET " + path.toLatin1() +
                             " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + CookieHeader() + "\r\n\r\n"),
                 QByteArray());
    }
    // The closing fault was used up by the raw request above, so no second one is sent and an
    // empty Reply takes its place.
    const Reply r = expect == QLatin1String("closed") ? Reply{} : Get(path);
    bool wellFormed = false;
    // Parsed for each row, though the empty and the malformed rows need no more than the flag.
    const auto xml = ReadXml(r.body, &wellFormed);
    if (expect == QLatin1String("closed")) {
        // checked above
    } else if (expect == QLatin1String("empty")) {
        QCOMPARE(r.status, 200);
        QVERIFY(r.body.isEmpty());
    } else if (expect == QLatin1String("malformed")) {
        QCOMPARE(r.status, 200);
        QVERIFY(!r.body.isEmpty());
        QVERIFY(!wellFormed);
    } else if (expect == QLatin1String("notype")) {
        QVERIFY(xml.contains(QStringLiteral("response/ERROR")));
        QVERIFY(!xml.contains(QStringLiteral("response/ERROR@TYPE")));
    } else if (expect == QLatin1String("slow")) {
        // Only a lower limit of 400 ms; an upper one would make the test depend on how busy the
        // machine is. The answer itself must be a normal list.
        QVERIFY(timer.elapsed() >= value);
        QVERIFY(xml.contains(QStringLiteral("alarms")));
    } else {
        QCOMPARE(xml.value(QStringLiteral("response/ERROR@TYPE")), expect);
    }
    // Only the next request fails; other paths are untouched.
    QVERIFY(ReadXml(Get(path).body).contains(QStringLiteral("alarms")));
    // The faulted request is in the log as it arrived.
    const auto log = m_service.ReceivedRequests(path);
    // The spoiled request and the normal one after it, so a request is logged even when its answer
    // is withheld.
    QVERIFY(log.size() >= 2);
    QCOMPARE(log.last().method, QByteArray("GET"));
    // The log keeps the headers, too, so a test can see that the session was sent along.
    QVERIFY(log.last().Header("Cookie").contains("QL_CU="));
}

void TestLocalService::badRequests_data()
{
    // The rows tell the refusals apart: 404 for an unknown address, 405 for a verb it does not
    // take, 400 for unusable fields, 413 for size and 403 for a missing admin token.
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("unknown path") << QByteArray("GET") << "/no/such/thing.xml" << QByteArray() << 404;
    QTest::newRow("unknown verb") << QByteArray("PATCH") << "/todos/1" << QByteArray("x=1") << 405;
    QTest::newRow("login is POST only") << QByteArray("GET") << "/Mail-bin/login.cgi" << QByteArray() << 405;
    // An unknown verb inside the form gives 400, while the same verb sent as the real one gives
    // 405 in the row above.
    QTest::newRow("unknown _method") << QByteArray("POST") << "/todos/1" << QByteArray("_method=patch")
                                     << 400;
    QTest::newRow("event without a start")
        << QByteArray("POST") << "/calendars/1/events.xml"
        << QByteArray("event[title]=x&event[calendar_id]=1&event[allday]=true") << 400;
    // Ends at 11:00 and starts at 12:00 on the same day, so the times have to be compared and not
    // just the dates.
    QTest::newRow("event ending before it starts")
        << QByteArray("POST") << "/calendars/1/events.xml"
        << QByteArray(
               "event[title]=x&event[calendar_id]=1&event[allday]=false&event[start_at]=20090226T12:00:00"
               "&event[end_at]=20090226T11:00:00")
        << 400;
    QTest::newRow("unreadable repeat rule")
        << QByteArray("POST") << "/calendars/1/events.xml"
        << QByteArray("event[title]=x&event[calendar_id]=1&event[allday]=true&event[start_at]=20090226"
                      "&event[end_at]=20090226&meta[set_repeat]=true&repeat[setting]=true&&repeat[rrule]="
                      "FREQ=SOMETIMES;")
        << 400;
    QTest::newRow("importance out of range")
        << QByteArray("POST") << "/todos.xml"
        << QByteArray("todo[title]=x&todo[priority]=9&meta[set_alarm]=false") << 400;
    // 2 << 20 is 2,097,152 bytes, so the size alone is enough for the refusal, before the fields
    // are looked at.
    QTest::newRow("body over the limit")
        << QByteArray("POST") << "/todos.xml" << QByteArray("todo[title]=") + QByteArray(2 << 20, 'a') << 413;
    QTest::newRow("admin without token") << QByteArray("GET") << "/admin/requests" << QByteArray() << 403;
}

// Signed in first, so that the statuses come from the request itself and not from a missing
// session. The request at the end shows that the bad one did no lasting harm.
void TestLocalService::badRequests()
{
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QVERIFY(SignIn());
    const Reply r = Request(verb, m_service.HttpBase() + path, body);
    QCOMPARE(r.status, status);
    // Still serving.
    QCOMPARE(Get(QStringLiteral("/calmini_version.xml")).status, 200);
}

// --- notification server ---

void TestLocalService::notificationExchange()
{
    QVERIFY(SignIn());
    QStringList cookies;
    // Puts the cookies in a fixed order, with QL_CU first, as the jar promises none.
    for (const char *name : {"QL_CU", "TS", "HTS", "PROF", "HIP"}) {
        for (const QNetworkCookie &c : m_jar->cookiesForUrl(QUrl(m_service.HttpBase()))) {
            if (c.name() == name)
                cookies.append(QString::fromLatin1(c.name() + '=' + c.value()));
        }
    }
    // The protocol separates words by blanks, so the blanks between cookies become "%20" and the
    // whole list travels as one word: "QL_CU=...;%20TS=...".
    QByteArray token = cookies.join(QStringLiteral("; ")).toLatin1().replace(" ", "%20");
    // The helper returns an empty text for a wrong password. The token built above is used after
    // the successful sign-in that follows, so signing in again must not end the earlier session.
    QVERIFY(m_service.SignIn(LocalServiceProcess::DemoAccount(), QStringLiteral("wrong")).isEmpty());
    QVERIFY(m_service.SignIn().contains("QL_CU="));
    // Waits up to about five seconds for a whole line and returns it with its line break. If none
    // came, the result is empty or a partial line, and the comparison fails.
    const auto readLine = [](QTcpSocket &s) {
        QElapsedTimer t;
        t.start();
        while (!s.canReadLine() && t.elapsed() < 5000)
            s.waitForReadyRead(200);
        return s.readLine();
    };

    QTcpSocket program;
    program.connectToHost(QHostAddress::LocalHost, m_service.NotifyPort());
    QVERIFY(program.waitForConnected(3000));
    // The 0 is the sequence number, repeated in the answer, so a client can match the two. A blank
    // stands before the line break and belongs to the form that is tested.
    program.write("ENT 0 " + token + " \r\n");
    // The answer also names the address of the HTTP side.
    QCOMPARE(readLine(program), "ENT 0 OK 127.0.0.1:" + QByteArray::number(m_service.HttpPort()) + "\r\n");

    QTcpSocket stranger;
    stranger.connectToHost(QHostAddress::LocalHost, m_service.NotifyPort());
    QVERIFY(stranger.waitForConnected(3000));
    stranger.write("ENT 3 QL_CU=forged;%20TS=1 \r\n");
    // The refusal repeats the number 3 as well, under another command word.
    QCOMPARE(readLine(stranger), QByteArray("OUT 3 REFUSED\r\n"));

    // A mail notice reaches the signed-in connection only, blanks as %20.
    QVERIFY(m_service.PushMail(QStringLiteral("회의 자료 C++ 보냄"), QStringLiteral("김 과장")));
    // The line break is removed first. Since blanks inside the texts are encoded, splitting at
    // blanks gives exactly the words of the command.
    const QList<QByteArray> words = readLine(program).trimmed().split(' ');
    QCOMPARE(words.size(), 6);
    QCOMPARE(words[0], QByteArray("MIN"));
    // The plus signs of "C++" are left alone. A decoder that takes "+" for a blank would spoil the
    // title.
    QCOMPARE(words[2], QStringLiteral("회의%20자료%20C++%20보냄").toUtf8());
    QCOMPARE(words[3], QStringLiteral("김%20과장").toUtf8());
    QVERIFY(words[5].toInt() > 0);
    // Silence can only be checked for a limited time: 300 ms after the other connection has
    // received its notice.
    QVERIFY(!stranger.waitForReadyRead(300));
    // The pushed mail has to show in the mail count, too, raising the three from the demo data to
    // four.
    QVERIFY(ReadXml(Get(QStringLiteral("/Mail-bin/api/maillist.cgi")).body)
                .value(QStringLiteral("maillist/head@newmailcnt"))
                .toInt() >= 4);

    // The next connection's ENT carries the next sequence number; both are kept.
    program.write("OUT\r\n");
    // Makes sure the line has left this process; whether it has arrived is asked of the server
    // next.
    QVERIFY(program.waitForBytesWritten(3000));
    // The server reads on its own thread: wait until the line has arrived before dropping the connection.
    QTRY_VERIFY_WITH_TIMEOUT(m_service.NotifyLines().contains("OUT"), 5000);
    QVERIFY(m_service.DropNotifyConnections());
    // The socket may have noticed the closing already, and waitForDisconnected() returns false on
    // a socket that is unconnected by then.
    QVERIFY(program.state() == QAbstractSocket::UnconnectedState || program.waitForDisconnected(3000));
    QTcpSocket again;
    again.connectToHost(QHostAddress::LocalHost, m_service.NotifyPort());
    QVERIFY(again.waitForConnected(3000));
    // The same token opens the new connection: dropping the connection does not end the session.
    again.write("ENT 1 " + token + " \r\n");
    QVERIFY(readLine(again).startsWith("ENT 1 OK "));
    // The server's record has the lines without their line break but with the blank before it,
    // hence the ' ' in the comparisons.
    const QList<QByteArray> lines = m_service.NotifyLines();
    QVERIFY(lines.contains("ENT 0 " + token + ' '));
    QVERIFY(lines.contains("OUT"));
    QVERIFY(lines.contains("ENT 1 " + token + ' '));

    // A garbled drop sends a command the program does not know before closing.
    QVERIFY(m_service.DropNotifyConnections(true));
    // Can still be read after the server has closed, since the socket keeps what arrived before.
    QCOMPARE(readLine(again), QByteArray("XYZ 1\r\n"));
}

// --- hardening ---

void TestLocalService::slowClientsDoNotHoldTheWorkers()
{
    // 40 connections that send a request line and then a byte now and then, never finishing.
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    // Held in unique_ptr because sockets cannot be copied; they stay open until the vector is
    // destroyed.
    for (int i = 0; i < 40; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, m_service.HttpPort());
        QVERIFY(s->waitForConnected(3000));
        // The last header is left unfinished and no blank line follows, so for the server the
        // request stays incomplete.
        s->write("GET /calmini_version.xml HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
        // Pushes the bytes out now, as no event loop runs between the connections.
        s->flush();
        slow.push_back(std::move(s));
    }
    // Gives the server time to take in the slow connections before the normal request competes
    // with them.
    QTest::qWait(300);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(Get(QStringLiteral("/calmini_version.xml")).status, 200);
    // Had the slow connections blocked the service, the answer would come only after they were
    // closed, well past this limit.
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    // Trickling on does not keep them: each must have been closed by the request deadline.
    QElapsedTimer trickle;
    trickle.start();
    int open = 40;
    // Each round sends another byte to those still open. A time limit that starts anew with
    // incoming data would be put off again and again; only one for the whole request ends them.
    while (trickle.elapsed() < 12000 && open > 0) {
        // Counted afresh in each round, so that the final value is the number still open in the
        // last one.
        open = 0;
        for (auto &s : slow) {
            if (s->state() == QAbstractSocket::ConnectedState) {
                s->write("a");
                s->flush();
                // Gives the socket a chance to notice that the server has closed; without it the
                // state would stay at connected.
                s->waitForDisconnected(20);
                open += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
            }
        }
        QTest::qWait(500);
    }
    QCOMPARE(open, 0);
    // Normal service goes on after the forty connections were cut off.
    QCOMPARE(Get(QStringLiteral("/calmini_version.xml")).status, 200);
}

// With chunked transfer no length is announced, so the service has to count while it reads. The
// answer is expected although the body has not ended.
void TestLocalService::chunkedBodyOverTheLimitIsRefusedAtOnce()
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_service.HttpPort());
    QVERIFY(socket.waitForConnected(3000));
    socket.write("POST /todos.xml HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\n\r\n");
    // 65,536 bytes; the chunk's size is sent in hexadecimal, here "10000".
    const QByteArray chunk(64 * 1024, 'a');
    // 16 chunks would be exactly 1,048,576 bytes, and the 17th brings it to 1,114,112.
    for (int i = 0; i < 17; ++i) // just over 1 MiB, and no closing chunk
        socket.write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    // The status line is enough, so reading stops at the first line break or after four seconds.
    while (!reply.contains("\r\n") && timer.elapsed() < 4000) {
        socket.waitForReadyRead(100);
        reply += socket.readAll();
    }
    QVERIFY2(reply.startsWith("HTTP/1.1 413"), reply.left(80).constData());
}

// Uses a calendar number the account does not have, with an event it does have. Reading, creating
// and deleting must each be refused by the path alone.
void TestLocalService::pathCalendarMustBeTheAccounts()
{
    QVERIFY(SignIn());
    const QString id = ReadXml(Post(QStringLiteral("/calendars/1/events.xml"),
                                    "event[title]=path&event[calendar_id]=1&event[allday]=true"
                                    "&event[start_at]=20090305&event[end_at]=20090305")
                                   .body)
                           .value(QStringLiteral("event/id"));
    QVERIFY(!id.isEmpty());
    QCOMPARE(ReadXml(Get(QStringLiteral("/calendars/1/events/%1.xml").arg(id)).body)
                 .value(QStringLiteral("event/title")),
             QStringLiteral("path"));
    for (const QString &path : {QStringLiteral("/calendars/999/events/%1.xml").arg(id),
                                QStringLiteral("/calendars/999/events.xml")}) {
        // The path's end decides what is tried: ".../events.xml" creates, and ".../events/7.xml"
        // reads. The form names the valid calendar 1, so the refusal can only come from the 999 in
        // the path.
        const Reply r = path.endsWith(QLatin1String("events.xml"))
                            ? Post(path, "event[title]=x&event[calendar_id]=1&event[allday]=true"
                                         "&event[start_at]=20090305&event[end_at]=20090305")
                            : Get(path);
        QCOMPARE(ReadXml(r.body).value(QStringLiteral("response/ERROR@TYPE")), QStringLiteral("1004"));
    }
    QCOMPARE(ReadXml(Post(QStringLiteral("/calendars/999/events/%1.xml").arg(id), "_method=delete").body)
                 .value(QStringLiteral("response/ERROR@TYPE")),
             QStringLiteral("1004"));
    // The event is still there under its real calendar, so the refused deletion did nothing.
    QCOMPARE(ReadXml(Get(QStringLiteral("/calendars/1/events/%1.xml").arg(id)).body)
                 .value(QStringLiteral("event/title")),
             QStringLiteral("path"));
}

void TestLocalService::adminTokenOnlyInTheHeader()
{
    // The token is the right one, in the wrong place. Addresses tend to end up in logs and
    // histories, which headers mostly do not.
    const QString url = m_service.AdminBaseUrl() + QStringLiteral("/requests?token=") +
                        QString::fromLatin1(m_service.AdminToken());
    QCOMPARE(Request("GET", url).status, 403);
    // Shows that the same token is accepted in the header, so the 403 was about the place. The
    // call also empties the log of received requests.
    QVERIFY(m_service.ClearReceived()); // the header still works
}

// Starts a second process on the same data folder, which has to give up by itself with a message
// and an exit code other than 0.
void TestLocalService::dataFolderIsLockedByTheRunningService()
{
    QProcess second;
    // Port 0 lets the system pick free ports, so the data folder is the only thing the two
    // processes can clash over.
    second.start(m_service.Executable(),
                 {QStringLiteral("--data"), m_service.DataDir(), QStringLiteral("--http-port"),
                  QStringLiteral("0"), QStringLiteral("--https-port"), QStringLiteral("0"),
                  QStringLiteral("--notify-port"), QStringLiteral("0")});
    QVERIFY(second.waitForFinished(10000));
    QVERIFY(second.exitCode() != 0);
    const QByteArray message = second.readAllStandardError();
    QVERIFY2(message.contains("is in use by another orvoservice"), message.constData());
    // Nothing on standard output, where something that starts the service might take a line for
    // the sign of a successful start.
    QVERIFY(second.readAllStandardOutput().isEmpty());
    // The attempt must not disturb the first process, which still owns the folder.
    QCOMPARE(Get(QStringLiteral("/calmini_version.xml")).status, 200);
}

// Provides a main() with a QCoreApplication, which gives sockets and network requests their event
// loop without needing a display.
QTEST_GUILESS_MAIN(TestLocalService)
#include "tst_localservice.moc"
