#include "orvokit/platform/singleinstance.h"

#include "orvokit/platform/singleinstance_p.h"

#include "orvokit/platform/streamsocket.h"

#include <QDeadlineTimer>
#include <QDir>

#include <memory>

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
        m_server->Close();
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
    // The claim is ours, so a socket left by a copy that crashed is stale: listening replaces it.
    m_server = new LocalListener(this);
    if (m_server->Listen(SocketName()))
        connect(m_server, &LocalListener::incoming, this, &SingleInstance::OnConnection);
    return true;
}

bool SingleInstance::Send(const QByteArray &request, int timeoutMs) const
{
    StreamSocket socket;
    if (!socket.ConnectLocal(SocketName()))
        return false;
    // Whoever listens there must be this user's copy: a request tells a stranger that we run, and a
    // stranger's socket must not decide that another copy of ours runs.
    if (!socket.PeerIsSameUser())
        return false;
    const QByteArray line = request + '\n';
    const QDeadlineTimer deadline(timeoutMs);
    qint64 sent = 0;
    while (sent < line.size()) {
        const qint64 count = socket.Write(line.constData() + sent, line.size() - sent);
        if (count < 0)
            return false;
        sent += count;
        if (sent < line.size() && !socket.WaitForWritable(int(deadline.remainingTime())))
            return false;
    }
    // Closing leaves the line with the running copy, which reads it after we have gone.
    return true;
}

void SingleInstance::OnConnection(StreamSocket *socket)
{
    if (!socket->PeerIsSameUser()) {
        socket->deleteLater();
        return;
    }
    auto line = std::make_shared<QByteArray>();
    connect(socket, &StreamSocket::readable, this, [this, socket, line] { OnRequest(socket, *line); });
}

void SingleInstance::OnRequest(StreamSocket *socket, QByteArray &line)
{
    char chunk[kMaxRequest + 1];
    const qint64 count = socket->Read(chunk, sizeof chunk);
    if (count == 0)
        return;
    if (count < 0) {
        socket->deleteLater(); // gone without a whole line
        return;
    }
    line.append(chunk, count);
    const qsizetype end = line.indexOf('\n');
    if (end < 0) {
        if (line.size() > kMaxRequest) {
            socket->Close();
            socket->deleteLater();
        }
        return;
    }
    const QByteArray request = line.left(end).trimmed();
    socket->Close();
    socket->deleteLater();
    if (request == kTerminateRequest) {
        Q_EMIT terminateRequested();
    } else if (request == kRaiseRequest) {
        // Before the window is published a second start only ends.
        if (m_published)
            Q_EMIT raiseRequested();
    }
}
