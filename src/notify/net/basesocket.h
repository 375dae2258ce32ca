#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

class QTcpSocket;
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

    explicit CBaseSocket(TimerDriver &timers, QObject *parent = nullptr);
    ~CBaseSocket() override;

    bool IsConnected() const { return m_connected; }
    bool HasSocket() const { return m_socket != nullptr; }

    // Queues `packet` (the exact bytes to send); with `flushNow` the send loop runs at once. An empty
    // packet closes the connection when the send loop reaches it.
    void Send(const QByteArray &packet, bool flushNow);

    // Closes the socket and marks it none; nothing else runs (no close hook, no reconnection).
    void CloseSocket();

Q_SIGNALS:
    // A connect to host:port has been started (diagnostics and tests).
    void ConnectStarted(const QString &host, int port);

protected:
    virtual bool OnConnect() { return true; }
    virtual void OnConnectFailed(int error) {}
    virtual bool OnSent(const QByteArray &bytes, int count) { return true; }
    virtual void OnSendError(int error) {}
    virtual bool OnPacket(const QByteArray &packet) { return true; }
    virtual void OnReceiveError(int error) {}
    virtual void OnClose(int error) {}
    // Cuts the next packet off the front of `buffer` into `out`; false while no whole packet is there.
    virtual bool ExtractPacket(const QByteArray &buffer, QByteArray &out) { return false; }
    virtual void OnTimer(int id);
    // Stops the connect timer, then OnConnectFailed.
    virtual void OnConnectError(int error);

    // Starts a connect to the dotted IPv4 `host`; false when a socket is open already or the address is
    // not dotted IPv4 (the connect timer then ends the attempt).
    bool StartConnect(const QString &host, int port);
    // Closes any open socket, starts a connect and (re)starts the connect timer with `timeoutMs`.
    void ConnectWithTimeout(const QString &host, int port, int timeoutMs);
    // Stops the connect timer, drops the socket, the queue, the current packet and the received bytes.
    void Close();

    TimerDriver &Timers() { return m_timers; }

private:
    void HandleConnected();
    void HandleError();
    void HandleDisconnected();
    void HandleReadable();
    void SendLoop();

    TimerDriver &m_timers;
    QTcpSocket *m_socket = nullptr;
    std::unique_ptr<class PacketQueue> m_queue;
    QByteArray m_current; // the packet being sent
    bool m_hasCurrent = false;
    int m_sentOffset = 0;
    QByteArray m_received;
    bool m_connected = false;
};
