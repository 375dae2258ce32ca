#include "mainwindow/faketimerdriver.h"
#include "notify/net/deskns.h"
#include "notify/net/desknshost.h"
#include "recordingdesknshost.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

using RecordingHost = RecordingDeskNSHost;

// A notification server the test scripts: it accepts connections and records what each one sends.
class ScriptedServer
{
public:
    // No port is given, so the system picks a free one and parallel runs do not collide; Port()
    // reads it back.
    ScriptedServer() { QVERIFY(m_server.listen(QHostAddress::LocalHost)); }
    int Port() const { return m_server.serverPort(); }

    // The next accepted connection, waiting for it.
    QTcpSocket *Accept(int timeoutMs = 5000)
    {
        // waitForNewConnection(0) only polls. The longer wait goes through qWait, because the
        // client lives in this same thread and needs the event loop to get on with its connect.
        if (!m_server.hasPendingConnections() && !m_server.waitForNewConnection(0)) {
            QElapsedTimer timer;
            timer.start();
            while (!m_server.hasPendingConnections() && timer.elapsed() < timeoutMs)
                QTest::qWait(10);
        }
        // Null when the time ran out, which is why the tests check the pointer before they use it.
        QTcpSocket *socket = m_server.nextPendingConnection();
        if (socket)
            m_connections.push_back(socket);
        return socket;
    }

    // Reads until `socket` has sent at least `count` bytes (or the time runs out).
    static QByteArray ReadAtLeast(QTcpSocket *socket, int count, int timeoutMs = 5000)
    {
        // The result can be longer than count, since readAll() takes whatever is there, and
        // shorter after a time-out. Comparing it with the exact bytes expected catches both.
        QByteArray bytes;
        QElapsedTimer timer;
        timer.start();
        while (bytes.size() < count && timer.elapsed() < timeoutMs) {
            bytes += socket->readAll();
            if (bytes.size() < count)
                QTest::qWait(10);
        }
        return bytes;
    }

    // A socket that is still closing already counts as closed, since only ConnectedState keeps the
    // loop going.
    static bool WaitClosed(QTcpSocket *socket, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (socket->state() == QAbstractSocket::ConnectedState && timer.elapsed() < timeoutMs)
            QTest::qWait(10);
        return socket->state() != QAbstractSocket::ConnectedState;
    }

    QTcpServer m_server;
    // Borrowed pointers: sockets from nextPendingConnection() are children of m_server and are
    // deleted with it.
    std::vector<QTcpSocket *> m_connections;
};

// A port on the loopback that nobody listens on.
int ClosedPort()
{
    // The probe listens just long enough to be given a free port number and then lets go of it, so
    // a connect to that number is refused quickly instead of hanging until a time-out.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestDeskNS : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverLinesReachTheMainWindow_data();
    void serverLinesReachTheMainWindow();
    void packetsSplitAndJoinedAcrossReads();
    void wordsUseTheHostsCodePage();
    void refusedPacketClosesWithoutReconnect_data();
    void refusedPacketClosesWithoutReconnect();
    void droppedConnectionReconnectsWithNextSequence();
    void connectionThatClosesAtOnceBacksOff();
    void unreachableServerFollowsTheSchedule();
    void connectTimeOutMovesToTheNextAttempt();
    void signOffSendsOutOnlyWhenConnected();
    void sendsTheSystemCannotTakeAtOnceArriveWhole();
    void closeSocketEndsPendingReconnect();
};

void TestDeskNS::serverLinesReachTheMainWindow_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("calls");

    // The period of 600000 ms is ten minutes. The order of mail server, counter and use:on is part
    // of what is compared.
    QTest::newRow("ENT names the mail server")
        << QByteArray("ENT a b m1\r\n") << QStringList{"mailserver:m1", "counter:600000", "use:on"};
    QTest::newRow("ENT without a fourth word")
        << QByteArray("ENT a b\r\n") << QStringList{"mailserver:", "counter:600000", "use:on"};
    // After MIN comes a word that is not passed on, then text, sender, a fifth word and the
    // message id. Splitting at blanks has to come before %20 becomes a blank, or Hello%20there
    // would fall into two words.
    QTest::newRow("MIN with %20 in text and sender") << QByteArray("MIN a Hello%20there my%20boss b 77\r\n")
                                                     << QStringList{"mail:Hello there|my boss|b|77"};
    // Sender, fifth word and id are missing, yet the notice is still passed on, with three bars
    // around the empty words.
    QTest::newRow("MIN missing words are empty") << QByteArray("MIN a Hi\r\n") << QStringList{"mail:Hi|||"};
    QTest::newRow("ANN and OUT change nothing") << QByteArray("ANN x y\r\nOUT\r\n") << QStringList{};
    QTest::newRow("two lines in one read, in order") << QByteArray("MIN a one s b 1\r\nMIN a two s b 2\r\n")
                                                     << QStringList{"mail:one|s|b|1", "mail:two|s|b|2"};
}

void TestDeskNS::serverLinesReachTheMainWindow()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, calls);

    ScriptedServer server;
    RecordingHost host;
    FakeTimerDriver timers;
    // ns is declared last, so it is destroyed before the host and the timers it calls into. Its
    // last argument is the fallback port; with a closed one, only the scripted server can answer.
    CDeskNS ns(host, timers, nullptr, ClosedPort());
    // The token is set before Connect because the ENT line that carries it goes out as soon as the
    // connection is up.
    ns.SetToken(QStringLiteral("QL_CU=abc; PROF=x y"));
    QVERIFY(ns.Connect(QStringLiteral("127.0.0.1"), server.Port(), 1000));

    QTcpSocket *peer = server.Accept();
    QVERIFY(peer);
    // Blanks of the token travel as %20; the line ends in blank, CR, LF.
    const QByteArray ent("ENT 0 QL_CU=abc;%20PROF=x%20y \r\n");
    QCOMPARE(ScriptedServer::ReadAtLeast(peer, ent.size()), ent);
    QTRY_VERIFY(ns.IsConnected());

    peer->write(lines);
    peer->flush();
    // A trailing ANN marks the end of the script.
    peer->write("ANN end\r\n");
    // For the row that expects no calls this holds at once, so it is the 50 ms and the second
    // comparison that show nothing arriving late.
    QTRY_COMPARE(host.calls, calls);
    QTest::qWait(50);
    QCOMPARE(host.calls, calls);
    QVERIFY(ns.IsConnected());
}

// The words are read with the code page the HTTP replies use, not the process locale: a CP949 subject
// comes out as the Korean the server sent, whatever LANG says.
void TestDeskNS::wordsUseTheHostsCodePage()
{
    ScriptedServer server;
    RecordingHost host;
    FakeTimerDriver timers;
    CDeskNS ns(host, timers, nullptr, ClosedPort());
    ns.SetCodePage("CP949");
    // U+D64D is one character here and the two bytes C8 AB in CP949, which the ENT line below must
    // contain.
    ns.SetToken(QStringLiteral("N=\uD64D"));
    ns.Connect(QStringLiteral("127.0.0.1"), server.Port());
    QTcpSocket *peer = server.Accept();
    QVERIFY(peer);
    // The token goes out in the same code page.
    const QByteArray ent = QByteArray("ENT 0 N=") + QByteArray("\xC8\xAB") + " \r\n";
    QCOMPARE(ScriptedServer::ReadAtLeast(peer, ent.size()), ent);
    QTRY_VERIFY(ns.IsConnected());

    // "회의" in CP949.
    peer->write(QByteArray("MIN a ") + QByteArray("\xC8\xB8\xC0\xC7") + " s b 1\r\n");
    peer->flush();
    QTRY_COMPARE(host.calls, QStringList{QStringLiteral("mail:\uD68C\uC758|s|b|1")});
}

void TestDeskNS::packetsSplitAndJoinedAcrossReads()
{
    ScriptedServer server;
    RecordingHost host;
    FakeTimerDriver timers;
    CDeskNS ns(host, timers, nullptr, ClosedPort());
    ns.Connect(QStringLiteral("127.0.0.1"), server.Port());
    QTcpSocket *peer = server.Accept();
    QVERIFY(peer);
    QTRY_VERIFY(ns.IsConnected());

    // The first piece ends in the middle of a line, so nothing may be reported until the rest has
    // come.
    peer->write("MIN a b");
    peer->flush();
    QTest::qWait(100);
    QVERIFY(host.calls.isEmpty()); // no CRLF yet: the bytes wait
    // This write finishes the first line and starts the second. The bytes after the CRLF have to
    // be kept: "MIN a c s x" plus the later " 10" gives c|s|x|10.
    peer->write(" s x 9\r\nMIN a c s x");
    peer->flush();
    QTRY_COMPARE(host.calls, QStringList{"mail:b|s|x|9"});
    peer->write(" 10\r\n");
    peer->flush();
    QTRY_COMPARE(host.calls, (QStringList{"mail:b|s|x|9", "mail:c|s|x|10"}));
}

void TestDeskNS::refusedPacketClosesWithoutReconnect_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("unknown command") << QByteArray("XYZ 1\r\n");
    // The 5 matches the five bytes of hello, so the packet can be cut out of the stream whole and
    // is refused for its command alone.
    QTest::newRow("MSG is framed but not a command") << QByteArray("MSG 1 2 5\r\nhello");
    // No CRLF ever comes, so the refusal has to come from the size.
    QTest::newRow("line longer than the packet buffer") << QByteArray(5000, 'A');
}

void TestDeskNS::refusedPacketClosesWithoutReconnect()
{
    QFETCH(QByteArray, bytes);

    ScriptedServer server;
    RecordingHost host;
    FakeTimerDriver timers;
    CDeskNS ns(host, timers, nullptr, ClosedPort());
    ns.Connect(QStringLiteral("127.0.0.1"), server.Port());
    QTcpSocket *peer = server.Accept();
    QVERIFY(peer);
    QTRY_VERIFY(ns.IsConnected());
    // ENT is taken off the socket first, so that an OUT would be what readAll() finds after the
    // close.
    const QByteArray ent = ScriptedServer::ReadAtLeast(peer, 8);
    QVERIFY(ent.startsWith("ENT 0 "));

    peer->write(bytes);
    peer->flush();
    QVERIFY(ScriptedServer::WaitClosed(peer));
    QVERIFY(!ns.IsConnected());
    QCOMPARE(peer->readAll(), QByteArray()); // no OUT
    // Both ways of coming back are ruled out: an immediate call within these 200 ms, and a
    // reconnect timer left running.
    QTest::qWait(200);
    QVERIFY(!server.m_server.hasPendingConnections()); // no reconnection
    QVERIFY(!timers.IsActive(CDeskNS::kReconnectTimer));
    QVERIFY(host.calls.isEmpty());
}

void TestDeskNS::droppedConnectionReconnectsWithNextSequence()
{
    ScriptedServer server;
    RecordingHost host;
    FakeTimerDriver timers;
    CDeskNS ns(host, timers, nullptr, ClosedPort());
    ns.SetToken(QStringLiteral("t"));
    ns.Connect(QStringLiteral("127.0.0.1"), server.Port());
    QTcpSocket *first = server.Accept();
    QVERIFY(first);
    QCOMPARE(ScriptedServer::ReadAtLeast(first, 10), QByteArray("ENT 0 t \r\n"));
    QTRY_VERIFY(ns.IsConnected());
    // Firing the settle timer marks the connection as one that lasted. Without this the drop below
    // would count as a failed attempt and start a 6000 ms wait instead of an immediate call.
    QVERIFY(timers.Fire(CDeskNS::kSettleTimer)); // the connection lived for a while

    first->disconnectFromHost();
    // At once, without waiting for a timer.
    QTcpSocket *second = server.Accept();
    QVERIFY(second);
    QCOMPARE(ScriptedServer::ReadAtLeast(second, 10), QByteArray("ENT 1 t \r\n"));
    QTRY_VERIFY(ns.IsConnected());
    QCOMPARE(ns.Retry(), 0);
    QVERIFY(!timers.IsActive(CDeskNS::kReconnectTimer));
}

void TestDeskNS::connectionThatClosesAtOnceBacksOff()
{
    // A server that takes ENT and hangs up each time: every such connection is a failed attempt.
    ScriptedServer server;
    RecordingHost host;
    FakeTimerDriver timers;
    CDeskNS ns(host, timers, nullptr, ClosedPort());
    ns.SetToken(QStringLiteral("t"));
    ns.Connect(QStringLiteral("127.0.0.1"), server.Port());
    int connections = 0;
    // One round ends with the server hanging up before the settle timer has fired. IsConnected()
    // is awaited before that, so that the later wait for its opposite sees the drop and not the
    // state before the connection was up.
    const auto acceptAndHangUp = [&] {
        QTcpSocket *peer = server.Accept();
        QVERIFY(peer);
        ++connections;
        QVERIFY(ScriptedServer::ReadAtLeast(peer, 10).startsWith("ENT "));
        QTRY_VERIFY(ns.IsConnected());
        peer->disconnectFromHost();
        QTRY_VERIFY(!ns.IsConnected());
    };
    // The wait grows by 6000 ms with each failure. The first call plus three timed ones make the
    // four connections counted below; the fourth failure starts no timer.
    for (int period : {6000, 12000, 18000}) {
        acceptAndHangUp();
        QTRY_COMPARE(timers.Period(CDeskNS::kReconnectTimer), period);
        QTest::qWait(50);
        QVERIFY(!server.m_server.hasPendingConnections()); // nothing before the timer
        QVERIFY(timers.Fire(CDeskNS::kReconnectTimer));
    }
    acceptAndHangUp();
    QTest::qWait(100);
    QVERIFY(!timers.IsActive(CDeskNS::kReconnectTimer)); // given up until the next sign-in
    QVERIFY(!server.m_server.hasPendingConnections());
    QCOMPARE(connections, 4);
    // Giving up also clears the retry count, so a later Connect begins again at 6000 ms.
    QCOMPARE(ns.Retry(), 0);

    // A connection that settled and then dropped is called again at once; when that one hangs up at once,
    // the schedule starts over.
    ns.Connect(QStringLiteral("127.0.0.1"), server.Port());
    QTcpSocket *settled = server.Accept();
    QVERIFY(settled);
    QTRY_VERIFY(ns.IsConnected());
    QVERIFY(timers.Fire(CDeskNS::kSettleTimer));
    settled->disconnectFromHost();
    // This accepts the immediate second call. Its settle timer does not fire, so its end is a
    // first failure and gives 6000 ms, not a further immediate call.
    acceptAndHangUp();
    QTRY_COMPARE(timers.Period(CDeskNS::kReconnectTimer), 6000);
}

void TestDeskNS::unreachableServerFollowsTheSchedule()
{
    RecordingHost host;
    FakeTimerDriver timers;
    const int port = ClosedPort();
    const int fallback = ClosedPort();
    CDeskNS ns(host, timers, nullptr, fallback);
    // One signal per attempt; its second argument is the port, which the loop below reads.
    QSignalSpy attempts(&ns, &CBaseSocket::ConnectStarted);

    auto waitForReconnectTimer = [&](int periodMs) {
        // Each awaited period differs from the one before, so a value left from the previous round
        // cannot end the wait early.
        QTRY_COMPARE(timers.Period(CDeskNS::kReconnectTimer), periodMs);
    };

    ns.Connect(QStringLiteral("127.0.0.1"), port);
    waitForReconnectTimer(6000);
    for (int period : {12000, 18000}) {
        QVERIFY(timers.Fire(CDeskNS::kReconnectTimer));
        waitForReconnectTimer(period);
    }
    QVERIFY(timers.Fire(CDeskNS::kReconnectTimer));
    QTRY_COMPARE(attempts.size(), 8);
    QTest::qWait(100);
    QVERIFY(!timers.IsActive(CDeskNS::kReconnectTimer)); // given up
    QVERIFY(!timers.IsActive(CDeskNS::kConnectTimer));
    QCOMPARE(ns.Retry(), 0);

    // Four rounds, each the given port then the fallback port, each with a 5 s connect time-out.
    QCOMPARE(attempts.size(), 8);
    for (int i = 0; i < attempts.size(); ++i)
        QCOMPARE(attempts.at(i).at(1).toInt(), i % 2 == 0 ? port : fallback);
    int connectTimers = 0;
    // Starts() holds the timers started over the whole run, so connect timers that have stopped
    // since are counted as well.
    for (const auto &start : timers.Starts()) {
        if (start.id == CBaseSocket::kConnectTimer) {
            QCOMPARE(start.periodMs, 5000);
            ++connectTimers;
        }
    }
    QCOMPARE(connectTimers, 8);
    QVERIFY(host.calls.isEmpty());
}

void TestDeskNS::connectTimeOutMovesToTheNextAttempt()
{
    // A name is never looked up, so this attempt can only end by its time-out.
    RecordingHost host;
    FakeTimerDriver timers;
    CDeskNS ns(host, timers, nullptr, ClosedPort());
    ns.Connect(QStringLiteral("ns.example"), 8000);
    QCOMPARE(timers.Period(CBaseSocket::kConnectTimer), 5000);
    QVERIFY(!timers.IsActive(CDeskNS::kReconnectTimer));

    QVERIFY(timers.Fire(CBaseSocket::kConnectTimer)); // attempt 1 over: attempt 2 on the fallback port
    QCOMPARE(timers.Period(CBaseSocket::kConnectTimer), 5000);
    QVERIFY(!timers.IsActive(CDeskNS::kReconnectTimer));

    // Only now have both ports failed, so the round is lost and the first reconnect wait begins;
    // after attempt 1 alone no reconnect timer was running.
    QVERIFY(timers.Fire(CBaseSocket::kConnectTimer)); // attempt 2 over
    QVERIFY(!timers.IsActive(CBaseSocket::kConnectTimer));
    QCOMPARE(timers.Period(CDeskNS::kReconnectTimer), 6000);
}

void TestDeskNS::signOffSendsOutOnlyWhenConnected()
{
    ScriptedServer server;
    RecordingHost host;
    FakeTimerDriver timers;
    CDeskNS ns(host, timers, nullptr, ClosedPort());
    ns.SetToken(QStringLiteral("t"));

    ns.SignOff(); // never connected: only the main window is told
    QCOMPARE(host.calls, (QStringList{"counter:stop", "use:off"}));
    // Cleared so that the second SignOff is compared by itself.
    host.calls.clear();

    ns.Connect(QStringLiteral("127.0.0.1"), server.Port());
    QTcpSocket *peer = server.Accept();
    QVERIFY(peer);
    QTRY_VERIFY(ns.IsConnected());
    ns.SignOff();
    // The close follows SignOff with no turn of the event loop between them, so OUT must still get
    // out before the socket ends. The 15 bytes read below are 10 for the ENT line and 5 for OUT
    // with CR and LF.
    ns.CloseSocket();
    QCOMPARE(host.calls, (QStringList{"counter:stop", "use:off"}));
    QCOMPARE(ScriptedServer::ReadAtLeast(peer, 15), QByteArray("ENT 0 t \r\nOUT\r\n"));
    QVERIFY(ScriptedServer::WaitClosed(peer));
    QTest::qWait(100);
    QVERIFY(!server.m_server.hasPendingConnections());
    QVERIFY(!ns.IsConnected());
}

// The socket base alone, with a way to open a connection and a record of what the system took per call.
class OpenSocket : public CBaseSocket
{
public:
    static constexpr int kPacketSize = 256 * 1024;

    using CBaseSocket::CBaseSocket;
    using CBaseSocket::ConnectWithTimeout;

    // The system took less than a whole packet at least once.
    bool partialSeen = false;

protected:
    bool OnSent(std::string_view, int count) override
    {
        partialSeen = partialSeen || count < kPacketSize;
        return true;
    }
};

void TestDeskNS::sendsTheSystemCannotTakeAtOnceArriveWhole()
{
    // More than the loopback's buffers hold while the peer reads nothing: the send loop has to stop part-way
    // through a packet and go on where it stopped when the socket takes more.
    ScriptedServer server;
    FakeTimerDriver timers;
    OpenSocket socket(timers);
    socket.ConnectWithTimeout(QStringLiteral("127.0.0.1"), server.Port(), 5000);
    QTcpSocket *peer = server.Accept();
    QVERIFY(peer);
    QTRY_VERIFY(socket.IsConnected());

    QByteArray expected;
    for (int i = 0; i < 128; ++i) {
        auto packet = std::make_unique<CPacket>();
        packet->data.assign(std::size_t(OpenSocket::kPacketSize), char('A' + i % 26));
        packet->data.replace(0, 8, QByteArray::number(i).rightJustified(8, '0').toStdString());
        expected += QByteArray::fromStdString(packet->data);
        socket.Send(std::move(packet), true);
    }
    QVERIFY(socket.partialSeen);
    const QByteArray received = ScriptedServer::ReadAtLeast(peer, int(expected.size()), 20000);
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
}

void TestDeskNS::closeSocketEndsPendingReconnect()
{
    // Logging out while the connection waits to retry must not announce the user again later.
    RecordingHost host;
    FakeTimerDriver timers;
    CDeskNS ns(host, timers, nullptr, ClosedPort());
    // The given port and the fallback are both closed, so the first round fails quickly and leaves
    // the reconnect timer running.
    ns.Connect(QStringLiteral("127.0.0.1"), ClosedPort());
    QTRY_VERIFY(timers.IsActive(CDeskNS::kReconnectTimer));
    ns.CloseSocket();
    QVERIFY(!timers.IsActive(CDeskNS::kReconnectTimer));
    QVERIFY(!timers.IsActive(CBaseSocket::kConnectTimer));
}

// Sockets and qWait need the event loop of a QCoreApplication, but no display, so the test also
// runs without a desktop session.
QTEST_GUILESS_MAIN(TestDeskNS)
#include "tst_deskns.moc"
