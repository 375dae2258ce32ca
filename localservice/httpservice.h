#pragma once

#include "adminstate.h"
#include "certificates.h"
#include "clock.h"
#include "connectionguard.h"
#include "routecontext.h"
#include "servicestore.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace orvosvc {

class NotifyServer;

struct ServiceConfig
{
    quint16 httpPort = 18080;
    quint16 httpsPort = 18443;
    QByteArray adminToken;  // empty: the admin interface is off
    QString pageVersion;    // served in /calmini_version.xml
    QString programVersion; // the published program version
    CertificatePaths certificates;
};

// The service's HTTP side: one plain server for every host role (their paths do not collide) and one
// HTTPS server for the secure login (it serves the same paths). Both listen on loopback only and run
// their requests on their own worker threads.
class HttpService
{
public:
    HttpService(ServiceStore &store, AdminState &admin, AdjustableClock &clock, NotifyServer &notify);
    ~HttpService();

    bool Start(const ServiceConfig &config, QString *error);
    void Stop();
    quint16 HttpPort() const { return m_shared->httpPort; }
    quint16 HttpsPort() const { return m_shared->httpsPort; }
    void SetNotifyPort(quint16 port) { m_shared->notifyPort = port; }
    // "127.0.0.1:<http port>": the mail server host the notification server announces.
    QString MailHost() const;

    static constexpr size_t kMaxBody = 1 << 20;
    // Workers per server, and what one connection and one local user may take of them.
    static constexpr int kWorkers = 64;
    static constexpr int kRequestDeadlineMs = 8000;
    static constexpr int kConnectionsPerClient = 24;

    // Answers one request as the servers do; public for the fuzz target, which drives the routes without
    // sockets.
    void Handle(const httplib::Request &req, httplib::Response &res, bool secure);

private:
    std::unique_ptr<ServiceShared> m_shared;
    ServiceConfig m_config;
    std::unique_ptr<httplib::Server> m_http;
    std::unique_ptr<httplib::Server> m_https;
    std::thread m_httpThread;
    std::thread m_httpsThread;
    ConnectionGuard m_guard{kRequestDeadlineMs, kConnectionsPerClient};
};

} // namespace orvosvc
