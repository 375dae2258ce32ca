/*
 * Runs CDeskNS with real timers against a local service process instead of a scripted socket.
 * SignInAndConnect logs in, looks up the notification server's address, and connects with the
 * session's cookies as token. The tests then make the service push a mail, drop the connection or
 * garble a line, and compare the calls recorded by m_host with the lines the service received. The
 * service is started once and shared by both tests, while session and connection are made anew for
 * each.
 */
#include "notify/net/deskns.h"
#include "notify/net/desknshost.h"
#include "orvokit/httpcontext.h"
#include "orvokit/qttimerdriver.h"
#include "orvokit/webbrowser.h"
#include "recordingdesknshost.h"
#include "service/alarmrequests.h"
#include "service/hostroles.h"
#include "service/servicesession.h"
#include "support/desktopstubs.h"
#include "support/localserviceprocess.h"

#include <QTest>

#include <memory>

namespace {

// Against the service only the notice's text and sender are compared.
class RecordingHost : public RecordingDeskNSHost
{
public:
    // The fifth word and the message id are left unnamed and out of the record, so the expected
    // text does not depend on values the service chooses.
    void OnNewMail(const QString &text, const QString &sender, const QString &, const QString &) override
    {
        calls << QStringLiteral("mail:%1|%2").arg(text, sender);
    }
};

// Reduces each line to its first word, so that ENT lines compare equal whatever their number and
// token. trimmed() drops a line end from a command that has no further words, such as OUT.
QList<QByteArray> Commands(const QList<QByteArray> &lines)
{
    QList<QByteArray> words;
    for (const QByteArray &line : lines)
        words << line.split(' ').value(0).trimmed();
    return words;
}

} // namespace

// The notification connection against the local service's own notification server, signed in the way the
// login pane does it.
class TestDeskNSService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void announcedMailDropAndSignOff();
    void garbledLineClosesForGood();

private:
    void SignInAndConnect();

    std::unique_ptr<LocalServiceProcess> m_service;
    HostRoles m_hosts;
    HttpContext m_http;
    NoBrowser m_browser;
    std::unique_ptr<ServiceSession> m_session;
    RecordingHost m_host;
    QtTimerDriver m_timers;
    // Declared last, so the connection is destroyed before the host and the timers it was built
    // with.
    std::unique_ptr<CDeskNS> m_ns;
};

void TestDeskNSService::initTestCase()
{
    m_service = std::make_unique<LocalServiceProcess>();
    QVERIFY2(m_service->Start(), qPrintable(m_service->ErrorString()));
    QVERIFY(m_hosts.Load(m_service->HostsFile()));
    m_http.SetOptions(m_hosts.Options());
}

void TestDeskNSService::SignInAndConnect()
{
    // Calls from the previous test would otherwise shift the indexes the tests use.
    m_host.calls.clear();
    m_session = std::make_unique<ServiceSession>(m_http, m_hosts, m_browser);
    QVERIFY(m_session->Login(LocalServiceProcess::DemoAccount().toUtf8(),
                             LocalServiceProcess::DemoPassword().toUtf8(), false));
    AlarmRequests requests(*m_session);
    NotificationServer server;
    QVERIFY(requests.LookupNotificationServer(LocalServiceProcess::DemoAccount(), server));
    QCOMPARE(int(server.port), int(m_service->NotifyPort()));
    m_ns = std::make_unique<CDeskNS>(m_host, m_timers);
    // The cookies exist only after Login and must be in place before Connect, since ENT carries
    // them.
    m_ns->SetToken(m_session->CookieString());
    m_ns->Connect(server.address, server.port, NotificationServer::kConnectTimeout);
}

void TestDeskNSService::announcedMailDropAndSignOff()
{
    SignInAndConnect();
    // The server accepts the session's cookies and names the mail server.
    QTRY_COMPARE(m_host.calls.size(), 3);
    // "mailserver:" is 11 characters long, so a longer entry means that a name came with it.
    QVERIFY(m_host.calls.at(0).startsWith("mailserver:") && m_host.calls.at(0).size() > 11);
    QCOMPARE(m_host.calls.mid(1), (QStringList{"counter:600000", "use:on"}));
    QVERIFY(m_service->NotifyLines().value(0).startsWith("ENT 0 "));

    QVERIFY(m_service->PushMail(QStringLiteral("주간 회의 안내"), QStringLiteral("김 팀장")));
    // Index 3 follows the three greeting calls. value() gives an empty string while the entry is
    // missing, so the comparison can be repeated until it arrives.
    QTRY_COMPARE(m_host.calls.value(3), QStringLiteral("mail:주간 회의 안내|김 팀장"));

    // A dropped connection that had settled comes back at once with the next sequence number.
    QTRY_VERIFY_WITH_TIMEOUT(!m_timers.IsActive(CDeskNS::kSettleTimer), CDeskNS::kSettleMs + 3000);
    QVERIFY(m_service->DropNotifyConnections(false));
    QTRY_COMPARE(m_service->NotifyLines().size(), 2);
    QVERIFY(m_service->NotifyLines().at(1).startsWith("ENT 1 "));
    QTRY_VERIFY(m_ns->IsConnected());

    m_host.calls.clear();
    m_ns->SignOff();
    m_ns->CloseSocket();
    QCOMPARE(m_host.calls, (QStringList{"counter:stop", "use:off"}));
    // Two ENT lines, one for each connection, then OUT. The 300 ms after it leave time for an
    // unwanted third ENT.
    QTRY_COMPARE(Commands(m_service->NotifyLines()), (QList<QByteArray>{"ENT", "ENT", "OUT"}));
    QTest::qWait(300);
    QCOMPARE(m_service->NotifyLines().size(), 3);
}

void TestDeskNSService::garbledLineClosesForGood()
{
    QVERIFY(m_service->ClearReceived());
    SignInAndConnect();
    QTRY_VERIFY(m_ns->IsConnected());
    QTRY_COMPARE(m_host.calls.size(), 3);
    // Taken after the three greeting calls, so this connection's own ENT is already counted.
    const int before = m_service->NotifyLines().size();

    QVERIFY(m_service->DropNotifyConnections(true));
    QTRY_VERIFY(!m_ns->IsConnected());
    QTest::qWait(500);
    QCOMPARE(m_service->NotifyLines().size(), before); // neither OUT nor a new ENT
    QVERIFY(!m_ns->IsConnected());
    QVERIFY(!m_timers.IsActive(CDeskNS::kReconnectTimer));
}

QTEST_GUILESS_MAIN(TestDeskNSService)
#include "tst_desknsservice.moc"
