#include "orvokit/platform/singleinstance.h"

#include "orvokit/platform/singleinstance_p.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
// A request is one short line; anything longer is not ours.
constexpr qint64 kMaxRequest = 64;
} // namespace

SingleInstance::SingleInstance(const QString &name, const QString &runtimeDir, QObject *parent)
    : QObject(parent)
    , m_name(name.isEmpty() ? SingleInstancePlatform::DefaultName() : name)
    , m_dir(runtimeDir.isEmpty() ? SingleInstancePlatform::DefaultDir() : runtimeDir)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::SocketName() const
{
    if (m_dir.isEmpty())
        return m_name;
    return QDir(m_dir).filePath(m_name + QStringLiteral(".sock"));
}

bool SingleInstance::Claim()
{
    m_platform = SingleInstancePlatform::Create(m_name, m_dir);
    if (m_platform && !m_platform->Claim()) {
        m_first = false;
        Send(kRaiseRequest);
        return false;
    }
    m_first = true;
    if (m_platform && !m_platform->CanListen())
        return true;
    // The claim is ours, so a socket left by a copy that crashed is stale.
    QLocalServer::removeServer(SocketName());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(SocketName()))
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
    return true;
}

bool SingleInstance::Send(const QByteArray &request, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(SocketName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Whoever listens there must be this user's copy: a request tells a stranger that we run, and a
    // stranger's socket must not decide that another copy of ours runs.
    if (!SingleInstancePlatform::PeerIsSameUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write(request + '\n');
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

void SingleInstance::OnConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!SingleInstancePlatform::PeerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnRequest(socket); });
        if (socket->bytesAvailable() > 0)
            OnRequest(socket);
    }
}

void SingleInstance::OnRequest(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequest)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxRequest + 1).trimmed();
    socket->disconnectFromServer();
    if (line == kTerminateRequest) {
        Q_EMIT terminateRequested();
    } else if (line == kRaiseRequest) {
        // Before the window is published a second start only ends.
        if (m_published)
            Q_EMIT raiseRequested();
    }
}
