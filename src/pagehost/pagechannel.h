#pragma once

#include "orvokit/httpcookie.h"
#include "orvokit/platform/streamsocket.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>

// The private channel between the program and its page process (orvopagehost): framed messages over a
// local socket. Messages are handed on one by one from the event loop, never from inside the socket's
// signal, so a handler may run a nested event loop (a modal editor opened from the page) and the messages
// that arrive meanwhile are still delivered. The channel carries the session cookies: the program listens
// in a folder only its user can enter and takes the first message of the page process only with the
// random token it gave it.
class PageChannel : public QObject
{
    Q_OBJECT
public:
    enum Message : quint8 {
        // program -> page process
        Start = 1,        // cookies: the program's whole store
        Navigate,         // address
        RunScript,        // script
        CookieAdded,      // cookie: set by the program's own requests
        CookieRemoved,    // cookie
        NavigationAnswer, // question id, cancel
        Embedded,         // view id: the window is inside the program's window now and may be shown
        OpenSecondary,    // view id, address
        CloseSecondary,   // view id
        Quit,
        // page process -> program
        Hello = 64,       // token
        ViewWindow,       // view id (0: the page), native window id
        BeforeNavigate,   // question id, address, main frame
        DocumentComplete, // address
        NewWindow,        // address
        InsertCookie,     // cookie: set by the page
        RemoveCookie,     // cookie
        Activate,         // the page was clicked: the keyboard goes to it
        Key,              // event type, key, modifiers, text, auto-repeat: a key the page left
    };

    // The environment variable that hands the page process the token of its first message.
    static constexpr char kTokenVariable[] = "ORVO_PAGEHOST_TOKEN";

    // Frames larger than this end the channel.
    static constexpr qint32 kMaxFrame = 16 * 1024 * 1024;

    // Takes `socket` (connected) over.
    explicit PageChannel(StreamSocket *socket, QObject *parent = nullptr);
    ~PageChannel() override;

    void Send(Message type, const QVariantList &arguments = {});
    bool IsOpen() const;
    // Waits at most `ms` for what was sent to be written (before the process ends).
    void Flush(int ms);

    static QByteArray CookieToBytes(const HttpCookie &cookie);
    static HttpCookie CookieFromBytes(const QByteArray &bytes);
    static QVariantList CookiesToList(const QList<HttpCookie> &cookies);
    static QList<HttpCookie> CookiesFromList(const QVariantList &list);

    // One frame's bytes, and the frames complete at the front of `buffer` (taken out of it); false when
    // the buffer holds a frame that is too large or malformed.
    static QByteArray Frame(Message type, const QVariantList &arguments);
    struct Received
    {
        Message type;
        QVariantList arguments;
    };
    static bool TakeFrames(QByteArray &buffer, QList<Received> *out);

Q_SIGNALS:
    void received(PageChannel::Message type, const QVariantList &arguments);
    // The peer closed the channel, or sent what is not a message.
    void closed();

private:
    void OnReadable();
    // Hands the socket what waits to be sent, as far as it takes it now.
    void Pump();
    void End();
    void Deliver();

    QPointer<StreamSocket> m_socket;
    QByteArray m_buffer;
    QByteArray m_outgoing;
    qsizetype m_sent = 0; // of m_outgoing, taken by the socket
    QList<Received> m_inbox;
    bool m_closed = false;
};
