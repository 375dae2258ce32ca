#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace httplib {
class Server;
}

// A small HTTP server on a free loopback port, answering from its own thread so that the synchronous
// client under test can block on it. Routes match the exact path; every request is recorded.
class TestHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QByteArray query;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // First header of that name (case-insensitive); empty when none.
        QByteArray Header(const QByteArray &name) const;
    };
    struct Reply
    {
        int status = 200;
        QByteArray contentType = "text/plain";
        QList<QPair<QByteArray, QByteArray>> headers; // e.g. {"Set-Cookie", "a=b; Path=/"}
        QByteArray body;
        bool stall = false;   // answers only after ReleaseStalled() (or the server stops)
        bool chunked = false; // the body sent in chunks, without a Content-Length
    };
    using Handler = std::function<Reply(const Request &)>;

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer &) = delete;
    TestHttpServer &operator=(const TestHttpServer &) = delete;

    // Binds 127.0.0.1 on a free port and starts answering; false when no port could be bound.
    bool Start();
    // The same over TLS with a PEM certificate and key.
    bool StartTls(const QString &certificateFile, const QString &keyFile);
    quint16 Port() const;
    // "http(s)://127.0.0.1:<port>" + path.
    QString Url(const QString &path) const;

    // Unrouted paths answer 404.
    void Route(const QByteArray &path, Handler handler);
    void Route(const QByteArray &path, Reply reply);

    QList<Request> Requests() const;
    Request Last() const;
    void ClearRequests();
    void ReleaseStalled();

private:
    bool Listen(std::unique_ptr<httplib::Server> server);

    struct Private;
    std::unique_ptr<Private> d;
};
