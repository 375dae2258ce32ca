/*
 * Carries typed messages with argument lists over a stream socket, each as one length-prefixed
 * frame. Sending appends a frame to an outgoing buffer and writes as much as the socket takes; the
 * socket's writable signal resumes the rest. Incoming bytes gather until whole frames can be cut
 * out, and these are queued and emitted one per event-loop call. A write error, a read error or a
 * malformed frame ends the channel for good, with the closing signal queued behind frames already
 * read. Cookies travel as byte arrays inside the arguments.
 */
#include "pagehost/pagechannel.h"

#include <QDataStream>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QtEndian>

namespace {
constexpr qint64 kReadChunk = 64 * 1024;
} // namespace

PageChannel::PageChannel(StreamSocket *socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
{
    // The channel owns the socket from here on: it is destroyed with the channel.
    m_socket->setParent(this);
    connect(m_socket, &StreamSocket::readable, this, &PageChannel::OnReadable);
    connect(m_socket, &StreamSocket::writable, this, &PageChannel::Pump);
}

PageChannel::~PageChannel() = default;

bool PageChannel::IsOpen() const
{
    return m_socket && !m_closed && m_socket->IsConnected();
}

void PageChannel::Send(Message type, const QVariantList &arguments)
{
    if (!IsOpen())
        return;
    m_outgoing += Frame(type, arguments);
    Pump();
}

void PageChannel::Pump()
{
    while (IsOpen() && m_sent < m_outgoing.size()) {
        const qint64 written = m_socket->Write(m_outgoing.constData() + m_sent, m_outgoing.size() - m_sent);
        if (written < 0) {
            End();
            return;
        }
        if (written == 0)
            return; // writable() brings the rest
        m_sent += written;
    }
    // All taken: the buffer starts again (a large frame is not moved down once per part taken).
    m_outgoing.clear();
    m_sent = 0;
}

// Blocks for at most about `ms` in total, since each wait gets only the time still left. On a
// timeout the unsent bytes stay buffered for the next Pump.
void PageChannel::Flush(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (IsOpen() && m_sent < m_outgoing.size()) {
        if (!m_socket->WaitForWritable(int(deadline.remainingTime())))
            return;
        Pump();
    }
}

void PageChannel::End()
{
    if (m_closed)
        return;
    // Set before the socket is closed, so a nested or later call returns above and closed is
    // emitted once.
    m_closed = true;
    m_outgoing.clear();
    m_sent = 0;
    if (m_socket)
        m_socket->Close();
    // After what arrived before it.
    QMetaObject::invokeMethod(this, &PageChannel::closed, Qt::QueuedConnection);
}

// The length counts the payload without its own four bytes. With no arguments the payload is 5
// bytes (type 1, list count 4), so the frame takes 9.
QByteArray PageChannel::Frame(Message type, const QVariantList &arguments)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << quint8(type) << arguments;
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<qint32>(qint32(payload.size()), frame.data());
    return frame + payload;
}

// Cuts whole frames off the front of `buffer` and keeps a partial one for the next read: of 14
// bytes starting with a 9-byte frame, 5 stay. False means a bad length or undecodable payload;
// frames before it are still in `out`.
bool PageChannel::TakeFrames(QByteArray &buffer, QList<Received> *out)
{
    qsizetype at = 0;
    bool ok = true;
    while (buffer.size() - at >= 4) {
        const qint32 size = qFromBigEndian<qint32>(buffer.constData() + at);
        // Checked before waiting for the body, so an impossible length is refused at once.
        if (size < 1 || size > kMaxFrame) {
            ok = false;
            break;
        }
        if (buffer.size() - at - 4 < size)
            break;
        // Reads in place without a copy, so `buffer` must not change until the loop is done.
        QDataStream in(QByteArray::fromRawData(buffer.constData() + at + 4, size));
        in.setVersion(QDataStream::Qt_6_4);
        quint8 type = 0;
        QVariantList arguments;
        in >> type >> arguments;
        if (in.status() != QDataStream::Ok) {
            ok = false;
            break;
        }
        out->append({Message(type), arguments});
        at += 4 + size;
    }
    buffer.remove(0, at);
    return ok;
}

void PageChannel::OnReadable()
{
    if (!m_socket || m_closed)
        return;
    bool ended = false;
    char chunk[kReadChunk];
    for (;;) {
        const qint64 count = m_socket->Read(chunk, kReadChunk);
        if (count < 0) {
            ended = true; // what arrived before the end is still delivered
            break;
        }
        if (count == 0)
            break;
        m_buffer.append(chunk, count);
        if (m_buffer.size() > kMaxFrame + 4)
            break; // TakeFrames judges it
    }
    QList<Received> frames;
    const bool ok = TakeFrames(m_buffer, &frames);
    for (const Received &frame : std::as_const(frames)) {
        m_inbox.append(frame);
        // One queued call per frame, so a receiver never runs inside this read loop.
        QMetaObject::invokeMethod(this, &PageChannel::Deliver, Qt::QueuedConnection);
    }
    if (!ok || ended)
        End();
}

void PageChannel::Deliver()
{
    if (m_inbox.isEmpty())
        return;
    const Received next = m_inbox.takeFirst();
    Q_EMIT received(next.type, next.arguments);
}

// Field by field: a cookie's raw form would lose a value that needs quoting.
QByteArray PageChannel::CookieToBytes(const HttpCookie &cookie)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << cookie.Name() << cookie.Value() << cookie.Domain() << cookie.Path() << cookie.Expiry()
        << cookie.IsSecure() << cookie.IsHttpOnly() << qint32(cookie.SameSitePolicy());
    return bytes;
}

// Must read the fields in the order CookieToBytes writes them. Truncated bytes give an empty
// cookie, which CookiesFromList drops by its empty name.
HttpCookie PageChannel::CookieFromBytes(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    QByteArray name, value;
    QString domain, path;
    QDateTime expires;
    bool secure = false, httpOnly = false;
    qint32 sameSite = 0;
    in >> name >> value >> domain >> path >> expires >> secure >> httpOnly >> sameSite;
    if (in.status() != QDataStream::Ok)
        return HttpCookie();
    HttpCookie cookie(name, value);
    cookie.SetDomain(domain);
    cookie.SetPath(path);
    cookie.SetExpiry(expires);
    cookie.SetSecure(secure);
    cookie.SetHttpOnly(httpOnly);
    cookie.SetSameSitePolicy(HttpCookie::SameSite(sameSite));
    return cookie;
}

QVariantList PageChannel::CookiesToList(const QList<HttpCookie> &cookies)
{
    QVariantList list;
    for (const HttpCookie &cookie : cookies)
        list.append(CookieToBytes(cookie));
    return list;
}

QList<HttpCookie> PageChannel::CookiesFromList(const QVariantList &list)
{
    QList<HttpCookie> cookies;
    for (const QVariant &item : list) {
        const HttpCookie cookie = CookieFromBytes(item.toByteArray());
        if (!cookie.Name().isEmpty())
            cookies.append(cookie);
    }
    return cookies;
}
