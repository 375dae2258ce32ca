/*
 * Runs stream sockets off the event loop: SocketSystem supplies the descriptors, and
 * QSocketNotifiers turn their readiness into signals. A TCP connect stays Connecting until
 * OnWritable fetches its result, while a local connect or an accepted descriptor becomes Connected
 * at once through Adopt. Each way back to Unconnected runs through Release, which retires the
 * notifiers before the descriptor is closed. The listener accepts in a loop and hands out its
 * connections as StreamSocket children.
 */
#include "orvokit/platform/streamsocket.h"

#include "orvokit/hostaddress.h"
#include "orvokit/platform/streamsocket_p.h"

#include <QSocketNotifier>

#include <cerrno>

namespace {

// Deleted from the event loop: a notifier may be the sender of the signal being handled.
void Retire(QSocketNotifier *&notifier)
{
    if (!notifier)
        return;
    // Disabled now because deletion comes later: until then it would go on watching a descriptor
    // the caller is about to close, whose number the system may give out again.
    notifier->setEnabled(false);
    notifier->disconnect();
    notifier->deleteLater();
    notifier = nullptr;
}

} // namespace

StreamSocket::StreamSocket(QObject *parent)
    : QObject(parent)
{
}

StreamSocket::~StreamSocket()
{
    Release();
}

bool StreamSocket::ConnectTcp4(const QString &address, quint16 port)
{
    Release();
    const quint64 attempt = ++m_attempt;
    quint32 ipv4 = 0;
    bool pending = false;
    int error = 0;
    if (ParseIpv4(address, &ipv4))
        m_descriptor = SocketSystem::OpenTcp4(ipv4, port, &pending, &error);
    else
        error = EINVAL;
    if (m_descriptor == SocketSystem::kNone) {
        m_error = error;
        // From the event loop, as a refused connect is.
        QMetaObject::invokeMethod(
            this,
            [this, attempt, error] {
                // Stale once Close or another connect has moved the counter: if attempt 1 fails
                // and Close makes it 2 before this runs, nothing is emitted.
                if (attempt == m_attempt)
                    Q_EMIT failed(error);
            },
            Qt::QueuedConnection);
        return false;
    }
    m_error = 0;
    m_state = State::Connecting;
    // The socket turns writable when the connect is over, at once when it already is: either way the
    // outcome is judged from the event loop.
    WatchWritable();
    return true;
}

bool StreamSocket::ConnectLocal(const QString &path)
{
    Release();
    ++m_attempt;
    int error = 0;
    const qintptr descriptor = SocketSystem::OpenLocal(path, &error);
    if (descriptor == SocketSystem::kNone) {
        m_error = error;
        return false;
    }
    Adopt(descriptor);
    return true;
}

void StreamSocket::Adopt(qintptr descriptor)
{
    Release();
    m_descriptor = descriptor;
    m_error = 0;
    m_state = State::Connected;
    Watch();
}

void StreamSocket::Watch()
{
    m_readNotifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &StreamSocket::readable);
}

void StreamSocket::WatchWritable()
{
    if (!m_writeNotifier) {
        m_writeNotifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Write, this);
        connect(m_writeNotifier, &QSocketNotifier::activated, this, &StreamSocket::OnWritable);
    }
    m_writeNotifier->setEnabled(true);
}

void StreamSocket::OnWritable()
{
    // A socket with room in its send buffer stays writable, so an enabled notifier would keep
    // firing; Write arms it again when it falls short.
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    if (m_state == State::Connecting) {
        const int error = SocketSystem::ConnectResult(m_descriptor);
        if (error != 0) {
            Fail(error);
            return;
        }
        m_state = State::Connected;
        Watch();
        Q_EMIT connected();
        return;
    }
    if (m_state == State::Connected)
        Q_EMIT writable();
}

qint64 StreamSocket::Read(char *data, qint64 maxSize)
{
    if (m_state != State::Connected)
        return -1;
    int error = 0;
    const qint64 count = SocketSystem::Receive(m_descriptor, data, maxSize, &error);
    // Zero leaves the connection open, with nothing to read yet; a negative count ends it here.
    if (count < 0) {
        Release();
        m_error = error;
    }
    return count;
}

qint64 StreamSocket::Write(const char *data, qint64 size)
{
    if (m_state != State::Connected)
        return -1;
    int error = 0;
    const qint64 count = SocketSystem::Send(m_descriptor, data, size, &error);
    if (count < 0) {
        m_error = error;
        return -1;
    }
    // With 16 bytes given and 10 taken, the caller gets 10, keeps the other 6 itself and can
    // resume at writable(); a full write arms nothing.
    if (count < size)
        WatchWritable(); // the rest waits until the system takes more
    return count;
}

bool StreamSocket::WaitForWritable(int ms)
{
    return m_state == State::Connected && SocketSystem::WaitWritable(m_descriptor, ms);
}

void StreamSocket::SetKeepAlive(bool on)
{
    if (m_descriptor != SocketSystem::kNone)
        SocketSystem::SetKeepAlive(m_descriptor, on);
}

bool StreamSocket::PeerIsSameUser() const
{
    return m_state == State::Connected && SocketSystem::PeerIsSameUser(m_descriptor);
}

void StreamSocket::Close()
{
    ++m_attempt;
    Release();
}

void StreamSocket::Fail(int error)
{
    // The state is settled before the signal and not touched after it, so a handler may start a
    // new connect from within failed().
    Release();
    m_error = error;
    Q_EMIT failed(error);
}

// Can be called repeatedly; m_error and m_attempt are left to the callers.
void StreamSocket::Release()
{
    Retire(m_readNotifier);
    Retire(m_writeNotifier);
    if (m_descriptor != SocketSystem::kNone)
        SocketSystem::Close(m_descriptor);
    m_descriptor = SocketSystem::kNone;
    m_state = State::Unconnected;
}

LocalListener::LocalListener(QObject *parent)
    : QObject(parent)
{
}

LocalListener::~LocalListener()
{
    Close();
}

bool LocalListener::Listen(const QString &path)
{
    Close();
    m_errorString.clear();
    m_descriptor = SocketSystem::Listen(path, &m_errorString);
    if (m_descriptor == SocketSystem::kNone)
        return false;
    m_path = path;
    m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalListener::OnReadable);
    return true;
}

void LocalListener::Close()
{
    Retire(m_notifier);
    // Without a descriptor no name is removed, so a second Close or one after a failed Listen
    // leaves the path alone.
    if (m_descriptor == SocketSystem::kNone)
        return;
    SocketSystem::Close(m_descriptor);
    m_descriptor = SocketSystem::kNone;
    SocketSystem::RemoveName(m_path);
    m_path.clear();
}

void LocalListener::OnReadable()
{
    // Takes all waiting connections in one activation; the descriptor is checked each round
    // because a slot on incoming may close the listener.
    while (m_descriptor != SocketSystem::kNone) {
        const qintptr descriptor = SocketSystem::Accept(m_descriptor);
        if (descriptor == SocketSystem::kNone)
            return;
        auto *socket = new StreamSocket(this);
        socket->Adopt(descriptor);
        Q_EMIT incoming(socket);
    }
}
