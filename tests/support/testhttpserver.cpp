/*
 * Wraps a cpp-httplib server that runs beside the test's thread. Start() and StartTls() differ
 * only in the server object they hand to Listen(), which binds a port, sends GET, POST, PUT and
 * DELETE to Private::Serve and starts the thread. Serve records the request, finds the handler for
 * its path and turns the handler's Reply into an httplib response. Routes, recorded requests and
 * the stall flag are used by server threads and the test's thread alike, so each access holds the
 * mutex. Routes are looked up per request and can be set before or after the start.
 */
#include "support/testhttpserver.h"

#include <httplib.h>

#include <QMap>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

struct TestHttpServer::Private
{
    std::unique_ptr<httplib::Server> server;
    bool tls = false;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable released;
    // Never set back to false: after the first ReleaseStalled(), later stalling replies go out
    // without waiting.
    bool stallReleased = false;
    QMap<QByteArray, Handler> routes;
    QList<Request> requests;

    void Serve(const httplib::Request &in, httplib::Response &out)
    {
        Request request;
        request.method = QByteArray::fromStdString(in.method);
        request.path = QByteArray::fromStdString(in.path);
        // The raw target keeps percent escapes, so "/a?x=%41" records the query "x=%41".
        const std::string::size_type q = in.target.find('?');
        if (q != std::string::npos)
            request.query = QByteArray::fromStdString(in.target.substr(q + 1));
        for (const auto &h : in.headers)
            request.headers.append({QByteArray::fromStdString(h.first), QByteArray::fromStdString(h.second)});
        request.body = QByteArray::fromStdString(in.body);

        Handler handler;
        {
            // Recording comes before the lookup, so requests answered 404 are listed too. The
            // handler is copied out and called after the lock is gone; it can then call Route() or
            // Requests() itself without a deadlock.
            std::lock_guard<std::mutex> lock(mutex);
            requests.append(request);
            handler = routes.value(request.path);
        }
        if (!handler) {
            out.status = 404;
            out.set_content("not found", "text/plain");
            return;
        }
        const Reply reply = handler(request);
        if (reply.stall) {
            std::unique_lock<std::mutex> lock(mutex);
            // The wait gives up the mutex, so other requests are still recorded. After 30 seconds
            // without a release the reply is sent anyway.
            released.wait_for(lock, std::chrono::seconds(30), [this] { return stallReleased; });
        }
        out.status = reply.status;
        // The header map holds several values per name, so two Set-Cookie entries both reach the
        // client.
        for (const auto &h : reply.headers)
            out.headers.emplace(h.first.toStdString(), h.second.toStdString());
        if (reply.chunked) {
            // httplib calls the provider after Serve has returned and `reply` is gone, so the
            // lambda shares ownership of the body.
            auto body = std::make_shared<std::string>(reply.body.toStdString());
            out.set_chunked_content_provider(
                reply.contentType.toStdString(), [body](size_t offset, httplib::DataSink &sink) {
                    constexpr size_t kChunk = 64 * 1024;
                    // A body of 150000 bytes goes out as 65536, 65536 and 18928 bytes; the call at
                    // offset 150000 then ends the reply. An empty body ends at the first call.
                    if (offset < body->size())
                        sink.write(body->data() + offset, std::min(kChunk, body->size() - offset));
                    else
                        sink.done();
                    return true;
                });
            return;
        }
        out.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    }
};

QByteArray TestHttpServer::Request::Header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

TestHttpServer::TestHttpServer()
    : d(std::make_unique<Private>())
{
}

TestHttpServer::~TestHttpServer()
{
    // Must come first: the join below waits for handlers still running, and a stalled one could
    // hold it for up to 30 seconds.
    ReleaseStalled();
    if (d->server)
        d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
}

bool TestHttpServer::Start()
{
    return Listen(std::make_unique<httplib::Server>());
}

bool TestHttpServer::StartTls(const QString &certificateFile, const QString &keyFile)
{
    auto server = std::make_unique<httplib::SSLServer>(certificateFile.toLocal8Bit().constData(),
                                                       keyFile.toLocal8Bit().constData());
    // Fails when the certificate or key cannot be used. d->server is still empty then, so the
    // destructor has nothing to stop.
    if (!server->is_valid())
        return false;
    d->tls = true;
    return Listen(std::move(server));
}

bool TestHttpServer::Listen(std::unique_ptr<httplib::Server> server)
{
    d->server = std::move(server);
    const auto serve = [this](const httplib::Request &in, httplib::Response &out) { d->Serve(in, out); };
    d->server->Get(".*", serve);
    d->server->Post(".*", serve);
    d->server->Put(".*", serve);
    d->server->Delete(".*", serve);
    d->port = d->server->bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        return false;
    // Connections made before the loop runs wait in the listen backlog.
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    // stop() does nothing until the loop runs, so the destructor must not race it.
    for (int i = 0; i < 500 && !d->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return d->server->is_running();
}

quint16 TestHttpServer::Port() const
{
    return quint16(d->port);
}

QString TestHttpServer::Url(const QString &path) const
{
    return (d->tls ? QStringLiteral("https://127.0.0.1:%1") : QStringLiteral("http://127.0.0.1:%1"))
               .arg(d->port) +
           path;
}

void TestHttpServer::Route(const QByteArray &path, Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Replaces an earlier handler for the same path, so a test can change an answer between two
    // requests.
    d->routes.insert(path, std::move(handler));
}

void TestHttpServer::Route(const QByteArray &path, Reply reply)
{
    Route(path, [reply](const Request &) { return reply; });
}

QList<TestHttpServer::Request> TestHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

TestHttpServer::Request TestHttpServer::Last() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests.isEmpty() ? Request() : d->requests.last();
}

void TestHttpServer::ClearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requests.clear();
}

void TestHttpServer::ReleaseStalled()
{
    {
        // Setting the flag under the mutex keeps a waiter from missing the wake-up between testing
        // the flag and going to sleep.
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stallReleased = true;
    }
    d->released.notify_all();
}
