/*
 * Runs StreamSocket over loopback TCP and over a local path served by LocalListener, on real
 * system sockets. No GUI is needed, but the refused connection does need the event loop that the
 * test main provides.
 */
#include "orvokit/platform/streamsocket.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

// The system's sockets as the program's channels use them.
class TestStreamSocket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusedConnectIsReportedFromTheEventLoop();
    void listenerIsThisUsersAloneAndLeavesNoName();
};

void TestStreamSocket::refusedConnectIsReportedFromTheEventLoop()
{
    // A port nobody listens on: taken by a server and given up again.
    quint16 port = 0;
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
    }
    StreamSocket socket;
    QSignalSpy failed(&socket, &StreamSocket::failed);
    QSignalSpy connected(&socket, &StreamSocket::connected);
    // True means the attempt has begun. The refusal arrives as a signal once QTRY_COMPARE runs the
    // event loop, so the failed spy must still be empty on the next line.
    QVERIFY(socket.ConnectTcp4(QStringLiteral("127.0.0.1"), port));
    QVERIFY(failed.isEmpty());
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toInt(), ECONNREFUSED);
    QVERIFY(connected.isEmpty());
    QCOMPARE(socket.GetState(), StreamSocket::State::Unconnected);
    char byte;
    QCOMPARE(socket.Read(&byte, 1), qint64(-1));
}

void TestStreamSocket::listenerIsThisUsersAloneAndLeavesNoName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("s"));
    {
        LocalListener listener;
        QVERIFY(listener.Listen(path));
        // Masking out the owner and user read and write bits leaves nothing for mode 0600; a
        // group, other or execute bit would remain and fail the comparison.
        QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                    QFile::WriteUser),
                 QFileDevice::Permissions());
        StreamSocket client;
        QVERIFY(client.ConnectLocal(path));
        QVERIFY(client.PeerIsSameUser());
    }
    // The listener went out of scope above, and its name must have gone with it.
    QVERIFY(!QFileInfo::exists(path));
    StreamSocket late;
    QVERIFY(!late.ConnectLocal(path));
}

QTEST_GUILESS_MAIN(TestStreamSocket)
#include "tst_streamsocket.moc"
