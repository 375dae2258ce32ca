#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// One exchange with a server: a request as it goes on the wire, without following a redirect, and its
// reply. CHttpClient makes the exchanges of a request (one per redirect hop) and keeps the cookies; an
// exchange runs in this process (CurlExchange) or in a request process (RequestProcess).
struct HttpExchange
{
    QByteArray method; // GET, HEAD, POST, PUT or DELETE
    QUrl url;
    QList<QByteArray> headerLines; // "Name: value", or "Name:" to leave out a header libcurl would add
    QByteArray cookies;            // the Cookie header's value; empty for none
    bool withBody = false;
    QByteArray body;
    qint64 connectTimeoutMs = 0;
    qint64 totalTimeoutMs = 0;
    QString caFile; // trusted in addition to the system's CAs
    QByteArray userAgent;
    qint64 maxReplyBytes = -1; // -1 unbounded

    QByteArray Encode() const;
    // False for anything Encode did not make.
    static bool Decode(const QByteArray &bytes, HttpExchange &exchange);
};

struct HttpReply
{
    bool ok = false; // a reply arrived; otherwise `error` says why not
    QString error;
    long status = 0;
    QList<QPair<QByteArray, QByteArray>> headers; // of the final reply, in order
    QByteArray body;

    QByteArray Encode() const;
    static bool Decode(const QByteArray &bytes, HttpReply &reply);
    static HttpReply Failure(const QString &error);
};
