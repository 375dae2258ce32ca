#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

// A few fixed pages over HTTP on loopback, answered on the test's own event loop, for the page host's
// tests that need an http origin (cookies) but no calendar service.
class PageServer : public QTcpServer
{
public:
    struct Reply
    {
        QByteArray body;
        QByteArray extraHeaders; // "Set-Cookie: a=1\r\n"
    };
    QHash<QByteArray, Reply> pages;  // by path
    QList<QByteArray> cookieHeaders; // the Cookie header of every request, in order ("" when none)
    QList<QByteArray> paths;

    PageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }

    QByteArray Base() const { return "http://127.0.0.1:" + QByteArray::number(serverPort()); }

private:
    void Serve(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.clear();
        const QByteArray target = lines.value(0).split(' ').value(1);
        const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
        QByteArray cookie;
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("cookie:"))
                cookie = line.mid(7).trimmed();
        }
        paths << path;
        cookieHeaders << cookie;
        if (path == "/hang")
            return; // never answered
        const auto page = pages.constFind(path);
        const QByteArray status = page == pages.constEnd() ? "404 Not Found" : "200 OK";
        const Reply reply = page == pages.constEnd() ? Reply{"missing", {}} : *page;
        socket->write("HTTP/1.1 " + status +
                      "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(reply.body.size()) + "\r\nCache-Control: no-store\r\n" +
                      reply.extraHeaders + "\r\n" + reply.body);
    }

    QHash<QTcpSocket *, QByteArray> m_buffers;
};
