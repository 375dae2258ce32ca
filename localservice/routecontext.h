#pragma once

#include "adminstate.h"
#include "clock.h"
#include "formdata.h"
#include "servicestore.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <optional>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace orvosvc {

class NotifyServer;

// The service's error numbers, sent as the TYPE of an ERROR element.
enum ServiceError : int {
    kErrorSignIn = 1001,   // no valid sign-in session
    kErrorBadInput = 1002, // a value the service cannot take
    kErrorReadOnly = 1003, // the calendar may not be written
    kErrorNotFound = 1004, // no such item
    kErrorInjected = 9000, // the admin interface's default
};

// A shared calendar is listed under its own id plus this, so it cannot be taken for one of the account's.
constexpr qint64 kSharedCalendarIdOffset = 90000;

extern const char *const kXml;
extern const char *const kHtml;
extern const char *const kText;
extern const char *const kJson;

// What every route may reach: the store, the clock, the notification server and the few values the
// HTTP side keeps between requests.
struct ServiceShared
{
    ServiceShared(ServiceStore &s, AdminState &a, AdjustableClock &c, NotifyServer &n)
        : store(s)
        , admin(a)
        , clock(c)
        , notify(n)
    {
    }
    ServiceStore &store;
    AdminState &admin;
    AdjustableClock &clock;
    NotifyServer &notify;
    std::atomic<quint16> httpPort{0};
    std::atomic<quint16> httpsPort{0};
    std::atomic<quint16> notifyPort{0};
    std::atomic<bool> stopping{false};
    QByteArray adminToken; // set before the servers start, read-only after

    std::mutex versionMutex;
    QString pageVersion;
    QString programVersion;

    struct CachedAlarms
    {
        quint64 revision = 0;
        qint64 minute = 0;
        QByteArray xml;
    };
    std::mutex cacheMutex;
    QHash<QString, CachedAlarms> alarmCache;
};

// One request being answered.
struct RouteContext
{
    RouteContext(const httplib::Request &request, httplib::Response &response, bool isSecure, int port,
                 const QDateTime &at)
        : req(request)
        , res(response)
        , secure(isSecure)
        , localPort(port)
        , now(at)
    {
    }
    const httplib::Request &req;
    httplib::Response &res;
    bool secure;
    int localPort;
    QDateTime now;
    QString path;
    QStringList segments; // path split at "/", without empty ones
    QByteArray verb;      // the method, or the "_method" a form asks for
    QByteArray rawQuery;
    FormData query;
    FormData form;
    QByteArray body;
    std::optional<Session> session;
    QMap<QString, QString> params; // what the matched route's "{name}" segments took

    QString Param(const QString &name) const { return params.value(name); }
    void Send(int status, const QByteArray &body, const char *type);
    void Xml(const QByteArray &body) { Send(200, body, kXml); }
    void Error(int type, int status = 200);
    void Html(const QByteArray &body, int status = 200) { Send(status, body, kHtml); }
    void Text(const QByteArray &body) { Send(200, body, kText); }
    QString Account() const { return session ? session->account : QString(); }
    QString Origin() const;
    QString LoginUrl() const { return Origin() + QStringLiteral("/login"); }
};

} // namespace orvosvc
