#include "notify/net/basesocket.h"

#include "orvokit/hostaddress.h"
#include "orvokit/platform/streamsocket.h"
#include "orvokit/timerdriver.h"

CBaseSocket::CBaseSocket(TimerDriver &timers, QObject *parent)
    : QObject(parent)
    , m_timers(timers)
{
    m_timers.SetHandler([this](int id) { OnTimer(id); });
}

CBaseSocket::~CBaseSocket()
{
    m_timers.SetHandler({});
    Close();
}

void CBaseSocket::Send(std::unique_ptr<CPacket> packet, bool flushNow)
{
    if (!packet)
        return;
    m_queue.Push(std::move(packet));
    if (flushNow)
        SendLoop();
}

void CBaseSocket::CloseSocket()
{
    DropSocket();
}

FrameResult CBaseSocket::ExtractPacket(std::string_view buffer, std::string_view &packet)
{
    return ::ExtractPacket(buffer, packet);
}

void CBaseSocket::OnTimer(int id)
{
    if (id != kConnectTimer)
        return;
    m_timers.Stop(kConnectTimer);
    if (!m_connected) {
        Close();
        OnConnectError(kErrorTimedOut);
    }
}

void CBaseSocket::OnConnectError(int error)
{
    m_timers.Stop(kConnectTimer);
    OnConnectFailed(error);
}

bool CBaseSocket::StartConnect(const QString &host, int port)
{
    if (m_socket)
        return false;
    // The directory hands out dotted IPv4 text; a name is never looked up here.
    if (!ParseIpv4(host) || port <= 0 || port > 65535)
        return false;

    m_socket = new StreamSocket(this);
    m_closeSeen = false;
    connect(m_socket, &StreamSocket::connected, this, &CBaseSocket::HandleConnected);
    connect(m_socket, &StreamSocket::failed, this, &CBaseSocket::HandleFailed);
    connect(m_socket, &StreamSocket::readable, this, &CBaseSocket::HandleReadable);
    connect(m_socket, &StreamSocket::writable, this, [this]() {
        if (sender() == m_socket)
            SendLoop();
    });
    Q_EMIT ConnectStarted(host, port);
    // A connect that fails at once is reported from the event loop, as one refused later is.
    m_socket->ConnectTcp4(host, quint16(port));
    return true;
}

void CBaseSocket::ConnectWithTimeout(const QString &host, int port, int timeoutMs)
{
    if (m_socket)
        DropSocket();
    // The timer is armed first: a connect that fails inside StartConnect moves on to the next attempt,
    // whose own timer must not be overwritten by this one.
    m_timers.Stop(kConnectTimer);
    m_timers.Start(kConnectTimer, timeoutMs);
    StartConnect(host, port);
}

void CBaseSocket::Close()
{
    m_timers.Stop(kConnectTimer);
    m_connected = false;
    if (m_socket) {
        DropSocket();
        m_queue.Clear();
    }
    m_current.reset();
    m_sentOffset = 0;
    m_received.clear();
}

void CBaseSocket::DropSocket()
{
    m_connected = false;
    if (!m_socket)
        return;
    StreamSocket *socket = m_socket;
    m_socket = nullptr;
    ++m_generation;
    socket->disconnect(this);
    // What was written (a sign-off line) is with the system already and still goes to the peer.
    socket->Close();
    // Deleted later: this may run inside one of the socket's own signals.
    socket->deleteLater();
}

void CBaseSocket::HandleConnected()
{
    if (sender() != m_socket)
        return;
    m_socket->SetKeepAlive(true);
    m_connected = true;
    // The connect timer keeps running; it stops itself when it fires and finds the connection up.
    OnConnect();
}

void CBaseSocket::HandleFailed(int error)
{
    if (!m_socket || sender() != m_socket)
        return;
    Close();
    OnConnectError(error);
}

void CBaseSocket::HandleClosed(int error)
{
    // One close event per connection.
    if (m_closeSeen || !m_connected)
        return;
    m_closeSeen = true;
    m_connected = false;
    m_timers.Stop(kConnectTimer);
    OnClose(error);
}

void CBaseSocket::HandleReadable()
{
    if (!m_socket || (sender() && sender() != m_socket))
        return;
    char chunk[kReadChunk];
    const qint64 count = m_socket->Read(chunk, kReadChunk);
    if (count < 0) {
        const int error = m_socket->Error();
        if (error == 0) {
            HandleClosed(0); // the peer closed the connection
            return;
        }
        Close();
        OnReceiveError(error);
        return;
    }
    if (count == 0)
        return;
    // Bytes beyond one chunk are taken on the next turn of the event loop, one chunk per event: the socket
    // reports them again while they wait.
    m_received.append(chunk, std::size_t(count));
    const quint64 generation = m_generation;
    while (!m_received.empty()) {
        std::string_view packet;
        const FrameResult result = ExtractPacket(m_received, packet);
        if (result == FrameResult::NeedMore)
            return;
        if (result == FrameResult::Refused || packet.empty() || packet.size() > m_received.size()) {
            Close();
            return;
        }
        const std::string bytes(packet);
        m_received.erase(0, bytes.size());
        if (!OnPacket(bytes)) {
            if (generation == m_generation)
                Close();
            return;
        }
        if (generation != m_generation)
            return; // a hook closed or replaced the socket
    }
}

void CBaseSocket::SendLoop()
{
    // A hook may send from inside the loop; the loop already running takes care of it.
    if (m_inSendLoop || !m_socket || !m_connected)
        return; // the queue waits for the connection
    m_inSendLoop = true;
    SendLoopBody();
    m_inSendLoop = false;
}

void CBaseSocket::SendLoopBody()
{
    if (!m_current) {
        m_current = m_queue.Pop();
        m_sentOffset = 0;
        if (!m_current)
            return;
    }
    const quint64 generation = m_generation;
    while (m_current) {
        if (m_current->Length() == 0) {
            Close();
            return;
        }
        const std::string_view rest = std::string_view(m_current->data).substr(std::size_t(m_sentOffset));
        const qint64 written = m_socket->Write(rest.data(), qint64(rest.size()));
        if (written < 0) {
            // The packet stays current; the connection is not closed for it.
            OnSendError(m_socket->Error());
            return;
        }
        if (written == 0)
            return; // the socket takes more later: writable() runs the loop again
        if (!OnSent(rest.substr(0, std::size_t(written)), int(written)) || generation != m_generation)
            return;
        m_sentOffset += int(written);
        if (m_sentOffset >= m_current->Length()) {
            m_current = m_queue.Pop();
            m_sentOffset = 0;
        }
    }
}
