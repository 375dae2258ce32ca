/*
 * Answers the control calls that steer and inspect the running service: recorded requests, planned
 * faults, mail, the clock, versions and preferences. A call first passes the address and token
 * checks, then the path after its first segment picks a branch. GET branches only report, and the
 * later ones change the store, the admin state, the notification server or the clock. Each branch
 * sends its reply through the context and returns at once, so one call gets one reply.
 */
#include "adminroutes.h"

#include "notifyserver.h"

#include <httplib.h>
#include <openssl/crypto.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvosvc {

namespace {

// CRYPTO_memcmp takes the same time wherever the bytes differ. It reads the same number of bytes
// from both sides, so the sizes must be compared first. Two empty values do not match.
bool SameSecret(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && !a.isEmpty() &&
           CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

// Returns true after a 200 reply and false after a refusal; the reply has been sent in both cases.
bool AnswerAdmin(ServiceShared &s, RouteContext &c)
{
    // Off unless started with a token; then every call carries it.
    // The token comes in a header only: a query ends up in logs, histories and the process list of tools.
    const QByteArray given(c.req.get_header_value("X-Orvo-Admin-Token").c_str());
    // This comes before the token check, so a caller from another address gets a plain 404
    // whatever token it sends. The comparison is with the literal text, so "::1" is refused too.
    if (s.adminToken.isEmpty() || c.req.remote_addr != "127.0.0.1") {
        c.Send(404, "not found", kText);
        return false;
    }
    if (!SameSecret(given, s.adminToken)) {
        c.Send(403, "admin token required", kText);
        return false;
    }
    // The first segment is dropped and the rest joined again, so a path ending in notify/lines
    // gives "notify/lines".
    const QString what = c.segments.mid(1).join(QLatin1Char('/'));
    const FormData &f = c.form;
    const auto json = [&](const QJsonDocument &document) {
        c.Send(200, document.toJson(QJsonDocument::Compact), kJson);
        return true;
    };
    // Without an argument the reply body is an empty JSON object, {}.
    const auto ok = [&](const QJsonObject &o = {}) { return json(QJsonDocument(o)); };
    const auto bad = [&](const char *message) {
        c.Send(400, message, kText);
        return false;
    };
    const bool get = c.verb == "GET";
    const QString account =
        f.Value(QStringLiteral("account"), QString::fromLatin1(ServiceStore::kDemoAccount)).toLower();

    if (what == QLatin1String("requests") && get) {
        QJsonArray list;
        for (const ReceivedRequest &r : s.admin.Requests()) {
            QJsonArray headers;
            for (const auto &h : r.headers)
                headers.append(QJsonArray{QString::fromLatin1(h.first), QString::fromLatin1(h.second)});
            // The body may hold any bytes, which JSON text cannot carry, so it goes out as Base64.
            list.append(QJsonObject{{QStringLiteral("method"), QString::fromLatin1(r.method)},
                                    {QStringLiteral("path"), r.path},
                                    {QStringLiteral("query"), r.query},
                                    {QStringLiteral("headers"), headers},
                                    {QStringLiteral("body"), QString::fromLatin1(r.body.toBase64())}});
        }
        return json(QJsonDocument(list));
    }
    if (what == QLatin1String("notify/lines") && get) {
        QJsonArray list;
        for (const QByteArray &line : s.admin.NotifyLines())
            list.append(QString::fromLatin1(line));
        return json(QJsonDocument(list));
    }
    if (what == QLatin1String("statistics") && get)
        return ok({{QStringLiteral("count"), s.store.StatisticCount(c.query.Value(QStringLiteral("path")))}});
    // No GET gets past this line, so the state-changing calls below need another verb.
    if (get)
        return bad("unknown admin call");

    if (what == QLatin1String("fault")) {
        const auto kind = Fault::KindFromName(f.Value(QStringLiteral("fault")));
        const QString path = f.Value(QStringLiteral("path"));
        if (!kind || !path.startsWith(QLatin1Char('/')))
            return bad("path and fault (close, empty, malformed, error, error-notype, delay) required");
        // The count is held to 1 to 100000: a missing count or 0 gives 1, and 250000 gives 100000.
        s.admin.AddFault(path, Fault{*kind, f.Int(QStringLiteral("value"))},
                         qBound(1, f.Int(QStringLiteral("count"), 1), 100000));
        return ok();
    }
    if (what == QLatin1String("fault/clear")) {
        s.admin.ClearFaults();
        return ok();
    }
    if (what == QLatin1String("requests/clear")) {
        s.admin.ClearRequests();
        return ok();
    }
    if (what == QLatin1String("mail")) {
        const QString subject = f.Value(QStringLiteral("subject"), QStringLiteral("새 메일"));
        const QString sender = f.Value(QStringLiteral("sender"), QStringLiteral("알림"));
        // The mail is stored first because the notification carries its id; an id of 0 ends the
        // call before anyone is notified.
        const qint64 id = s.store.AddMail(account, subject, sender, c.now);
        if (!id)
            return bad("unknown account");
        const int reached = s.notify.PostMail(account, id, subject, sender);
        return ok({{QStringLiteral("id"), id}, {QStringLiteral("delivered"), reached}});
    }
    if (what == QLatin1String("notify/drop"))
        return ok({{QStringLiteral("dropped"), s.notify.PostDrop(f.Flag(QStringLiteral("garble")))}});
    if (what == QLatin1String("sessions/expire")) {
        s.store.ExpireSessions();
        return ok();
    }
    if (what == QLatin1String("seed")) {
        const int count = f.Int(QStringLiteral("alarms"));
        if (count < 1 || count > 10000)
            return bad("alarms must be 1 to 10000");
        s.store.SeedAlarmEvents(account, count, c.now);
        return ok();
    }
    if (what == QLatin1String("clock")) {
        const QString now = f.Value(QStringLiteral("now"));
        const QDateTime when = QDateTime::fromString(now, Qt::ISODate);
        // An empty text also parses to an invalid time, so it is tested separately: empty passes a
        // null time to Pin, while an unreadable one is refused and leaves the clock alone.
        if (!now.isEmpty() && !when.isValid())
            return bad("now must be yyyy-MM-ddTHH:mm:ss or empty");
        s.clock.Pin(now.isEmpty() ? QDateTime() : when);
        return ok();
    }
    if (what == QLatin1String("version")) {
        // One lock covers both fields, so a reader holding the same mutex cannot see one updated
        // without the other.
        std::lock_guard<std::mutex> lock(s.versionMutex);
        if (f.Has(QStringLiteral("page")))
            s.pageVersion = f.Value(QStringLiteral("page"));
        if (f.Has(QStringLiteral("program")))
            s.programVersion = f.Value(QStringLiteral("program"));
        return ok();
    }
    if (what == QLatin1String("prefs")) {
        // The stored values are read first and written back whole, so a call with only share=3
        // leaves the other preferences as they were.
        Preferences p = s.store.Prefs(account);
        if (f.Has(QStringLiteral("sms")))
            p.smsAuthorized = f.Flag(QStringLiteral("sms"));
        if (f.Has(QStringLiteral("use_event_url")))
            p.useEventUrl = f.Flag(QStringLiteral("use_event_url"));
        if (f.Has(QStringLiteral("share")))
            p.shareCount = f.Int(QStringLiteral("share"));
        if (f.Has(QStringLiteral("invitation")))
            p.invitationCount = f.Int(QStringLiteral("invitation"));
        s.store.SetPrefs(account, p);
        return ok();
    }
    // Also reached when a report such as "requests" is asked for with a verb other than GET.
    return bad("unknown admin call");
}

} // namespace orvosvc
