#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// One stream socket of the system (TCP over IPv4, or a local socket), non-blocking and watched by the
// event loop of its thread. It keeps no buffers: Write hands the system what it takes at once and says how
// much that was; writable() follows when it takes more. Reading is level-triggered: readable() comes again
// on the next turn of the event loop for as long as bytes (or the end) wait to be read.
//
// Errors are the system's own numbers (errno, WSAGetLastError), 0 when there is none.
class StreamSocket : public QObject
{
    Q_OBJECT
public:
    enum class State { Unconnected, Connecting, Connected };

    explicit StreamSocket(QObject *parent = nullptr);
    ~StreamSocket() override;

    StreamSocket(const StreamSocket &) = delete;
    StreamSocket &operator=(const StreamSocket &) = delete;

    // Starts a connect to the dotted IPv4 `address`. connected() or failed() follow from the event loop,
    // never from inside this call. False when `address` is not dotted IPv4 (no name is looked up) or no
    // socket could be made; failed() then follows as well.
    bool ConnectTcp4(const QString &address, quint16 port);
    // Connects to the local socket at `path`, at once: true when connected.
    bool ConnectLocal(const QString &path);

    State GetState() const { return m_state; }
    bool IsConnected() const { return m_state == State::Connected; }
    int Error() const { return m_error; }

    // Bytes read (> 0); 0 when nothing waits now; -1 at the end of the stream (Error() 0: the peer closed
    // it) or on a failure (Error() set). After -1 the socket is closed.
    qint64 Read(char *data, qint64 maxSize);
    // Bytes the system took (0 when it takes none now: writable() follows); -1 on a failure (Error()).
    qint64 Write(const char *data, qint64 size);
    // Blocks until the socket takes bytes again, at most `ms`.
    bool WaitForWritable(int ms);

    void SetKeepAlive(bool on);
    // Whether the process at the other end of this local socket runs as this user.
    bool PeerIsSameUser() const;

    // Closes the socket (what was written goes on to the peer); no signal follows.
    void Close();

Q_SIGNALS:
    void connected();
    // The connect did not succeed (Error()); the socket is closed.
    void failed(int error);
    void readable();
    void writable();

private:
    friend class LocalListener;
    // Takes over a connected descriptor.
    void Adopt(qintptr descriptor);
    void Watch();
    // OnWritable when the socket next takes bytes (or its connect is over).
    void WatchWritable();
    void OnWritable();
    void Fail(int error);
    void Release();

    qintptr m_descriptor = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    State m_state = State::Unconnected;
    int m_error = 0;
    // Bumped by each connect and close, so a failure reported later belongs to its own attempt.
    quint64 m_attempt = 0;
};

// Listens on a local socket that only this user can reach, and hands over each connection made to it.
class LocalListener : public QObject
{
    Q_OBJECT
public:
    explicit LocalListener(QObject *parent = nullptr);
    ~LocalListener() override;

    LocalListener(const LocalListener &) = delete;
    LocalListener &operator=(const LocalListener &) = delete;

    // Listens at `path`, replacing what lies there (a socket left by a copy that ended). The socket is made
    // reachable by this user alone; its folder should be the user's own as well.
    bool Listen(const QString &path);
    QString ErrorString() const { return m_errorString; }
    QString Path() const { return m_path; }
    // Stops listening and removes the socket's name.
    void Close();

Q_SIGNALS:
    // A peer connected: `socket` is connected and belongs to the listener until reparented.
    void incoming(StreamSocket *socket);

private:
    void OnReadable();

    qintptr m_descriptor = -1;
    QSocketNotifier *m_notifier = nullptr;
    QString m_path;
    QString m_errorString;
};
