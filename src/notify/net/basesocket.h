#pragma once

#include "notify/net/packet.h"
#include "notify/net/packetqueue.h"

#include <QObject>
#include <QString>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

class StreamSocket;
class TimerDriver;

// One non-blocking TCP stream socket driven by its events on the UI thread. Received bytes are cut into
// packets by ExtractPacket and handed to OnPacket; outgoing packets wait in a FIFO queue and leave as the
// socket takes them. Derived classes override the On* hooks. Timers (the connect time-out, and those a
// derived class adds) go through `timers`, whose handler this object installs, so tests fire them by id.
class CBaseSocket : public QObject
{
    Q_OBJECT
public:
    enum TimerId : int { kConnectTimer = 5001 };
    // Bytes read from the socket per readable event.
    static constexpr int kReadChunk = 8192;
    // The error OnConnectError gets when the connect timer ends an attempt: the C library's number for a
    // connect that timed out. The hooks' other errors are the socket's (errno, WSAGetLastError).
    static constexpr int kErrorTimedOut = ETIMEDOUT;

    explicit CBaseSocket(TimerDriver &timers, QObject *parent = nullptr);
    ~CBaseSocket() override;

    bool IsConnected() const { return m_connected; }
    bool HasSocket() const { return m_socket != nullptr; }

    // Queues `packet`; with `flushNow` the send loop runs at once. An empty packet closes the connection
    // when the send loop reaches it.
    void Send(std::unique_ptr<CPacket> packet, bool flushNow);

    // Closes the socket and marks it none, without the close hook.
    virtual void CloseSocket();

Q_SIGNALS:
    // A connect to host:port has been started (diagnostics and tests).
    void ConnectStarted(const QString &host, int port);

protected:
    virtual bool OnConnect() { return true; }
    virtual void OnConnectFailed(int error) {}
    virtual bool OnSent(std::string_view bytes, int count) { return true; }
    virtual void OnSendError(int error) {}
    virtual bool OnPacket(std::string_view packet) { return true; }
    virtual void OnReceiveError(int error) {}
    virtual void OnClose(int error) {}
    // Cuts the next packet off the front of `buffer`.
    virtual FrameResult ExtractPacket(std::string_view buffer, std::string_view &packet);
    virtual void OnTimer(int id);
    // Stops the connect timer, then OnConnectFailed.
    virtual void OnConnectError(int error);

    // Starts a connect to the dotted IPv4 `host` (no name lookup); false when a socket is open already or
    // `host` is not dotted IPv4, in which case the connect timer ends the attempt.
    bool StartConnect(const QString &host, int port);
    // Closes any open socket, starts a connect and (re)starts the connect timer with `timeoutMs`.
    void ConnectWithTimeout(const QString &host, int port, int timeoutMs);
    // Stops the connect timer, drops the socket, the queue, the current packet and the received bytes.
    void Close();

    TimerDriver &Timers() { return m_timers; }
    const TimerDriver &Timers() const { return m_timers; }

private:
    void DropSocket();
    void HandleConnected();
    void HandleFailed(int error);
    void HandleClosed(int error);
    void HandleReadable();
    void SendLoop();
    void SendLoopBody();

    TimerDriver &m_timers;
    StreamSocket *m_socket = nullptr;
    // Bumped whenever the socket goes away, so a loop can tell that a hook closed it underneath.
    quint64 m_generation = 0;
    bool m_closeSeen = false;
    CSQueue<CPacket> m_queue;
    std::unique_ptr<CPacket> m_current;
    int m_sentOffset = 0;
    std::string m_received;
    bool m_connected = false;
    bool m_inSendLoop = false;
};
