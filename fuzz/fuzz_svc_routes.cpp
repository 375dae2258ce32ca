// The local service's routes over an in-memory store: one request per input, answered as the HTTP servers
// answer it, without sockets. Input: the first byte picks the verb and whether the request is signed in,
// then "<path>[?query]\n<form body>".
#include "adminstate.h"
#include "clock.h"
#include "httpservice.h"
#include "notifyserver.h"
#include "servicestore.h"

#include <httplib.h>

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace orvosvc;

namespace {

struct World
{
    World()
    {
        static int argc = 1;
        static char name[] = "fuzz_svc_routes";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        clock.Pin(QDateTime(QDate(2009, 2, 25), QTime(10, 0)));
        Reset();
    }
    // Items pile up from the created ones; a fresh store now and then keeps each run about as fast.
    void Reset()
    {
        http.reset();
        notify.reset();
        store = std::make_unique<ServiceStore>();
        QString error;
        if (!store->Open(QStringLiteral(":memory:"), &error))
            abort();
        store->SeedDemo(clock.Now(), "pw");
        session = store->CreateSession(QString::fromLatin1(ServiceStore::kDemoAccount), clock.Now());
        notify = std::make_unique<NotifyServer>(*store, admin, clock,
                                                [] { return QStringLiteral("127.0.0.1:1"); });
        http = std::make_unique<HttpService>(*store, admin, clock, *notify);
        runs = 0;
    }
    std::unique_ptr<QCoreApplication> app;
    AdjustableClock clock;
    AdminState admin;
    std::unique_ptr<ServiceStore> store;
    std::unique_ptr<NotifyServer> notify;
    std::unique_ptr<HttpService> http;
    Session session;
    int runs = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static World world;
    if (++world.runs > 2000)
        world.Reset();
    if (size == 0)
        return 0;
    static const char *const verbs[] = {"GET", "POST", "PUT", "DELETE", "PATCH", "OPTIONS", "GET", "POST"};
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const size_t newline = text.find('\n');
    const std::string target = newline == std::string::npos ? text : text.substr(0, newline);
    httplib::Request req;
    req.method = verbs[data[0] & 7];
    req.target = target;
    const size_t q = target.find('?');
    req.path = httplib::detail::decode_url(target.substr(0, q), false);
    if (newline != std::string::npos) {
        req.body = text.substr(newline + 1);
        req.set_header("Content-Type", "application/x-www-form-urlencoded");
    }
    req.remote_addr = "127.0.0.1";
    if (data[0] & 8)
        req.set_header("Cookie", QString(QStringLiteral("QL_CU=") + world.session.token +
                                         QStringLiteral("; TS=") + world.session.stamp)
                                     .toStdString());
    if (data[0] & 16)
        req.set_header("Accept", "text/html");
    httplib::Response res;
    world.http->Handle(req, res, (data[0] & 32) != 0);
    if (res.status != -1 && (res.status < 100 || res.status > 599))
        abort();
    return 0;
}
