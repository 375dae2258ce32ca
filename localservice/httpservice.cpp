#include "httpservice.h"

#include "adminroutes.h"
#include "notifyserver.h"
#include "routebase.h"
#include "routetable.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace orvosvc {

namespace {

// Closes the TCP connection of a request without any reply: finds the socket by its two ends.
void ShutdownConnection(const std::string &peerAddress, int peerPort, int localPort)
{
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    while (dirent *e = readdir(dir)) {
        const int fd = atoi(e->d_name);
        if (fd <= 2)
            continue;
        sockaddr_in peer{}, local{};
        socklen_t pl = sizeof peer, ll = sizeof local;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &pl) != 0 || peer.sin_family != AF_INET ||
            getsockname(fd, reinterpret_cast<sockaddr *>(&local), &ll) != 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        if (peerAddress == text && ntohs(peer.sin_port) == peerPort && ntohs(local.sin_port) == localPort)
            shutdown(fd, SHUT_RDWR);
    }
    closedir(dir);
}

} // namespace

HttpService::HttpService(ServiceStore &store, AdminState &admin, AdjustableClock &clock, NotifyServer &notify)
    : m_shared(std::make_unique<ServiceShared>(store, admin, clock, notify))
{
}

HttpService::~HttpService()
{
    Stop();
}

QString HttpService::MailHost() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_shared->httpPort.load());
}

bool HttpService::Start(const ServiceConfig &config, QString *error)
{
    m_config = config;
    m_shared->adminToken = config.adminToken;
    m_shared->pageVersion = config.pageVersion;
    m_shared->programVersion = config.programVersion;
    m_http = std::make_unique<httplib::Server>();
    m_https = std::make_unique<httplib::SSLServer>(config.certificates.serverCert.toLocal8Bit().constData(),
                                                   config.certificates.serverKey.toLocal8Bit().constData());
    if (!m_https->is_valid()) {
        *error = QStringLiteral("cannot load the server certificate %1").arg(config.certificates.serverCert);
        return false;
    }
    for (auto *server : {m_http.get(), m_https.get()}) {
        const bool secure = server == m_https.get();
        const auto handler = [this, secure](const httplib::Request &req, httplib::Response &res) {
            Handle(req, res, secure);
        };
        // Bodies are read here rather than by the server: a chunked body has no length to check up front,
        // and the server would take it whole before any limit applied.
        const auto withBody = [this, secure](const httplib::Request &req, httplib::Response &res,
                                             const httplib::ContentReader &read) {
            httplib::Request copy = req;
            bool tooLarge = false;
            const bool complete = read([&](const char *data, size_t length) {
                if (copy.body.size() + length > kMaxBody) {
                    tooLarge = true;
                    return false;
                }
                copy.body.append(data, length);
                return true;
            });
            // A declared length over the limit is refused before any of it is read.
            if (req.has_header("Content-Length") &&
                std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) > kMaxBody)
                tooLarge = true;
            if (tooLarge) {
                res.status = 413;
                res.set_header("Connection", "close");
                res.set_content("request body too large", kText);
                return;
            }
            if (!complete) {
                res.status = 400;
                res.set_content("unreadable request body", kText);
                return;
            }
            Handle(copy, res, secure);
        };
        // A request without Content-Length or chunking has no body (the program's alarm PUT carries its
        // keys in the query and nothing else); httplib would wait for one until the read time-out.
        server->set_pre_routing_handler([this, secure](const httplib::Request &req, httplib::Response &res) {
            if ((req.method == "PUT" || req.method == "POST" || req.method == "PATCH") &&
                !req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) {
                Handle(req, res, secure);
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server->Get(".*", handler);
        server->Post(".*", withBody);
        server->Put(".*", withBody);
        server->Delete(".*", handler);
        server->Patch(".*", withBody);
        server->Options(".*", handler);
        server->set_payload_max_length(kMaxBody);
        // Each open keep-alive connection holds a worker: enough of them for the program, its web page and
        // a browser at once, and idle connections let go soon.
        server->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
        server->set_keep_alive_timeout(3);
        server->set_keep_alive_max_count(1000);
        // Replies go out in two writes (head, body); without this each keep-alive request waits for a delayed
        // ACK.
        server->set_tcp_nodelay(true);
        server->set_read_timeout(10, 0);
        server->set_write_timeout(10, 0);
        server->set_exception_handler(
            [](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
                res.status = 500;
                res.set_content("internal error", kText);
            });
    }
    const auto bind = [](httplib::Server &server, quint16 port) -> int {
        if (port == 0)
            return server.bind_to_any_port("127.0.0.1");
        return server.bind_to_port("127.0.0.1", port) ? port : -1;
    };
    const int http = bind(*m_http, config.httpPort);
    if (http <= 0) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1 (HTTP)").arg(config.httpPort);
        return false;
    }
    const int https = bind(*m_https, config.httpsPort);
    if (https <= 0) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1 (HTTPS)").arg(config.httpsPort);
        return false;
    }
    m_shared->httpPort = quint16(http);
    m_shared->httpsPort = quint16(https);
    m_guard.Start({http, https});
    m_httpThread = std::thread([this] { m_http->listen_after_bind(); });
    m_httpsThread = std::thread([this] { m_https->listen_after_bind(); });
    return true;
}

void HttpService::Stop()
{
    m_shared->stopping = true;
    if (m_http)
        m_http->stop();
    if (m_https)
        m_https->stop();
    if (m_httpThread.joinable())
        m_httpThread.join();
    if (m_httpsThread.joinable())
        m_httpsThread.join();
    m_guard.Stop();
}

void HttpService::Handle(const httplib::Request &req, httplib::Response &res, bool secure)
{
    // Time spent answering does not count against the connection's deadline.
    m_guard.Begin(req.remote_addr, req.remote_port);
    struct Answered
    {
        ConnectionGuard &guard;
        const httplib::Request &req;
        ~Answered() { guard.End(req.remote_addr, req.remote_port); }
    } answered{m_guard, req};
    ServiceShared &s = *m_shared;
    RouteContext c(req, res, secure, secure ? s.httpsPort : s.httpPort, s.clock.Now());
    c.path = Utf8(req.path);
    c.segments = c.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const size_t q = req.target.find('?');
    c.rawQuery = q == std::string::npos ? QByteArray() : QByteArray(req.target.c_str() + q + 1);
    c.query = FormData(c.rawQuery);
    c.verb = QByteArray(req.method.c_str());
    c.body = QByteArray(req.body.data(), qsizetype(req.body.size()));
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        c.form = FormData(c.body);

    if (c.segments.value(0) == QLatin1String("admin")) {
        AnswerAdmin(s, c);
        return;
    }

    // The log of received requests exists for tests; it holds bodies as sent (a login's password too), so
    // nothing is kept unless the admin interface is on.
    if (!m_config.adminToken.isEmpty()) {
        ReceivedRequest record;
        record.method = c.verb;
        record.path = c.path;
        record.query = QString::fromLatin1(c.rawQuery);
        for (const auto &h : req.headers) {
            // httplib adds the peer's address as a header of its own; it was not sent.
            if (h.first == "REMOTE_ADDR" || h.first == "REMOTE_PORT" || h.first == "LOCAL_ADDR" ||
                h.first == "LOCAL_PORT")
                continue;
            record.headers.append({QByteArray(h.first.c_str()), QByteArray(h.second.c_str())});
        }
        record.body = c.body;
        s.admin.Record(std::move(record));
    }

    if (const auto fault = s.admin.TakeFault(c.path)) {
        switch (fault->kind) {
        case Fault::Kind::CloseConnection:
            ShutdownConnection(req.remote_addr, req.remote_port, c.localPort);
            return;
        case Fault::Kind::EmptyReply:
            return c.Send(200, QByteArray(), kXml);
        case Fault::Kind::MalformedXml:
            return c.Xml(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response><record><title>broken</record>");
        case Fault::Kind::Error:
            return c.Error(fault->value > 0 ? fault->value : kErrorInjected);
        case Fault::Kind::ErrorWithoutType:
            return c.Error(0);
        case Fault::Kind::Status:
            return c.Send(qBound(400, fault->value, 599), QByteArrayLiteral("<html>error</html>"), "text/html");
        case Fault::Kind::Delay:
            // In slices, so a stop does not wait for a long delay to run out.
            for (int left = qBound(0, fault->value, 120000); left > 0 && !s.stopping; left -= 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(qMin(left, 10)));
            break;
        }
    }

    // POST with "_method" stands for the verb the form names.
    if (c.verb == "POST" && c.form.Has(QStringLiteral("_method"))) {
        const QString m = c.form.Value(QStringLiteral("_method")).toLower();
        if (m == QLatin1String("put"))
            c.verb = "PUT";
        else if (m == QLatin1String("delete"))
            c.verb = "DELETE";
        else
            return c.Error(kErrorBadInput, 400);
    }
    if (c.verb != "GET" && c.verb != "POST" && c.verb != "PUT" && c.verb != "DELETE") {
        res.set_header("Allow", "GET, POST, PUT, DELETE");
        return c.Error(kErrorBadInput, 405);
    }

    QString token, stamp;
    for (const QString &pair :
         Utf8(req.get_header_value("Cookie")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = pair.trimmed();
        if (p.startsWith(QLatin1String("QL_CU=")))
            token = p.mid(6);
        else if (p.startsWith(QLatin1String("TS=")))
            stamp = p.mid(3);
    }
    if (!token.isEmpty()) {
        auto session = s.store.FindSession(token, c.now);
        if (session && session->stamp == stamp)
            c.session = session;
    }
    res.set_header("Cache-Control", "no-cache");
    const RouteTable::Match match = ServiceRoutes().Find(c.verb, c.segments);
    c.params = match.params;
    RouteBase base(s, c);
    if (match.handler)
        return (*match.handler)(base);
    if (!match.allowed.isEmpty())
        return base.MethodNotAllowed(match.allowed.join(QLatin1String(", ")));
    base.NotFound();
}

} // namespace orvosvc
