/*
 * Drives an HTTP client against a test server and checks what the server saw as well as what the
 * client returned. Clients are built on a shared HttpContext, which carries options, cookies, the
 * time budget and the optional request program from one client to the next. A case typically sets
 * options, adds a route, then calls Open, Send and a read, in that order. Whether libcurl is
 * loaded is a state of the whole process, so the case that expects it unloaded has to stay the
 * first slot.
 */
#include "orvokit/httpbudget.h"
#include "orvokit/httpclient.h"
#include "orvokit/httpcontext.h"
#include "orvokit/platform/curllibrary.h"
#include "orvokit/requestprocess.h"
#include "support/testhttpserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using Reply = TestHttpServer::Reply;

class TestHttpClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void libcurlIsLoadedWhileARequestNeedsIt(); // first: no other case may have made a request yet
    void requestProgramRunsTheExchanges();      // the same, for the run with the request program
    void openRejectsWhatIsNotARequest_data();
    void openRejectsWhatIsNotARequest();
    void postSendsHeadersAndBodyAsGiven();
    void cookiesOfOneClientAreSentByTheNext();
    void redirects_data();
    void redirects();
    void redirectCookiesApplyPerHop();
    void replyDecoding_data();
    void replyDecoding();
    void queryInfoFindsEachHeader();
    void serverThatNeverAnswersIsCutByTheTimeout();
    void budgetBoundsAChainOfRequests();
    void refusedConnectionFails();
    void replyOverTheBoundFails_data();
    void replyOverTheBoundFails();
    void httpsTrustsTheConfiguredCaAndVerifiesAlways_data();
    void httpsTrustsTheConfiguredCaAndVerifiesAlways();

private:
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<HttpContext> m_http;
};

namespace {
// The suite runs twice: with its requests made in this process, and (ORVO_TEST_REQUEST_PROGRAM=1) with each
// exchange made by the request program, which must answer alike in every case.
bool ThroughRequestProgram()
{
    // An unset variable or one that is not a number gives 0 here, and so the run with requests
    // made in this process.
    return qEnvironmentVariableIntValue("ORVO_TEST_REQUEST_PROGRAM") == 1;
}
} // namespace

// Qt Test calls this before each case and again for each data row, so cookies, options and
// recorded requests do not carry over from one row to the next.
void TestHttpClient::init()
{
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->Start());
    m_http = std::make_unique<HttpContext>();
    if (ThroughRequestProgram()) {
        std::shared_ptr<RequestProcess> requests = RequestProcess::Find(QStringLiteral(ORVO_PROGRAM_DIR));
        // A missing program fails the case here; without this check the second run could pass on
        // requests made in this process and prove nothing.
        QVERIFY2(requests, "no request program in " ORVO_PROGRAM_DIR);
        m_http->SetRequests(requests);
    }
}

// Runs after the case has returned, also when a check ended it early. The clients are locals of
// the cases, so they are gone before the context they were built on.
void TestHttpClient::cleanup()
{
    m_server.reset();
    m_http.reset();
}

// Follows the library through one process: absent at first, loaded by Open, kept while the client
// is open, released some time after Close, then loaded again by the next request and by LoadAhead.
void TestHttpClient::libcurlIsLoadedWhileARequestNeedsIt()
{
    if (ThroughRequestProgram())
        QSKIP("the request program's run loads libcurl only in its own processes");
    // Not linked: a client that is only made, or refuses its address, loads nothing.
    {
        // Open refuses the ftp scheme without needing the library. The block also destroys this
        // client before IsLoaded is asked.
        CHttpClient refused(*m_http);
        QVERIFY(!refused.Open(QStringLiteral("GET"), QStringLiteral("ftp://127.0.0.1/"),
                              CHttpClient::kRequestFlags));
    }
    QVERIFY(!CurlLibrary::IsLoaded());
    m_server->Route("/first", Reply{200, "text/plain", {}, "ok"});
    CHttpClient client(*m_http);
    QVERIFY(client.Open(QStringLiteral("GET"), m_server->Url(QStringLiteral("/first")),
                        CHttpClient::kRequestFlags));
    // Open has already loaded the library; it does not wait for Send.
    QVERIFY(CurlLibrary::IsLoaded());
    QVERIFY2(client.Send(), qPrintable(client.ErrorText()));
    QCOMPARE(client.ReadAll(CHttpClient::kCodePageUtf8), QStringLiteral("ok"));

    // Held while a client is open; let go a while after the last one closed, and loaded again by the next.
    QTest::qWait(CurlLibrary::kIdleReleaseMs + 200);
    // The wait was 200 ms longer than the release delay, so a delay counted from Open or Send
    // would have run out by now. What still holds the library is the open client.
    QVERIFY(CurlLibrary::IsLoaded());
    client.Close();
    // Close gives up the hold on the library but not the reply, which can still be read
    // afterwards.
    QCOMPARE(client.ReadAll(CHttpClient::kCodePageUtf8), QStringLiteral("ok"));
    // The release comes after kIdleReleaseMs, so it is polled with 2 s to spare, and the event
    // loop runs between the polls.
    QTRY_VERIFY_WITH_TIMEOUT(!CurlLibrary::IsLoaded(), CurlLibrary::kIdleReleaseMs + 2000);
    // A whole request, after which the library goes again.
    const auto requestAndLetGo = [this] {
        // A failed check in here returns from the lambda alone: the test is marked as failed, but
        // the calling method goes on.
        CHttpClient next(*m_http);
        QVERIFY(next.Open(QStringLiteral("GET"), m_server->Url(QStringLiteral("/first")),
                          CHttpClient::kRequestFlags));
        QVERIFY2(next.Send(), qPrintable(next.ErrorText()));
        QCOMPARE(next.ReadAll(CHttpClient::kCodePageUtf8), QStringLiteral("ok"));
        // The explicit Close is needed because next lives until the lambda ends; left open, it
        // would hold the library through the whole wait below.
        next.Close();
        QTRY_VERIFY_WITH_TIMEOUT(!CurlLibrary::IsLoaded(), CurlLibrary::kIdleReleaseMs + 2000);
    };
    requestAndLetGo();

    // Loaded ahead of a request on a thread of its own: the request finds it, and it is let go after it all
    // the same.
    CurlLibrary::LoadAhead();
    // Polled, because the load may still be under way when LoadAhead returns.
    QTRY_VERIFY(CurlLibrary::IsLoaded());
    requestAndLetGo();
}

// Goes through three request programs: the real one set by init, a script that exits at once, and
// a path where no file exists. IsLoaded tells where an exchange was made: it stays false in this
// process as long as a program was started for the work.
void TestHttpClient::requestProgramRunsTheExchanges()
{
    if (!ThroughRequestProgram())
        QSKIP("for the run with the request program");
    m_server->Route("/first", Reply{200, "text/plain", {}, "ok"});
    // Folds a whole exchange into one bool, so a refused Open, a failed Send and a wrong text all
    // count as false.
    const auto get = [this] {
        CHttpClient client(*m_http);
        return client.Open(QStringLiteral("GET"), m_server->Url(QStringLiteral("/first")),
                           CHttpClient::kRequestFlags) &&
               client.Send() && client.ReadAll(CHttpClient::kCodePageUtf8) == QLatin1String("ok");
    };
    QVERIFY(get());
    // A process started ahead takes the next exchange; one no exchange took is ended.
    m_http->Requests()->StartAhead();
    QVERIFY(get());
    m_http->Requests()->StartAhead();
    // The process waiting since StartAhead is ended unused, and the request after it has to
    // succeed without it.
    m_http->Requests()->DropAhead();
    QVERIFY(get());
    QVERIFY(!CurlLibrary::IsLoaded());
    // Their ends are not waited for, but none is left behind unreaped.
    const auto children = [] {
        // Linux lists child processes by the thread that started them, so the lists of all threads
        // are joined. A child that has ended but was not reaped is still listed, so an empty
        // result means neither a running nor a dead child remains.
        QByteArray all;
        for (const QString &task :
             QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile list(QStringLiteral("/proc/self/task/%1/children").arg(task));
            if (list.open(QIODevice::ReadOnly))
                all += list.readAll().trimmed();
        }
        return all;
    };
    QTRY_COMPARE(children(), QByteArray());

    // A program that ends without answering fails the request; it is not made twice.
    QTemporaryDir dir;
    const QString mute = dir.filePath(QStringLiteral("mute"));
    QFile script(mute);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 0\n");
    // Closing writes out the buffered text and also has to come before the start: Linux refuses to
    // execute a file that is still open for writing.
    script.close();
    // Without the execute bit the script could not be started, and this would turn into the case
    // at the end of the method, where the request is made in this process instead.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    m_http->SetRequests(std::make_shared<RequestProcess>(mute));
    // The server has recorded the requests made above; they are dropped so that the empty list
    // checked below speaks of this client alone.
    m_server->ClearRequests();
    {
        CHttpClient client(*m_http);
        QVERIFY(client.Open(QStringLiteral("GET"), m_server->Url(QStringLiteral("/first")),
                            CHttpClient::kRequestFlags));
        QVERIFY(!client.Send());
        QVERIFY(!client.ErrorText().isEmpty());
    }
    // Nothing reached the server: the script sent nothing, and this process made no second attempt
    // in its place.
    QVERIFY(m_server->Requests().isEmpty());
    QVERIFY(!CurlLibrary::IsLoaded());

    // One that cannot be started leaves the request to this process (last: libcurl is loaded here then).
    m_http->SetRequests(std::make_shared<RequestProcess>(dir.filePath(QStringLiteral("missing"))));
    QVERIFY(get());
    QVERIFY(CurlLibrary::IsLoaded());
}

void TestHttpClient::openRejectsWhatIsNotARequest_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("url");
    QTest::newRow("empty address") << "GET"
                                   << "";
    QTest::newRow("words, not an address") << "GET"
                                           << "not an address";
    QTest::newRow("relative path") << "GET"
                                   << "/events.xml";
    QTest::newRow("no host") << "GET"
                             << "http://";
    QTest::newRow("other scheme") << "GET"
                                  << "ftp://127.0.0.1/file";
    QTest::newRow("file address") << "GET"
                                  << "file:///etc/passwd";
    QTest::newRow("blank in host") << "GET"
                                   << "http://exa mple.com/";
    // The largest TCP port is 65535. The rest of this address is valid, so the port alone has to
    // cause the refusal.
    QTest::newRow("port out of range") << "GET"
                                       << "http://127.0.0.1:99999/";
    // The address is good in this row, so the refusal rests on the verb.
    QTest::newRow("unknown verb") << "BREW"
                                  << "http://127.0.0.1/";
}

void TestHttpClient::openRejectsWhatIsNotARequest()
{
    QFETCH(QString, verb);
    QFETCH(QString, url);
    CHttpClient client(*m_http);
    QVERIFY(!client.Open(verb, url, CHttpClient::kRequestFlags));
    // A Send after a refused Open fails too, so a caller that overlooked the result of Open does
    // not get an exchange.
    QVERIFY(!client.Send());
}

void TestHttpClient::postSendsHeadersAndBodyAsGiven()
{
    m_server->Route("/form", Reply{200, "text/plain", {}, "done"});
    CHttpClient client(*m_http);
    // The verb is given in lower case and has to reach the server as POST. The part after the
    // question mark is compared as the query further down.
    QVERIFY(client.Open(QStringLiteral("post"), m_server->Url(QStringLiteral("/form?x=1")),
                        CHttpClient::kRequestFlags));
    // The 26 bytes are the whole text without its closing zero. It is percent-encoded already and
    // has to arrive unchanged; encoding it once more would turn %26 into %2526.
    const QByteArray body("title=%ED%95%9C&memo=a%26b", 26);
    // Several headers go in one text, separated by CRLF, with no CRLF needed after the last one.
    QVERIFY2(client.Send("Content-Type: application/x-www-form-urlencoded\r\nX-Extra: 1", body),
             qPrintable(client.ErrorText()));
    QCOMPARE(client.GetStatusCode(), 200);
    QCOMPARE(client.ReadAll(CHttpClient::kCodePageUtf8), QStringLiteral("done"));
    const TestHttpServer::Request seen = m_server->Last();
    QCOMPARE(seen.method, QByteArray("POST"));
    QCOMPARE(seen.query, QByteArray("x=1"));
    QCOMPARE(seen.Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(seen.Header("X-Extra"), QByteArray("1"));
    QCOMPARE(seen.Header("Cache-Control"), QByteArray("no-cache")); // the reload flag
    QCOMPARE(seen.body, body);

    // A body without a content type is sent as it is, not labelled a form.
    CHttpClient bare(*m_http);
    QVERIFY(
        bare.Open(QStringLiteral("PUT"), m_server->Url(QStringLiteral("/form")), CHttpClient::kRequestFlags));
    QVERIFY(bare.Send({}, "raw"));
    QCOMPARE(m_server->Last().method, QByteArray("PUT"));
    QCOMPARE(m_server->Last().body, QByteArray("raw"));
    // libcurl labels post fields as a form by default, so the missing header shows that this label
    // was not added.
    QVERIFY(m_server->Last().Header("Content-Type").isEmpty());
}

void TestHttpClient::cookiesOfOneClientAreSentByTheNext()
{
    // The cookies come in two headers, one with a path and one without. A cookie without a path
    // gets the directory of the address that set it, which for /login is /, so both apply to
    // /events.xml.
    m_server->Route(
        "/login",
        Reply{200, "text/plain", {{"Set-Cookie", "QL_CU=abc; Path=/"}, {"Set-Cookie", "TS=42"}}, "ok"});
    m_server->Route("/events.xml", Reply{200, "text/xml", {}, "<r/>"});
    {
        // This client is destroyed before the second one is made, so the cookies have to be kept
        // by the context and not by the client.
        CHttpClient first(*m_http);
        QVERIFY(first.Open(QStringLiteral("POST"), m_server->Url(QStringLiteral("/login")),
                           CHttpClient::kLoginFlags));
        QVERIFY(first.Send());
    }
    CHttpClient second(*m_http);
    QVERIFY(second.Open(QStringLiteral("GET"), m_server->Url(QStringLiteral("/events.xml")),
                        CHttpClient::kRequestFlags));
    QVERIFY(second.Send());
    // The header is compared as a whole: the order of the cookies and the separator are fixed, and
    // attributes such as Path must not be sent back.
    QCOMPARE(m_server->Last().Header("Cookie"), QByteArray("QL_CU=abc; TS=42"));
    // The same cookies can be read by address from the context, without opening a client.
    QCOMPARE(CHttpClient::GetCookie(*m_http, m_server->Url(QStringLiteral("/"))),
             QStringLiteral("QL_CU=abc; TS=42"));
}

void TestHttpClient::redirects_data()
{
    QTest::addColumn<QString>("verb");
    // Qt Test checks the type of each value streamed into a row against its column, so this has to
    // be the exact type of the flag constants.
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("finalPath");
    QTest::addColumn<QByteArray>("finalMethod");
    QTest::newRow("service request follows")
        << "GET" << CHttpClient::kRequestFlags << 200 << "/target" << QByteArray("GET");
    // Changing POST to GET after a 302 is what browsers do too. The body is dropped with the
    // method, which the slot checks at the target.
    QTest::newRow("POST after 302 continues as GET")
        << "POST" << CHttpClient::kRequestFlags << 200 << "/target" << QByteArray("GET");
    // With kLoginFlags the 302 is itself the result: the last request the server saw is still the
    // POST to /moved, and the caller can read the Location header.
    QTest::newRow("login request stops at the redirect")
        << "POST" << CHttpClient::kLoginFlags << 302 << "/moved" << QByteArray("POST");
}

void TestHttpClient::redirects()
{
    QFETCH(QString, verb);
    QFETCH(quint32, flags);
    QFETCH(int, status);
    QFETCH(QString, finalPath);
    QFETCH(QByteArray, finalMethod);
    m_server->Route("/moved", Reply{302, "text/plain", {{"Location", "/target"}}, "moved"});
    m_server->Route("/target", Reply{200, "text/plain", {}, "arrived"});
    CHttpClient client(*m_http);
    QVERIFY(client.Open(verb, m_server->Url(QStringLiteral("/moved")), flags));
    // The same form body goes out in all rows, also with GET. In the rows that follow the redirect
    // the target must receive none of it.
    QVERIFY(client.Send("Content-Type: application/x-www-form-urlencoded", "a=1"));
    QCOMPARE(client.GetStatusCode(), status);
    // EffectiveUrl names the address that gave the final reply: /target when the redirect was
    // followed, /moved when it was not.
    QCOMPARE(client.EffectiveUrl().path(), finalPath);
    QCOMPARE(m_server->Last().path, finalPath.toLatin1());
    QCOMPARE(m_server->Last().method, finalMethod);
    if (status == 302) {
        QString location;
        // The route spells the header Location; asking in lower case has to find it as well.
        QVERIFY(client.QueryInfo(QStringLiteral("location"), location));
        QCOMPARE(location, QStringLiteral("/target"));
    } else {
        QCOMPARE(client.ReadAll(CHttpClient::kCodePageUtf8), QStringLiteral("arrived"));
        QVERIFY(m_server->Last().body.isEmpty());
    }
}

// The cookie is set by the 302 itself. It can be in the second request only if it is stored before
// the redirect is followed; storing it once Send has finished would be too late for /check.
void TestHttpClient::redirectCookiesApplyPerHop()
{
    m_server->Route("/set-and-move",
                    Reply{302, "text/plain", {{"Location", "/check"}, {"Set-Cookie", "HTS=7; Path=/"}}, ""});
    m_server->Route("/check", Reply{200, "text/plain", {}, "ok"});
    CHttpClient client(*m_http);
    QVERIFY(client.Open(QStringLiteral("GET"), m_server->Url(QStringLiteral("/set-and-move")),
                        CHttpClient::kRequestFlags));
    QVERIFY(client.Send());
    QCOMPARE(m_server->Last().path, QByteArray("/check"));
    QCOMPARE(m_server->Last().Header("Cookie"), QByteArray("HTS=7"));
}

void TestHttpClient::replyDecoding_data()
{
    QTest::addColumn<QByteArray>("systemCodePage");
    // 65001 asks for UTF-8 whatever the system code page is, and 0 asks for the one named in
    // options.systemCodePage.
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8 reply") << QByteArray("EUC-KR") << 65001 << QByteArray("\xED\x95\x9C\xEA\xB8\x80 ok")
                                 << QStringLiteral("한글 ok");
    // The same text as in the row above, with two bytes for each syllable where UTF-8 takes three.
    QTest::newRow("system code page reply")
        << QByteArray("EUC-KR") << 0 << QByteArray("\xC7\xD1\xB1\xDB ok") << QStringLiteral("한글 ok");
    // FF never occurs in UTF-8, so that byte alone becomes U+FFFD and its neighbours a and b are
    // kept.
    QTest::newRow("invalid UTF-8 becomes replacement") << QByteArray("UTF-8") << 65001
                                                       << QByteArray("a\xFF"
                                                                     "b")
                                                       << QStringLiteral("a\uFFFDb");
    // C7 opens a two-byte character in EUC-KR, but 01 cannot complete it. Just the C7 is replaced
    // and 01 is read again as a character of its own, so four bytes give four characters.
    QTest::newRow("invalid system bytes become replacement") << QByteArray("EUC-KR") << 0
                                                             << QByteArray("a\xC7"
                                                                           "\x01"
                                                                           "b")
                                                             << QStringLiteral("a\uFFFD\u0001b");
    // A first byte with nothing after it still yields one replacement character, so the cut
    // remains visible in the text.
    QTest::newRow("reply cut inside a character")
        << QByteArray("EUC-KR") << 0 << QByteArray("ok\xC7") << QStringLiteral("ok\uFFFD");
    QTest::newRow("unknown system code page reads UTF-8")
        << QByteArray("NO-SUCH-PAGE") << 0 << QByteArray("\xED\x95\x9C") << QStringLiteral("한");
}

void TestHttpClient::replyDecoding()
{
    QFETCH(QByteArray, systemCodePage);
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    HttpOptions options;
    options.systemCodePage = systemCodePage;
    m_http->SetOptions(options);
    m_server->Route("/reply", Reply{200, "text/plain", {}, bytes});
    CHttpClient client(*m_http);
    QVERIFY(client.Open(QStringLiteral("GET"), m_server->Url(QStringLiteral("/reply")),
                        CHttpClient::kRequestFlags));
    QVERIFY(client.Send());
    // Reading the raw bytes does not use up the reply; ReadAll decodes the same bytes afterwards.
    QCOMPARE(client.ReadAllBytes(), bytes);
    QCOMPARE(client.ReadAll(codePage, -1), text);
}

void TestHttpClient::queryInfoFindsEachHeader()
{
    m_server->Route(
        "/h",
        Reply{200, "text/plain", {{"X-OrvoLogin-Error", "200 OK"}, {"X-Twice", "a"}, {"X-Twice", "b"}}, ""});
    CHttpClient client(*m_http);
    QVERIFY(
        client.Open(QStringLiteral("GET"), m_server->Url(QStringLiteral("/h")), CHttpClient::kRequestFlags));
    QString value;
    QVERIFY(!client.QueryInfo(QStringLiteral("X-OrvoLogin-Error"), value)); // nothing before Send
    QVERIFY(client.Send());
    QVERIFY(client.QueryInfo(QStringLiteral("x-orvologin-error"), value));
    QCOMPARE(value, QStringLiteral("200 OK"));
    QStringList twice;
    // The index counts headers of the same name from 0. With two X-Twice headers the calls for 0
    // and 1 succeed and the call for 2 ends the loop.
    for (int i = 0; client.QueryInfo(QStringLiteral("X-Twice"), value, i); ++i)
        twice << value;
    QCOMPARE(twice.size(), 2);
    // Both values have to turn up, but their order is left open.
    QVERIFY(twice.contains(QStringLiteral("a")) && twice.contains(QStringLiteral("b")));
    QVERIFY(!client.QueryInfo(QStringLiteral("X-Missing"), value));
}

void TestHttpClient::serverThatNeverAnswersIsCutByTheTimeout()
{
    HttpOptions options;
    // The server does accept the connection, so the 500 ms for connecting do not end this request;
    // the 700 ms for the whole exchange do.
    options.connectTimeoutMs = 500;
    options.totalTimeoutMs = 700;
    m_http->SetOptions(options);
    Reply stalled;
    stalled.stall = true;
    m_server->Route("/slow", stalled);
    CHttpClient client(*m_http);
    QVERIFY(client.Open(QStringLiteral("GET"), m_server->Url(QStringLiteral("/slow")),
                        CHttpClient::kRequestFlags));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!client.Send());
    // The bound is far above 700 ms so that a slow machine still passes, yet low enough to show a
    // request that hangs.
    QVERIFY2(clock.elapsed() < 5000, "the total time-out did not end the request");
    QVERIFY(client.ReadAll(CHttpClient::kCodePageUtf8).isEmpty());
    QVERIFY(!client.ErrorText().isEmpty());
}

// Requests under one budget share it: a late answer uses it up and the next request is not made at all;
// a nested budget keeps the outer end, and a pause gives the rest back afterwards.
void TestHttpClient::budgetBoundsAChainOfRequests()
{
    HttpOptions options;
    options.totalTimeoutMs = 5000;
    m_http->SetOptions(options);
    Reply stalled;
    stalled.stall = true;
    m_server->Route("/slow", stalled);
    m_server->Route("/fast", Reply{200, "text/plain", {}, "ok", false});
    auto get = [this](const char *path) {
        CHttpClient client(*m_http);
        return client.Open(QStringLiteral("GET"), m_server->Url(QString::fromLatin1(path)),
                           CHttpClient::kRequestFlags) &&
               client.Send();
    };
    QElapsedTimer clock;
    clock.start();
    {
        HttpBudget budget(*m_http, 600);
        {
            HttpBudget inner(*m_http); // the context's 5 s: the outer 600 ms still hold
            // Fails after about 600 ms, while the 5000 ms of the options would still let the
            // request wait.
            QVERIFY(!get("/slow"));
        }
        // 2000 ms lies between the two limits, 600 and 5000, and so tells which of them ended the
        // request.
        QVERIFY(clock.elapsed() < 2000);
        m_server->ClearRequests();
        // The route answers without stalling, so a failure here comes from the budget that /slow
        // has used up.
        QVERIFY(!get("/fast"));
        QVERIFY(m_server->Requests().isEmpty());
    }
    QVERIFY(get("/fast")); // no budget open: the context's time-outs alone

    HttpBudget budget(*m_http, 3000);
    {
        HttpBudget::Pause pause(*m_http);
        // During the pause the context has no deadline at all, rather than a longer one.
        QVERIFY(m_http->Deadline().isForever());
    }
    // More than 2000 of the 3000 ms have to be left. The check also catches a pause that did not
    // end, because remainingTime is -1 for a deadline that lasts forever.
    QVERIFY(m_http->Deadline().remainingTime() > 2000);
    QVERIFY(get("/fast"));
}

void TestHttpClient::refusedConnectionFails()
{
    // A port that was free a moment ago: nobody listens there.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    // Read before close, since serverPort gives 0 once the server no longer listens.
    const quint16 port = probe.serverPort();
    probe.close();
    CHttpClient client(*m_http);
    QVERIFY(client.Open(QStringLiteral("GET"), QStringLiteral("http://127.0.0.1:%1/").arg(port),
                        CHttpClient::kRequestFlags));
    QVERIFY(!client.Send());
    // With no reply there is no status, and the client reports that as 0.
    QCOMPARE(client.GetStatusCode(), 0);
}

void TestHttpClient::replyOverTheBoundFails_data()
{
    // The value -2 is a mark of this table: the slot then leaves maxReplyBytes at its default.
    QTest::addColumn<qint64>("bound");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<bool>("ok");

    // The bound is inclusive: 4096 bytes pass under a bound of 4096, and 4097 fail.
    QTest::newRow("declared length at the bound") << qint64(4096) << 4096 << false << true;
    QTest::newRow("declared length over it") << qint64(4096) << 4097 << false << false;
    // A chunked reply does not declare its length ahead, so going over the bound can be noticed
    // only while the bytes arrive. The rows with a declared length reach the same limit by the
    // other way.
    QTest::newRow("chunked at the bound") << qint64(200000) << 200000 << true << true;
    QTest::newRow("chunked over it") << qint64(200000) << 200001 << true << false;
    // What a client holds with the default options: a reply of 17 MiB is not taken.
    QTest::newRow("default bound, chunked") << qint64(-2) << 17 * 1024 * 1024 << true << false;
    QTest::newRow("default bound, declared") << qint64(-2) << 17 * 1024 * 1024 << false << false;
}

void TestHttpClient::replyOverTheBoundFails()
{
    QFETCH(qint64, bound);
    QFETCH(int, size);
    QFETCH(bool, chunked);
    QFETCH(bool, ok);
    HttpOptions options;
    if (bound != -2)
        options.maxReplyBytes = bound;
    m_http->SetOptions(options);
    Reply big{200, "text/plain", {}, QByteArray(size, 'x')};
    big.chunked = chunked;
    m_server->Route("/big", big);
    CHttpClient client(*m_http);
    QVERIFY(client.Open(QStringLiteral("GET"), m_server->Url(QStringLiteral("/big")),
                        CHttpClient::kRequestFlags));
    QCOMPARE(client.Send(), ok);
    // A reply over the bound leaves nothing to read, not even the part that fitted: for 200001
    // bytes under a bound of 200000 the size is 0.
    QCOMPARE(client.ReadAllBytes().size(), ok ? size : 0);
}

// A CA and a server certificate for 127.0.0.1 signed by it, made with the openssl tool.
static bool MakeCertificates(const QTemporaryDir &dir)
{
    // Runs one openssl command in the temporary folder, which is where the relative file names
    // below end up. The result is false when the tool cannot be started, takes more than 30 s,
    // crashes or exits with a code other than 0.
    const auto run = [&](const QStringList &args) {
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.start(QStringLiteral("openssl"), args);
        return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    };
    QFile ext(dir.filePath(QStringLiteral("server.ext")));
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    // The certificate is issued for the IP address and carries no DNS name, so a client that
    // connects to the same server as localhost has to refuse it.
    ext.write("basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n");
    ext.close();
    // Shared by the CA and the server key. With -nodes the private keys are stored without a
    // passphrase, so no command stops to ask for one.
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The first command makes the CA's key and certificate, the second the server's key and
    // signing request, and the third signs that request with the CA. The third needs the files of
    // both others, and && stops at the first failure.
    return run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
               QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                           QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                           QStringLiteral("-subj"), QStringLiteral("/CN=Orvo Test CA"),
                           QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                           QStringLiteral("-addext"),
                           QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) &&
           run(QStringList{QStringLiteral("req")} + ec +
               QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                           QStringLiteral("server.csr"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=127.0.0.1")}) &&
           run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});
}

void TestHttpClient::httpsTrustsTheConfiguredCaAndVerifiesAlways_data()
{
    QTest::addColumn<bool>("withCa");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("sent");
    QTest::newRow("unknown CA is refused") << false << "127.0.0.1" << false;
    QTest::newRow("configured CA is trusted") << true << "127.0.0.1" << true;
    QTest::newRow("name not in the certificate is refused") << true << "localhost" << false;
}

void TestHttpClient::httpsTrustsTheConfiguredCaAndVerifiesAlways()
{
    QFETCH(bool, withCa);
    QFETCH(QString, host);
    QFETCH(bool, sent);
    QTemporaryDir dir;
    // A machine without a usable openssl tool skips the case instead of failing it.
    if (!MakeCertificates(dir))
        QSKIP("the openssl tool could not make test certificates");
    // A second server for this case; the one from init is started without TLS and is not used
    // here.
    TestHttpServer tls;
    QVERIFY(
        tls.StartTls(dir.filePath(QStringLiteral("server.pem")), dir.filePath(QStringLiteral("server.key"))));
    tls.Route("/Mail-bin/login.cgi", Reply{200, "text/plain", {}, "secure"});
    HttpOptions options;
    // The CA was made a moment ago, so the client can know it only through caFile. Without that
    // the certificate has to be refused.
    if (withCa)
        options.caFile = dir.filePath(QStringLiteral("ca.pem"));
    m_http->SetOptions(options);
    CHttpClient client(*m_http);
    QVERIFY(client.Open(QStringLiteral("POST"),
                        QStringLiteral("https://%1:%2/Mail-bin/login.cgi").arg(host).arg(tls.Port()),
                        CHttpClient::kLoginFlags));
    QCOMPARE(client.Send(), sent);
    // A refused certificate fails Send and also leaves no text to read.
    QCOMPARE(client.ReadAll(CHttpClient::kCodePageUtf8), sent ? QStringLiteral("secure") : QString());
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
