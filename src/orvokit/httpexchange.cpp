/*
 * Turns a request and its reply into byte arrays for a pipe and back. Each message is a magic
 * number followed by the fields in a fixed order, with no names or lengths of its own, so an
 * Encode and its Decode must change together. A Decode writes its output argument only after the
 * whole message has been accepted.
 */
#include "orvokit/httpexchange.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// What a request process and its caller speak: always the same build on both sides, so the layout only
// has to be told apart from anything else on the pipe.
constexpr quint32 kExchangeMagic = 0x4f525831; // "ORX1"
constexpr quint32 kReplyMagic = 0x4f525231;    // "ORR1"
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

void StartWriting(QDataStream &out, quint32 magic)
{
    out.setVersion(kStreamVersion);
    out << magic;
}

// False when the bytes do not start with `magic`.
bool StartReading(QDataStream &in, quint32 magic)
{
    in.setVersion(kStreamVersion);
    quint32 found = 0;
    in >> found;
    return found == magic;
}

// A message cut short leaves the status at ReadPastEnd, and surplus bytes leave the stream short
// of its end; either one rejects it.
bool Finished(const QDataStream &in)
{
    return in.status() == QDataStream::Ok && in.atEnd();
}

} // namespace

QByteArray HttpExchange::Encode() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    StartWriting(out, kExchangeMagic);
    out << method << url.toEncoded() << headerLines << cookies << withBody << body
        << connectTimeoutMs << totalTimeoutMs << caFile << userAgent << maxReplyBytes;
    return bytes;
}

bool HttpExchange::Decode(const QByteArray &bytes, HttpExchange &exchange)
{
    QDataStream in(bytes);
    if (!StartReading(in, kExchangeMagic))
        return false;
    QByteArray url;
    HttpExchange e;
    in >> e.method >> url >> e.headerLines >> e.cookies >> e.withBody >> e.body >> e.connectTimeoutMs >>
        e.totalTimeoutMs >> e.caFile >> e.userAgent >> e.maxReplyBytes;
    if (!Finished(in))
        return false;
    // An empty address is not a valid QUrl, so an exchange encoded without one is refused here.
    e.url = QUrl::fromEncoded(url, QUrl::TolerantMode);
    if (!e.url.isValid())
        return false;
    exchange = std::move(e);
    return true;
}

QByteArray HttpReply::Encode() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    StartWriting(out, kReplyMagic);
    // The width of long differs between platforms, so the status travels as a qint64 and Decode
    // narrows it again.
    out << ok << error << qint64(status) << headers << body;
    return bytes;
}

bool HttpReply::Decode(const QByteArray &bytes, HttpReply &reply)
{
    QDataStream in(bytes);
    if (!StartReading(in, kReplyMagic))
        return false;
    HttpReply r;
    qint64 status = 0;
    in >> r.ok >> r.error >> status >> r.headers >> r.body;
    if (!Finished(in))
        return false;
    r.status = long(status);
    reply = std::move(r);
    return true;
}

// Leaves ok at false and status at 0, so callers must test ok before reading the status.
HttpReply HttpReply::Failure(const QString &error)
{
    HttpReply reply;
    reply.error = error;
    return reply;
}
