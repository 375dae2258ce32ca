#include "orvokit/httpcontext.h"
#include "orvokit/markupstl.h"
#include "orvokit/requestprocess.h"
#include "orvokit/webbrowser.h"
#include "service/servicesession.h"
#include "support/testhttpserver.h"

#include <QTest>

using Reply = TestHttpServer::Reply;
// Lets a Reply travel inside a QVariant, which is how the test table carries it from addColumn to
// QFETCH in requestPattern. The macro specializes a template, so it has to stay at global scope.
Q_DECLARE_METATYPE(TestHttpServer::Reply)

namespace {

// Both launches report success and keep their arguments in call order, so a test can tell a plain
// launch from a posted form and no real browser starts.
class FakeBrowser : public CWebBrowser
{
public:
    QStringList launched;
    QList<QPair<QString, QByteArray>> posted;

    bool LaunchBrowser(const QString &url) override
    {
        launched << url;
        return true;
    }
    bool LaunchBrowserPost(const QString &postUrl, const QByteArray &form) override
    {
        posted.append({postUrl, form});
        return true;
    }
};

const QByteArray kLoginPath = "/Mail-bin/login.cgi";

} // namespace

// Qt Test runs the private slots in declared order, with init before and cleanup after each one,
// and again for each data row. A slot may therefore leave the members in any state without
// touching the next row.
class TestServiceSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void loginResultHeader_data();
    void loginResultHeader();
    void loginBodyEncodesIdAndPassword();
    void loginStopsAtRedirectAndTakesPortalCookies();
    void loginFailsWithoutService();
    void signInForm_data();
    void signInForm();
    void navigateLoggedIn();
    void requestPattern_data();
    void requestPattern();
    void formBodyGoesOutInTheSystemCodePage();

private:
    // Declared in the order they are built, so that implicit destruction would also take the
    // session before the objects it was built from.
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<HttpContext> m_http;
    std::unique_ptr<HostRoles> m_hosts;
    std::unique_ptr<FakeBrowser> m_browser;
    std::unique_ptr<ServiceSession> m_session;
};

void TestServiceSession::init()
{
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->Start());
    m_hosts = std::make_unique<HostRoles>();
    // Whichever role the session picks for a request, it reaches the test server. The cast relies
    // on the roles being numbered from 0 without gaps.
    for (int i = 0; i < kHostRoleCount; ++i)
        m_hosts->SetBase(static_cast<HostRole>(i), QUrl(m_server->Url(QString())));
    HttpOptions options = m_hosts->Options();
    // The code page decides the bytes expected further down: in CP949 the syllable 한 is C7 D1.
    options.systemCodePage = "CP949";
    options.totalTimeoutMs = 5000;
    m_http = std::make_unique<HttpContext>(options);
    m_browser = std::make_unique<FakeBrowser>();
    m_session = std::make_unique<ServiceSession>(*m_http, *m_hosts, *m_browser);
}

// Tears down in the reverse order of init. The server may already be gone, as after
// loginFailsWithoutService; a second reset on an empty pointer does nothing.
void TestServiceSession::cleanup()
{
    m_session.reset();
    m_browser.reset();
    m_http.reset();
    m_hosts.reset();
    m_server.reset();
}

void TestServiceSession::loginResultHeader_data()
{
    QTest::addColumn<QByteArray>("header"); // empty: the reply has none
    QTest::addColumn<bool>("signedIn");
    // The result header alone decides the login: the match ignores case but must cover the whole
    // value, so "200 OK maybe" is refused.
    QTest::newRow("200 OK") << QByteArray("200 OK") << true;
    QTest::newRow("200 ok in lower case") << QByteArray("200 ok") << true;
    QTest::newRow("no header although cookies are set") << QByteArray() << false;
    QTest::newRow("wrong password") << QByteArray("401 Bad Password") << false;
    QTest::newRow("200 with more text") << QByteArray("200 OK maybe") << false;
}

void TestServiceSession::loginResultHeader()
{
    QFETCH(QByteArray, header);
    QFETCH(bool, signedIn);
    Reply reply;
    reply.headers = {{"Set-Cookie", "QL_CU=u1; Path=/"}, {"Set-Cookie", "TS=t1; Path=/"}};
    if (!header.isEmpty())
        reply.headers.append({"X-OrvoLogin-Error", header});
    m_server->Route(kLoginPath, reply);
    // Whatever its outcome, a sign-in makes its requests, and every later one, in this process.
    m_http->SetRequests(std::make_shared<RequestProcess>(QStringLiteral("/nonexistent/orvorequest")));
    QCOMPARE(m_session->Login("user", "pw", false), signedIn);
    QVERIFY(!m_http->Requests());
    QCOMPARE(m_server->Last().method, QByteArray("POST"));
    QCOMPARE(m_session->CookieString(), signedIn ? QStringLiteral("QL_CU=u1; TS=t1") : QString());
    QCOMPARE(m_session->LastLoginFailure(),
             signedIn ? ServiceSession::LoginFailure::None : ServiceSession::LoginFailure::Refused);
}

void TestServiceSession::loginBodyEncodesIdAndPassword()
{
    m_server->Route(kLoginPath, Reply{200, "text/html", {{"X-OrvoLogin-Error", "200 OK"}}, ""});
    // The password is given as bytes already in the system code page, so they are escaped as they
    // stand, with no further conversion.
    QVERIFY(m_session->Login("my id", "p&w=\xC7\xD1", false));
    const TestHttpServer::Request seen = m_server->Last();
    QCOMPARE(seen.path, kLoginPath);
    QCOMPARE(seen.Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // A raw & or = in the password would split the form, hence %26 and %3D. Space becomes %20, not
    // a plus sign, and in the fixed url field the parentheses are escaped but the star is not.
    QCOMPARE(seen.body, QByteArray("id=my%20id&pw=p%26w%3D%C7%D1&url=http%3A%2F%2F%28*%29orvoplan"));
}

void TestServiceSession::loginStopsAtRedirectAndTakesPortalCookies()
{
    // The result header sits on the 302 itself, so the login can be judged without going further.
    // LOCAL is scoped to /Mail-bin, which does not match the root path, so it must be missing from
    // the cookie string.
    m_server->Route(kLoginPath, Reply{302,
                                      "text/html",
                                      {{"X-OrvoLogin-Error", "200 OK"},
                                       {"Location", "/landing"},
                                       {"Set-Cookie", "QL_CU=u1; Path=/"},
                                       {"Set-Cookie", "PROF=p; Path=/"},
                                       {"Set-Cookie", "LOCAL=x; Path=/Mail-bin"}},
                                      ""});
    // Routed only to catch a followed redirect: that would add a second request and the LANDED
    // cookie.
    m_server->Route("/landing", Reply{200, "text/html", {{"Set-Cookie", "LANDED=1; Path=/"}}, "landed"});
    QVERIFY(m_session->Login("user", "pw", false));
    QCOMPARE(m_server->Requests().size(), 1); // the redirect was not followed
    // The cookie string is what the store holds for the portal's root, not every cookie it holds.
    QCOMPARE(m_session->CookieString(), QStringLiteral("QL_CU=u1; PROF=p"));
}

void TestServiceSession::loginFailsWithoutService()
{
    // A server error without the login's answer says nothing of the password either.
    m_server->Route(kLoginPath, Reply{502, "text/html", {}, "<html>Bad Gateway</html>"});
    QVERIFY(!m_session->Login("user", "pw", false));
    QCOMPARE(m_session->LastLoginFailure(), ServiceSession::LoginFailure::Unreachable);

    m_server.reset(); // nothing listens at the hosts any more
    QVERIFY(!m_session->Login("user", "pw", false));
    QCOMPARE(m_session->LastLoginFailure(), ServiceSession::LoginFailure::Unreachable);
    // The secure login fails the same way.
    QVERIFY(!m_session->Login("user", "pw", true));
    // Checked once after all three failures, so none of them may leave cookies behind.
    QVERIFY(m_session->CookieString().isEmpty());
}

// The form starts with the target address, followed by the known cookies in a fixed order,
// whatever order the cookie string has.
void TestServiceSession::signInForm_data()
{
    QTest::addColumn<QString>("cookies");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("form");
    // The input runs from HIP to QL_CU, the form from QL_CU to HIP, and OTHER is dropped because
    // it is not one of the five.
    QTest::newRow("all five in their order")
        << "HIP=5; PROF=4; HTS=3; TS=2; QL_CU=1; OTHER=x"
        << "http://h/a" << QByteArray("url=http%3A%2F%2Fh%2Fa&QL_CU=1&TS=2&HTS=3&PROF=4&HIP=5");
    QTest::newRow("without TS and HIP")
        << "QL_CU=u; HTS=h; PROF=p"
        << "http://h/" << QByteArray("url=http%3A%2F%2Fh%2F&QL_CU=u&HTS=h&PROF=p");
    QTest::newRow("empty cookie is left out") << "QL_CU=; TS=t"
                                              << "http://h/" << QByteArray("url=http%3A%2F%2Fh%2F&TS=t");
    // A cookie's value runs from its first = to the next semicolon, so QL_CU holds "a b&c=d" with
    // the second = inside. The 한 in the address goes through the system code page before it is
    // escaped, giving %C7%D1.
    QTest::newRow("values are encoded")
        << "QL_CU=a b&c=d; PROF=x+y%"
        << "http://h/?q=1&r=한"
        << QByteArray("url=http%3A%2F%2Fh%2F%3Fq%3D1%26r%3D%C7%D1&QL_CU=a%20b%26c%3Dd&PROF=x%2By%25");
    QTest::newRow("no cookies") << ""
                                << "http://h/" << QByteArray("url=http%3A%2F%2Fh%2F");
}

void TestServiceSession::signInForm()
{
    QFETCH(QString, cookies);
    QFETCH(QString, target);
    QFETCH(QByteArray, form);
    QCOMPARE(m_session->MakeLoginPostData(cookies, target), form);
}

void TestServiceSession::navigateLoggedIn()
{
    const QString address = m_server->Url(QStringLiteral("/mail/list?box=1"));
    // Cookies alone must not trigger the sign-in form; the signed-in flag set further down does.
    m_session->SetCookieString(QStringLiteral("QL_CU=u; TS=t"));
    m_session->NavigateLoggedIn(address);
    QCOMPARE(m_browser->launched, QStringList{address}); // not signed in: the address itself
    QVERIFY(m_browser->posted.isEmpty());

    m_session->SetSignedIn(true);
    m_session->NavigateLoggedIn(address);
    // Still one launch, the earlier one: when signed in, the post replaces the plain launch and
    // does not come on top of it.
    QCOMPARE(m_browser->launched.size(), 1);
    QCOMPARE(m_browser->posted.size(), 1);
    QCOMPARE(m_browser->posted.first().first, m_server->Url(QStringLiteral("/Mail-bin/uin_open2.cgi")));
    // The exact bytes are pinned by signInForm, so here it is enough that the form was made from
    // the current cookies and this address.
    QCOMPARE(m_browser->posted.first().second,
             m_session->MakeLoginPostData(QStringLiteral("QL_CU=u; TS=t"), address));
}

// The column readable is what RequestXml returns, serviceError what CheckError returns, and error
// the code left at the end of the whole sequence.
void TestServiceSession::requestPattern_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("serviceError");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("errorAddress");
    QTest::newRow("data reply") << Reply{200, "text/xml", {}, "<counts><schedule>3</schedule></counts>"}
                                << true << false << 0 << "";
    // A reply without a body, an error status and no answer at all share 7004; a body that arrives
    // but cannot be read as XML gives 7005.
    QTest::newRow("empty reply") << Reply{200, "text/xml", {}, ""} << false << false << 7004 << "";
    QTest::newRow("not XML") << Reply{200, "text/html", {}, "<html><body>oops"} << false << false << 7005
                             << "";
    // An error page is no reply, even one the XML cursor could read.
    QTest::newRow("error status") << Reply{500, "text/html", {}, "<html><body>oops</body></html>"} << false
                                  << false << 7004 << "";
    // TYPE becomes the error code and URL the error address. The document itself is still
    // readable, so only CheckError reports the failure.
    QTest::newRow("ERROR with TYPE") << Reply{200,
                                              "text/xml",
                                              {},
                                              "<r><ERROR TYPE=\"1203\" URL=\"http://h/login\"/></r>"}
                                     << true << true << 1203 << "http://h/login";
    // The ERROR element is found behind a sibling too. A missing TYPE and an empty one both fall
    // back to 7008.
    QTest::newRow("ERROR without TYPE")
        << Reply{200, "text/xml", {}, "<r><x/><ERROR/></r>"} << true << true << 7008 << "";
    QTest::newRow("ERROR with empty TYPE")
        << Reply{200, "text/xml", {}, "<r><ERROR TYPE=\"\"/></r>"} << true << true << 7008 << "";
    // Status 0 is a marker for the test body, not a reply that the server sends.
    QTest::newRow("no answer at all") << Reply{0, "", {}, ""} << false << false << 7004 << "";
}

void TestServiceSession::requestPattern()
{
    QFETCH(Reply, reply);
    QFETCH(bool, readable);
    QFETCH(bool, serviceError);
    QFETCH(int, error);
    QFETCH(QString, errorAddress);
    QString url = m_server->Url(QStringLiteral("/render/navigation_count.xml"));
    // Nothing is expected to listen on port 1 of the loopback address, so the connection fails
    // without a route.
    if (reply.status == 0)
        url = QStringLiteral("http://127.0.0.1:1/render/navigation_count.xml");
    else
        m_server->Route("/render/navigation_count.xml", reply);

    // A leftover error from an earlier call: the check for 0 after a readable reply proves that
    // RequestXml clears it.
    m_session->SetLastError(42);
    CMarkupSTL xml;
    QCOMPARE(m_session->RequestXml(QStringLiteral("GET"), url, nullptr, 65001, xml), readable);
    if (readable) {
        // At this point even an ERROR reply counts as success; its code appears only once
        // CheckError has looked at the document.
        QCOMPARE(m_session->LastError(), 0);
        QCOMPARE(m_session->CheckError(xml), serviceError);
        // The reader goes on from the root in either case.
        QCOMPARE(xml.GetChildTagName(), QString());
        QVERIFY(!xml.GetTagName().isEmpty());
    }
    QCOMPARE(m_session->LastError(), error);
    QCOMPARE(m_session->ErrorAddress(), errorAddress);
    // In the row without an answer the server never saw a request, so there is nothing to compare.
    if (reply.status != 0) {
        QCOMPARE(m_server->Last().method, QByteArray("GET"));
        QVERIFY(m_server->Last().body.isEmpty());
        QVERIFY(m_server->Last().Header("Content-Type").isEmpty());
    }
}

void TestServiceSession::formBodyGoesOutInTheSystemCodePage()
{
    // The title arrives as the bytes C7 D1 and has to come back as 한, since the code page argument
    // 0 selects the system one.
    m_server->Route("/events", Reply{200, "text/xml", {}, "<r><title>\xC7\xD1</title></r>"});
    const QString body = QStringLiteral("title=한&memo=a%26b");
    const QString reply =
        m_session->Request(QStringLiteral("PUT"), m_server->Url(QStringLiteral("/events")), &body, 0);
    QCOMPARE(reply, QStringLiteral("<r><title>한</title></r>"));
    QCOMPARE(m_server->Last().method, QByteArray("PUT"));
    QCOMPARE(m_server->Last().Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // Request converts the text to the code page but does not escape it: 한 goes out as two raw
    // bytes and the ready-made %26 is left as it is. Callers have to escape their values
    // beforehand.
    QCOMPARE(m_server->Last().body, QByteArray("title=\xC7\xD1&memo=a%26b"));
    QCOMPARE(m_session->LastError(), 0);
}

// Needs no display, only the core application. The class with Q_OBJECT is defined in a .cpp, so
// its moc output has to be included at the end.
QTEST_GUILESS_MAIN(TestServiceSession)
#include "tst_servicesession.moc"
