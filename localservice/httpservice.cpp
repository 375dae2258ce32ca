#include "httpservice.h"

#include "agenda.h"
#include "formdata.h"
#include "lunar.h"
#include "notifyserver.h"
#include "pages.h"
#include "recurrence.h"
#include "syncroutes.h"
#include "xmlwriter.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

namespace orvosvc {

namespace {

// The service's error numbers, sent as the TYPE of an ERROR element.
enum ServiceError : int {
    kErrorSignIn = 1001,   // no valid sign-in session
    kErrorBadInput = 1002, // a value the service cannot take
    kErrorReadOnly = 1003, // the calendar may not be written
    kErrorNotFound = 1004, // no such item
    kErrorInjected = 9000, // the admin interface's default
};

constexpr const char *kXml = "application/xml; charset=UTF-8";
constexpr const char *kHtml = "text/html; charset=UTF-8";
constexpr const char *kText = "text/plain; charset=UTF-8";
constexpr const char *kJson = "application/json; charset=UTF-8";
const char *const kLoginCookies[] = {"QL_CU", "TS", "HTS", "PROF", "HIP"};

// The keep-alive pixel: a transparent 1 x 1 GIF.
const unsigned char kPixel[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04,
                                0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

QString Utf8(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString OffsetText(const QDateTime &t)
{
    const int secs = t.offsetFromUtc();
    const int a = qAbs(secs) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(secs < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(a / 60, 2, 10, QLatin1Char('0'))
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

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

bool SameSecret(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && !a.isEmpty() &&
           CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

int AlarmBitsFrom(const FormData &f)
{
    int bits = 0;
    if (f.Flag(QStringLiteral("alarm[quillo]")))
        bits |= 1;
    if (f.Flag(QStringLiteral("alarm[program]")))
        bits |= 2;
    if (f.Flag(QStringLiteral("alarm[touch]")))
        bits |= 4;
    if (f.Flag(QStringLiteral("alarm[gadget]")))
        bits |= 8;
    if (f.Flag(QStringLiteral("alarm[sms]")))
        bits |= 16;
    return bits;
}

// The alarm keys of a form: false when they are there but unreadable.
bool ApplyAlarm(const FormData &f, Item &item, const Preferences *defaults = nullptr)
{
    if (!f.Has(QStringLiteral("meta[set_alarm]")))
        return true;
    if (!f.Flag(QStringLiteral("meta[set_alarm]"))) {
        item.hasAlarm = false;
        item.alarmType = 0;
        return true;
    }
    const int delta = f.Int(QStringLiteral("alarm[delta_sec]"), -1);
    if (delta < 0 || delta > 366 * 86400)
        return false;
    item.alarmType = AlarmBitsFrom(f);
    item.deltaSec = delta;
    if (defaults && f.Flag(QStringLiteral("meta[default_alarm]")))
        item.alarmType = defaults->defaultAlarmType | (item.alarmType & ~(2 | 16));
    item.hasAlarm = item.alarmType != 0;
    return true;
}

// Takes one occurrence out of a series: its day joins the comma-separated excluded days.
void AddExcludedDay(Item &series, const QDate &day)
{
    QStringList ex = series.exdates.split(QLatin1Char(','), Qt::SkipEmptyParts);
    ex.append(day.toString(Qt::ISODate));
    series.exdates = ex.join(QLatin1Char(','));
}

QString CleanRule(QString rule)
{
    rule = rule.trimmed();
    while (rule.endsWith(QLatin1Char(';')))
        rule.chop(1);
    return rule;
}

void WriteAlarmFields(XmlWriter &xml, const Item &it)
{
    xml.Element("id", it.AlarmId()).Element("alarm-type", it.alarmType).Element("delta-sec", it.deltaSec);
}

void WriteAlarm(XmlWriter &xml, const Item &it)
{
    if (!it.hasAlarm)
        return;
    xml.Open("alarm");
    WriteAlarmFields(xml, it);
    xml.Close();
}

// The elements that close an event's or a memorial's document: links, state, series and alarm.
QByteArray FinishDatedItemXml(XmlWriter &xml, const Item &it)
{
    xml.Element("url", it.url).Element("description", it.description).Element("completed-at", it.completedAt);
    xml.Element("repeat-id", it.IsRepeating() ? QString::number(it.id) : QString());
    if (it.IsRepeating())
        xml.Open("repeat").Element("rrule", it.rrule).Close();
    WriteAlarm(xml, it);
    return xml.Finish();
}

QByteArray EventXml(const Item &it)
{
    XmlWriter xml("event");
    xml.Element("id", it.id).Element("calendar-id", it.calendarId).Element("title", it.title);
    xml.Element("allday", it.allday ? QStringLiteral("true") : QStringLiteral("false"));
    xml.Element("start-at", it.startAt).Element("end-at", it.endAt);
    return FinishDatedItemXml(xml, it);
}

QByteArray MemorialXml(const Item &it)
{
    XmlWriter xml("memorial");
    xml.Element("id", it.id).Element("calendar-id", it.calendarId).Element("title", it.title);
    xml.Element("start-at", it.startAt).Element("lunar-on", it.lunarOn).Element("class-type", it.classType);
    return FinishDatedItemXml(xml, it);
}

QByteArray TodoXml(const Item &it)
{
    XmlWriter xml("todo");
    xml.Element("id", it.id).Element("title", it.title);
    if (it.parentId)
        xml.Element("parent-id", it.parentId);
    xml.Element("completed-at", it.completedAt)
        .Element("duedate-on", it.dueOn)
        .Element("priority", it.priority);
    WriteAlarm(xml, it);
    return xml.Finish();
}

QByteArray OkXml()
{
    XmlWriter xml("response");
    xml.Element("result", QStringLiteral("OK"));
    return xml.Finish();
}

QString Stamp(const QDateTime &t)
{
    return WireDateTime(t);
}

} // namespace

struct HttpService::Context
{
    Context(const httplib::Request &request, httplib::Response &response, bool isSecure, int port,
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
    std::optional<Session> session;

    void Send(int status, const QByteArray &body, const char *type)
    {
        res.status = status;
        res.set_content(body.constData(), size_t(body.size()), type);
    }
    void Xml(const QByteArray &body) { Send(200, body, kXml); }
    void Error(int type, int status = 200) { Send(status, ErrorDocument(type, LoginUrl()), kXml); }
    void Html(const QByteArray &body, int status = 200) { Send(status, body, kHtml); }
    void Text(const QByteArray &body) { Send(200, body, kText); }
    QString Account() const { return session ? session->account : QString(); }
    QString Origin() const
    {
        return QStringLiteral("%1://127.0.0.1:%2")
            .arg(secure ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(localPort);
    }
    QString LoginUrl() const { return Origin() + QStringLiteral("/login"); }
};

struct Routes
{
    HttpService &s;
    HttpService::Context &c;

    ServiceStore &store() { return s.m_store; }

    // --- sign-in ---

    bool IsOwnAddress(const QString &address) const
    {
        if (address.startsWith(QLatin1Char('/')) && !address.startsWith(QLatin1String("//")) &&
            !address.contains(QLatin1Char('\\')))
            return true;
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid() || !url.userInfo().isEmpty())
            return false;
        const bool http = url.scheme() == QLatin1String("http") && url.port(80) == s.m_httpPort;
        const bool https = url.scheme() == QLatin1String("https") && url.port(443) == s.m_httpsPort;
        return (http || https) &&
               (url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost"));
    }

    static QByteArray Hts(const Session &session)
    {
        // A check value over the session, so the hand-over can tell a copied QL_CU with a forged TS.
        const QByteArray key = session.token.toLatin1();
        const QByteArray data = session.stamp.toLatin1() + '|' + session.account.toUtf8();
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        HMAC(EVP_sha256(), key.constData(), int(key.size()),
             reinterpret_cast<const unsigned char *>(data.constData()), data.size(), mac, &len);
        return QByteArray(reinterpret_cast<const char *>(mac), int(len)).toHex().left(32);
    }

    void SetLoginCookies(const Session &session)
    {
        // Host-only, Path=/ and no Secure flag: the cookies of the HTTPS login reach the plain-HTTP hosts on
        // the same address too.
        const QByteArray values[] = {session.token.toLatin1(), session.stamp.toLatin1(), Hts(session),
                                     QUrl::toPercentEncoding(session.account),
                                     QByteArray(c.req.remote_addr.c_str())};
        for (int i = 0; i < 5; ++i)
            c.res.set_header(
                "Set-Cookie",
                QByteArray(QByteArray(kLoginCookies[i]) + "=" + values[i] + "; Path=/").toStdString());
    }

    std::optional<Session> SessionFromFields(const QString &token, const QString &stamp)
    {
        auto session = store().FindSession(token, c.now);
        if (!session || session->stamp != stamp)
            return std::nullopt;
        return session;
    }

    void Login()
    {
        if (c.verb != "POST")
            return MethodNotAllowed();
        const QString id = c.form.Value(QStringLiteral("id"));
        const QByteArray password = c.form.Value(QStringLiteral("pw")).toUtf8();
        const QString target = c.form.Value(QStringLiteral("url"));
        if (id.isEmpty() || password.isEmpty()) {
            c.res.set_header("X-OrvoLogin-Error", "400 Bad Request");
            return c.Html(SignInPage(IsOwnAddress(target) ? target : QString(),
                                     QStringLiteral("아이디와 비밀번호를 입력해 주세요.")));
        }
        const auto account = store().CheckPassword(id, password);
        if (!account) {
            c.res.set_header("X-OrvoLogin-Error", "401 Unauthorized");
            return c.Html(SignInPage(IsOwnAddress(target) ? target : QString(),
                                     QStringLiteral("아이디 또는 비밀번호가 올바르지 않습니다.")));
        }
        const Session session = store().CreateSession(*account, c.now);
        SetLoginCookies(session);
        c.res.set_header("X-OrvoLogin-Error", "200 OK");
        // A browser that signed in through the form goes on to where it came from; the program does not
        // follow redirects and only reads the header.
        if (!target.isEmpty() && IsOwnAddress(target)) {
            c.res.set_redirect(target.toStdString());
            return;
        }
        c.Html(ListPage(QStringLiteral("로그인되었습니다"),
                        {QStringLiteral("Orvo 캘린더에 로그인되었습니다.")}));
    }

    void HandOver()
    {
        if (c.verb != "POST")
            return MethodNotAllowed();
        const QString target = c.form.Value(QStringLiteral("url"));
        const QString safeTarget = IsOwnAddress(target) ? target : QStringLiteral("/");
        const auto session =
            SessionFromFields(c.form.Value(QStringLiteral("QL_CU")), c.form.Value(QStringLiteral("TS")));
        if (!session || c.form.Value(QStringLiteral("HTS")).toLatin1() != Hts(*session))
            return c.Html(SignInPage(safeTarget, QStringLiteral("로그인이 필요합니다.")));
        SetLoginCookies(*session);
        c.res.set_redirect(safeTarget.toStdString());
    }

    void SignInForm()
    {
        const QString target = c.query.Value(QStringLiteral("url"));
        c.Html(SignInPage(IsOwnAddress(target) ? target : QStringLiteral("/"), QString()));
    }

    // --- helpers ---

    void MethodNotAllowed()
    {
        c.res.set_header("Allow", "GET, POST");
        c.Error(kErrorBadInput, 405);
    }
    void NotFound()
    {
        // A person following a link host's address in a browser gets a page, the program an ERROR.
        if (c.verb == "GET" && c.req.get_header_value("Accept").find("text/html") != std::string::npos)
            return c.Html(ListPage(QStringLiteral("페이지를 찾을 수 없습니다"),
                                   {QStringLiteral("이 주소는 로컬 캘린더 서비스에 없습니다.")}),
                          404);
        c.Error(kErrorNotFound, 404);
    }
    void BadInput() { c.Error(kErrorBadInput, 400); }

    bool RequireSession()
    {
        if (c.session)
            return true;
        c.Error(kErrorSignIn);
        return false;
    }

    qint64 Number(const QString &text) const
    {
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        return ok && v > 0 ? v : 0;
    }

    // "<digits>.xml" -> digits
    qint64 XmlId(const QString &segment) const
    {
        if (!segment.endsWith(QLatin1String(".xml")))
            return 0;
        return Number(segment.left(segment.size() - 4));
    }

    QString MethodWord() const { return QString::fromLatin1(c.verb); }

    // --- calendars, preference ---

    void CalendarsList()
    {
        if (!RequireSession())
            return;
        XmlWriter xml("calendars");
        for (const CalendarRow &r : store().Calendars(c.Account())) {
            xml.Open("calendar");
            xml.Element("id", r.sourceId.isEmpty() ? QString::number(r.id) : QString::number(r.id + 90000));
            if (!r.sourceId.isEmpty())
                xml.Element("source-id", r.sourceId);
            xml.Element("name", r.name).Element("color", r.color).Element("status", r.status);
            xml.Element("writable", r.writable ? QStringLiteral("true") : QStringLiteral("false"));
            xml.Element("visible", r.visible ? QStringLiteral("true") : QStringLiteral("false"));
            xml.Element("service-type", r.serviceType);
            xml.Open("alarm").Element("alarm-type", r.alarmType).Element("delta-sec", r.deltaSec).Close();
            xml.Close();
        }
        c.Xml(xml.Finish());
    }

    void Preference()
    {
        if (!RequireSession())
            return;
        const Preferences p = store().Prefs(c.Account());
        XmlWriter xml("preference");
        xml.Element("use-event-url", p.useEventUrl ? QStringLiteral("true") : QStringLiteral("false"));
        xml.Open("alarm")
            .Element("alarm-type", p.defaultAlarmType)
            .Element("delta-sec", p.defaultDeltaSec)
            .Close();
        c.Xml(xml.Finish());
    }

    void SmsAuthorize()
    {
        if (!RequireSession())
            return;
        c.Text(store().Prefs(c.Account()).smsAuthorized ? "authorized true" : "authorized false");
    }

    // --- events ---

    // The title and calendar keys that event and memorial forms share; a new item needs a calendar of the
    // account.
    bool ReadTitleAndCalendar(Item &it, bool creating)
    {
        const FormData &f = c.form;
        if (creating || f.Has(QStringLiteral("event[title]")))
            it.title = f.Value(QStringLiteral("event[title]"));
        if (f.Has(QStringLiteral("event[calendar_id]"))) {
            const auto cal =
                store().Calendar(c.Account(), Number(f.Value(QStringLiteral("event[calendar_id]"))));
            if (!cal)
                return false;
            it.calendarId = cal->id;
        } else if (creating) {
            return false;
        }
        return true;
    }

    // A completion stamp: empty for "not done", else a readable date and time.
    bool ReadCompletedAt(const QString &key, Item &it)
    {
        if (!c.form.Has(key))
            return true;
        const QString done = c.form.Value(key);
        if (!done.isEmpty() && !ParseWireDateTime(done).isValid())
            return false;
        it.completedAt = done;
        return true;
    }

    // "repeat[rrule]" as the series' rule; false when it is not a rule the service understands.
    bool ReadRule(Item &it)
    {
        const QString rule = CleanRule(c.form.Value(QStringLiteral("repeat[rrule]")));
        if (!RepeatRule::Parse(rule))
            return false;
        it.rrule = rule;
        return true;
    }

    // Reads the event keys of a create or update form into `it`; false on an unreadable value.
    bool ReadEventForm(Item &it, bool creating)
    {
        const FormData &f = c.form;
        if (!ReadTitleAndCalendar(it, creating))
            return false;
        if (f.Has(QStringLiteral("event[allday]")))
            it.allday = f.Flag(QStringLiteral("event[allday]"));
        if (creating || f.Has(QStringLiteral("event[start_at]"))) {
            const QDateTime start = ParseWireDateTime(f.Value(QStringLiteral("event[start_at]")));
            QDateTime end = ParseWireDateTime(f.Value(QStringLiteral("event[end_at]")));
            if (!start.isValid() || !end.isValid() || end < start)
                return false;
            it.startAt = Stamp(it.allday ? QDateTime(start.date(), QTime(0, 0)) : start);
            it.endAt = Stamp(it.allday ? QDateTime(end.date(), QTime(0, 0)) : end);
        }
        if (f.Has(QStringLiteral("event[description]")))
            it.description = f.Value(QStringLiteral("event[description]"));
        if (f.Has(QStringLiteral("event[url]")))
            it.url = f.Value(QStringLiteral("event[url]"));
        if (!ReadCompletedAt(QStringLiteral("event[completed_at]"), it))
            return false;
        if (f.Flag(QStringLiteral("meta[set_repeat]")) || f.Has(QStringLiteral("repeat[setting]"))) {
            if (f.Flag(QStringLiteral("repeat[setting]"))) {
                if (!ReadRule(it))
                    return false;
            } else if (f.Has(QStringLiteral("repeat[setting]"))) {
                it.rrule.clear();
                it.exdates.clear();
            }
        }
        return ApplyAlarm(f, it);
    }

    bool Writable(qint64 calendarId)
    {
        const auto cal = store().Calendar(c.Account(), calendarId);
        return cal && cal->writable && cal->status != QLatin1String("BROKEN");
    }

    // A new event or memorial from the form, in a calendar the account may write.
    void CreateDated(Item::Kind kind, bool (Routes::*readForm)(Item &, bool),
                     QByteArray (*toXml)(const Item &))
    {
        Item it;
        it.kind = kind;
        if (!(this->*readForm)(it, true))
            return BadInput();
        if (!Writable(it.calendarId))
            return c.Error(kErrorReadOnly);
        it.id = store().InsertItem(c.Account(), it);
        c.Xml(toXml(it));
    }

    void EventCreate() { CreateDated(Item::Kind::Event, &Routes::ReadEventForm, EventXml); }

    // The occurrence a scoped change or deletion is about, from "meta_event[start_at]".
    QDate OccurrenceDay() const
    {
        return ParseWireDate(c.form.Value(QStringLiteral("meta_event[start_at]")));
    }

    void EventChange(Item it)
    {
        const QString scope = c.form.Value(QStringLiteral("meta_event[modify_type]"));
        if (c.verb == "DELETE") {
            if (!Writable(it.calendarId))
                return c.Error(kErrorReadOnly);
            return DeleteScoped(it, scope);
        }
        if (!Writable(it.calendarId))
            return c.Error(kErrorReadOnly);
        const Item before = it;
        if (!ReadEventForm(it, false))
            return BadInput();
        if (!Writable(it.calendarId))
            return c.Error(kErrorReadOnly);
        if (!before.IsRepeating() || scope.isEmpty()) {
            store().UpdateItem(c.Account(), it);
            return c.Xml(EventXml(it));
        }
        ApplyScoped(before, it, scope);
    }

    // A change of one occurrence of a series: "all" changes the series, "after" splits it at the
    // occurrence, "oneday" takes the occurrence out as an item of its own.
    void ApplyScoped(const Item &before, Item it, const QString &scope)
    {
        const bool memorial = before.kind == Item::Kind::Memorial;
        const QDate day = OccurrenceDay();
        if (!day.isValid() && scope != QLatin1String("all"))
            return BadInput();
        if (scope == QLatin1String("all") ||
            (scope == QLatin1String("after") && day <= before.Start().date())) {
            // The form carries the occurrence's new dates; the series keeps its first day unless the dates
            // were moved, then it moves by as many days.
            const QDateTime newStart = it.Start();
            const QDateTime newEnd = it.End();
            const qint64 shift = day.isValid() && c.form.Flag(QStringLiteral("meta[is_date_changed]"))
                                     ? day.daysTo(newStart.date())
                                     : 0;
            const QDate first = before.Start().date().addDays(shift);
            it.startAt = Stamp(QDateTime(first, newStart.time()));
            it.endAt = Stamp(QDateTime(first.addDays(newStart.date().daysTo(newEnd.date())), newEnd.time()));
            store().UpdateItem(c.Account(), it);
            return c.Xml(memorial ? MemorialXml(it) : EventXml(it));
        }
        Item series = before;
        Item changed = it;
        changed.id = 0;
        changed.exdates.clear();
        if (scope == QLatin1String("after")) {
            // The series ends the day before; the rest goes on as a new series from the occurrence.
            series.rrule = RuleEndingOn(series.rrule, day.addDays(-1));
            if (const auto oldRule = RepeatRule::Parse(before.rrule);
                oldRule && oldRule->until.isValid() && changed.IsRepeating()) {
                if (const auto newRule = RepeatRule::Parse(changed.rrule);
                    newRule && !newRule->until.isValid())
                    changed.rrule = RuleEndingOn(changed.rrule, oldRule->until);
            }
        } else {
            // "oneday" and anything else: this occurrence leaves the series and stands alone.
            AddExcludedDay(series, day);
            changed.rrule.clear();
        }
        store().UpdateItem(c.Account(), series);
        changed.id = store().InsertItem(c.Account(), changed);
        c.Xml(memorial ? MemorialXml(changed) : EventXml(changed));
    }

    void DeleteScoped(Item it, const QString &scope)
    {
        const QDate day = OccurrenceDay();
        if (!it.IsRepeating() || scope.isEmpty() || scope == QLatin1String("all") ||
            (scope == QLatin1String("after") && day.isValid() && day <= it.Start().date())) {
            store().DeleteItem(c.Account(), it.id);
            return c.Xml(OkXml());
        }
        if (!day.isValid())
            return BadInput();
        if (scope == QLatin1String("after")) {
            it.rrule = RuleEndingOn(it.rrule, day.addDays(-1));
        } else {
            AddExcludedDay(it, day);
        }
        store().UpdateItem(c.Account(), it);
        c.Xml(OkXml());
    }

    std::optional<Item> OwnItem(qint64 id, Item::Kind kind)
    {
        auto it = store().GetItem(c.Account(), id);
        if (!it || it->kind != kind)
            return std::nullopt;
        return it;
    }

    void Events()
    {
        // /calendars/<cid>/events.xml or /calendars/<cid>/events/<id>.xml. The calendar in the path is the
        // editor's current choice, which need not be the event's: the item is found by its id.
        if (!RequireSession())
            return;
        if (!Number(c.segments.value(1)))
            return NotFound();
        if (c.segments.size() == 3) {
            if (c.segments[2] != QLatin1String("events.xml") &&
                c.segments[2] != QLatin1String("memorials.xml"))
                return NotFound();
            if (c.verb != "POST")
                return MethodNotAllowed();
            return c.segments[2] == QLatin1String("events.xml") ? EventCreate() : MemorialCreate();
        }
        const bool memorial = c.segments[2] == QLatin1String("memorials");
        if (c.segments.size() != 4 || (!memorial && c.segments[2] != QLatin1String("events")))
            return NotFound();
        const qint64 id = XmlId(c.segments[3]);
        if (!id)
            return NotFound();
        const auto item = OwnItem(id, memorial ? Item::Kind::Memorial : Item::Kind::Event);
        if (!item)
            return c.Error(kErrorNotFound);
        if (c.verb == "GET")
            return c.Xml(memorial ? MemorialXml(*item) : EventXml(*item));
        if (c.verb != "PUT" && c.verb != "DELETE")
            return MethodNotAllowed();
        return memorial ? MemorialChange(*item) : EventChange(*item);
    }

    void Alarms()
    {
        // PUT /alarms/<alarm id>?alarmable_type=event&alarmable_id=<id>&alarm[...]: the alarm keys ride in
        // the query. POST /alarms?alarmable_type=event&alarmable_id=<id> with the keys in the body.
        if (!RequireSession())
            return;
        const qint64 itemId = Number(c.query.Value(QStringLiteral("alarmable_id")));
        auto item = store().GetItem(c.Account(), itemId);
        if (!item || item->kind == Item::Kind::Todo)
            return c.Error(kErrorNotFound);
        FormData keys = c.query;
        keys.Merge(c.form);
        if (c.segments.size() == 2) {
            if (c.verb != "PUT")
                return MethodNotAllowed();
            if (Number(c.segments[1]) != item->AlarmId() || !item->hasAlarm)
                return c.Error(kErrorNotFound);
        } else if (c.verb != "POST") {
            return MethodNotAllowed();
        }
        const int delta = keys.Int(QStringLiteral("alarm[delta_sec]"), -1);
        if (delta < 0 || delta > 366 * 86400)
            return BadInput();
        const int kept = c.verb == "POST" ? 0 : item->alarmType & (1 | 4 | 8);
        item->alarmType = AlarmBitsFrom(keys) |
                          (c.verb == "POST" ? 0 : (keys.Has(QStringLiteral("alarm[quillo]")) ? 0 : kept));
        item->deltaSec = delta;
        item->hasAlarm = item->alarmType != 0;
        store().UpdateItem(c.Account(), *item);
        XmlWriter xml("alarm");
        WriteAlarmFields(xml, *item);
        c.Xml(xml.Finish());
    }

    // --- memorials ---

    bool ReadMemorialForm(Item &it, bool creating)
    {
        const FormData &f = c.form;
        if (!ReadTitleAndCalendar(it, creating))
            return false;
        const QString format = f.Value(QStringLiteral("meta[date_format]"));
        if (format == QLatin1String("lunar")) {
            // "yyyy-MM-ddL1" or "...L9" for a leap month
            const QString lunar = f.Value(QStringLiteral("meta[lunar_str]"));
            const int year = lunar.left(4).toInt(), month = lunar.mid(5, 2).toInt(),
                      day = lunar.mid(8, 2).toInt();
            if (lunar.size() != 12 || lunar[4] != QLatin1Char('-') || lunar[7] != QLatin1Char('-') ||
                lunar[10] != QLatin1Char('L') ||
                (lunar[11] != QLatin1Char('1') && lunar[11] != QLatin1Char('9')) || year < 1841 ||
                year > 2043 || month < 1 || month > 12 || day < 1 || day > 30)
                return false;
            it.lunarOn = lunar;
            const auto solar =
                NextSolarForLunar(QDate(year, 1, 1), month, day, lunar.endsWith(QLatin1String("L9")));
            const QDate first = solar ? *solar : QDate(year, month, qMin(day, 28));
            it.startAt = it.endAt = Stamp(QDateTime(first, QTime(0, 0)));
        } else if (format == QLatin1String("solar") || creating) {
            const QDate day = ParseWireDate(f.Value(QStringLiteral("event[start_at]")));
            if (!day.isValid())
                return false;
            it.lunarOn.clear();
            it.startAt = it.endAt = Stamp(QDateTime(day, QTime(0, 0)));
        }
        it.allday = true;
        if (f.Has(QStringLiteral("event[class_type]"))) {
            const int kind = f.Int(QStringLiteral("event[class_type]"), -1);
            if (kind < 0 || kind > 6)
                return false;
            it.classType = kind;
        }
        if (f.Has(QStringLiteral("event[description]")))
            it.description = f.Value(QStringLiteral("event[description]"));
        if (f.Has(QStringLiteral("event[url]"))) {
            const QString url = f.Value(QStringLiteral("event[url]"));
            it.url = url == QLatin1String("http://") ? QString() : url;
        }
        if (f.Has(QStringLiteral("event[completed_at]")))
            it.completedAt = f.Value(QStringLiteral("event[completed_at]"));
        if (f.Has(QStringLiteral("repeat[setting]"))) {
            // "meta[set_repeat]" comes as "true" or, from the program's update of a single memorial, as
            // "tue"; repeat[setting] alone says what is meant.
            if (f.Flag(QStringLiteral("repeat[setting]"))) {
                if (!ReadRule(it))
                    return false;
            } else {
                it.rrule.clear();
            }
        }
        const Preferences prefs = store().Prefs(c.Account());
        return ApplyAlarm(f, it, &prefs);
    }

    void MemorialCreate() { CreateDated(Item::Kind::Memorial, &Routes::ReadMemorialForm, MemorialXml); }

    void MemorialChange(Item it)
    {
        if (!Writable(it.calendarId))
            return c.Error(kErrorReadOnly);
        const QString scope = c.form.Value(QStringLiteral("meta_event[modify_type]"));
        if (c.verb == "DELETE")
            return DeleteScoped(it, scope);
        const Item before = it;
        if (!ReadMemorialForm(it, false))
            return BadInput();
        if (!before.IsRepeating() || scope.isEmpty() || scope == QLatin1String("all")) {
            store().UpdateItem(c.Account(), it);
            return c.Xml(MemorialXml(it));
        }
        ApplyScoped(before, it, scope);
    }

    void SolarToLunar()
    {
        if (!RequireSession())
            return;
        if (c.verb != "POST")
            return MethodNotAllowed();
        const QDate solar =
            QDate::fromString(c.form.Value(QStringLiteral("solar")), QStringLiteral("yyyy-MM-dd"));
        if (!solar.isValid())
            return BadInput();
        const auto lunar = SolarToLunarDay(solar);
        if (!lunar)
            return c.Error(kErrorBadInput);
        XmlWriter xml("lunar");
        xml.Element("year", lunar->year).Element("month", lunar->month).Element("day", lunar->day);
        xml.Element("leap", lunar->leap ? QStringLiteral("true") : QStringLiteral("false"));
        c.Xml(xml.Finish());
    }

    // --- to-dos ---

    bool ReadTodoForm(Item &it, bool creating)
    {
        const FormData &f = c.form;
        if (creating || f.Has(QStringLiteral("todo[title]")))
            it.title = f.Value(QStringLiteral("todo[title]"));
        if (f.Has(QStringLiteral("todo[priority]"))) {
            const int p = f.Int(QStringLiteral("todo[priority]"), -1);
            if (p < 0 || p > 5)
                return false;
            it.priority = p;
        }
        if (f.Has(QStringLiteral("todo[duedate_on]"))) {
            const QString due = f.Value(QStringLiteral("todo[duedate_on]"));
            const QDate day = QDate::fromString(due, QStringLiteral("yyyy-MM-dd"));
            if (!due.isEmpty() && !day.isValid())
                return false;
            it.dueOn = due.isEmpty() ? QString() : day.toString(Qt::ISODate);
        }
        if (f.Has(QStringLiteral("todo[parent_id]"))) {
            // "0" or nothing: a top-level to-do. One level only: a sub to-do's parent is a top-level to-do.
            const QString text = f.Value(QStringLiteral("todo[parent_id]")).trimmed();
            const qint64 parent = Number(text);
            if (text.isEmpty() || text == QLatin1String("0")) {
                it.parentId = 0;
            } else {
                const auto p = OwnItem(parent, Item::Kind::Todo);
                if (!p || p->parentId != 0 || p->id == it.id ||
                    (it.id != 0 && !store().SubTodos(c.Account(), it.id).isEmpty()))
                    return false;
                it.parentId = parent;
            }
        }
        if (!ReadCompletedAt(QStringLiteral("todo[completed_at]"), it))
            return false;
        return ApplyAlarm(f, it);
    }

    void Todos()
    {
        if (!RequireSession())
            return;
        if (c.segments.size() == 1) { // /todos.xml
            if (c.verb != "POST")
                return MethodNotAllowed();
            Item it;
            it.kind = Item::Kind::Todo;
            it.startAt = it.endAt = Stamp(c.now);
            if (!ReadTodoForm(it, true))
                return BadInput();
            it.id = store().InsertItem(c.Account(), it);
            return c.Xml(TodoXml(it));
        }
        if (c.segments.size() != 2)
            return NotFound();
        const QString last = c.segments[1];
        if (c.verb == "GET") {
            if (!last.endsWith(QLatin1String(".xml")))
                return NotFound();
            const bool check =
                c.query.Has(QStringLiteral("sub_duedate")) || c.query.Has(QStringLiteral("sub_priority"));
            // A new to-do asks with an empty id ("/todos/.xml?..."): it has no sub to-dos yet.
            if (check && last == QLatin1String(".xml"))
                return c.Text("0");
            const auto it = OwnItem(XmlId(last), Item::Kind::Todo);
            if (!it)
                return c.Error(kErrorNotFound);
            return check ? SubTodoCheck(*it) : c.Xml(TodoXml(*it));
        }
        if (c.verb != "PUT" && c.verb != "DELETE")
            return MethodNotAllowed();
        // The program posts changes to "/todos/<id>", without ".xml"; both are taken.
        const qint64 id = last.endsWith(QLatin1String(".xml")) ? XmlId(last) : Number(last);
        auto it = OwnItem(id, Item::Kind::Todo);
        if (!it)
            return c.Error(kErrorNotFound);
        if (c.verb == "DELETE") {
            store().DeleteItem(c.Account(), it->id);
            return c.Xml(OkXml());
        }
        if (!ReadTodoForm(*it, false))
            return BadInput();
        store().UpdateItem(c.Account(), *it);
        c.Xml(TodoXml(*it));
    }

    void SubTodoCheck(const Item &todo)
    {
        // 0: the change fits its sub to-dos; 1: a sub to-do is due later than the new due date; 2: a sub
        // to-do is more important than the new importance.
        const QString dueText = c.query.Value(QStringLiteral("sub_duedate"));
        const QDate due = QDate::fromString(dueText, QStringLiteral("yyyy-MM-dd"));
        const int priority = c.query.Int(QStringLiteral("sub_priority"), -1);
        if ((!dueText.isEmpty() && !due.isValid()) || priority < 0 || priority > 5)
            return BadInput();
        const QList<Item> subs = store().SubTodos(c.Account(), todo.id);
        for (const Item &sub : subs) {
            const QDate subDue = QDate::fromString(sub.dueOn, Qt::ISODate);
            if (due.isValid() && subDue.isValid() && subDue > due)
                return c.Text("1");
        }
        for (const Item &sub : subs) {
            if (sub.priority > priority)
                return c.Text("2");
        }
        c.Text("0");
    }

    // --- alarms, counters, mail, directory ---

    void AlarmList()
    {
        if (!RequireSession())
            return;
        const qint64 minute = c.now.toSecsSinceEpoch() / 60;
        const quint64 revision = store().Revision();
        {
            std::lock_guard<std::mutex> lock(s.m_cacheMutex);
            const auto hit = s.m_alarmCache.constFind(c.Account());
            if (hit != s.m_alarmCache.cend() && hit->revision == revision && hit->minute == minute)
                return c.Xml(hit->xml);
        }
        struct Due
        {
            QDateTime alarmAt;
            QDateTime startAt;
            Item item;
        };
        QList<Due> due;
        const QDateTime windowStart = c.now.addSecs(-5 * 60);
        const QDateTime windowEnd = c.now.addSecs(24 * 3600);
        QList<Item> items = store().Items(c.Account());
        QList<Item> withAlarms;
        for (const Item &it : items) {
            // Only alarms for this program (channel 2) are listed.
            if (it.hasAlarm && (it.alarmType & 2) != 0)
                withAlarms.append(it);
        }
        for (const Item &it : std::as_const(withAlarms)) {
            if (it.kind == Item::Kind::Todo) {
                const QDate day = QDate::fromString(it.dueOn, Qt::ISODate);
                if (!day.isValid() || !it.completedAt.isEmpty())
                    continue;
                // A to-do is reminded in the morning, the chosen number of days before it is due.
                const QDateTime at = QDateTime(day, QTime(9, 0)).addSecs(-it.deltaSec);
                if (at >= windowStart && at <= windowEnd)
                    due.append({at, QDateTime(day, QTime(0, 0)), it});
                continue;
            }
            const qint64 leadDays = it.deltaSec / 86400 + 1;
            const QList<Occurrence> occ =
                OccurrencesBetween({it}, windowStart.date(), windowEnd.date().addDays(leadDays));
            for (const Occurrence &o : occ) {
                const QDateTime start = (o.item.allday || o.item.kind == Item::Kind::Memorial)
                                            ? QDateTime(o.start.date(), QTime(0, 0))
                                            : o.start;
                const QDateTime at = start.addSecs(-it.deltaSec);
                if (at >= windowStart && at <= windowEnd) {
                    // One record per item: the program keeps alarms by item id.
                    due.append({at, start, it});
                    break;
                }
            }
        }
        std::stable_sort(due.begin(), due.end(),
                         [](const Due &a, const Due &b) { return a.alarmAt < b.alarmAt; });
        XmlWriter xml("alarms");
        for (const Due &d : std::as_const(due)) {
            xml.Open("record");
            xml.Element("alarmable-id", d.item.id);
            xml.Element("alarmable-type",
                        d.item.kind == Item::Kind::Todo ? QStringLiteral("Todo") : QStringLiteral("Event"));
            xml.Element("alarmable-title",
                        d.item.title.isEmpty() ? QStringLiteral("(제목 없음)") : d.item.title);
            xml.Element("alarmable-start-at", WireDateTime(d.startAt) + OffsetText(d.startAt));
            xml.Element("alarm-at", WireDateTime(d.alarmAt) + OffsetText(d.alarmAt));
            xml.Close();
        }
        const QByteArray body = xml.Finish();
        {
            std::lock_guard<std::mutex> lock(s.m_cacheMutex);
            s.m_alarmCache.insert(c.Account(), {revision, minute, body});
        }
        c.Xml(body);
    }

    void ItemCheck()
    {
        // "/events/<id>.xml": the alarm's item still exists (events, memorials and to-dos alike).
        if (!RequireSession())
            return;
        if (c.segments.size() != 2)
            return NotFound();
        const auto it = store().GetItem(c.Account(), XmlId(c.segments[1]));
        if (!it)
            return c.Error(kErrorNotFound);
        c.Xml(it->kind == Item::Kind::Todo       ? TodoXml(*it)
              : it->kind == Item::Kind::Memorial ? MemorialXml(*it)
                                                 : EventXml(*it));
    }

    void NavigationCount()
    {
        if (!RequireSession())
            return;
        const QDate today = c.now.date();
        const QList<Occurrence> occ = OccurrencesBetween(store().Items(c.Account()), today, today);
        int schedule = 0;
        for (const Occurrence &o : occ)
            schedule += o.start.date() == today ? 1 : 0;
        const Preferences p = store().Prefs(c.Account());
        XmlWriter xml("navigation-count");
        xml.Element("schedule", schedule)
            .Element("share", p.shareCount)
            .Element("invitation", p.invitationCount);
        c.Xml(xml.Finish());
    }

    void MailList()
    {
        if (!RequireSession())
            return;
        XmlWriter xml("maillist");
        const QList<MailRow> mails = store().Mails(c.Account(), 20);
        xml.Empty("head", {{"newmailcnt", QString::number(store().UnreadMailCount(c.Account()))},
                           {"listcnt", QString::number(mails.size())}});
        for (const MailRow &m : mails) {
            xml.Empty("mail", {{"id", QString::number(m.id)},
                               {"subject", m.subject},
                               {"from", m.sender},
                               {"unread", m.unread ? QStringLiteral("Y") : QStringLiteral("N")},
                               {"date", WireDateTime(m.received)}});
        }
        c.Xml(xml.Finish());
    }

    void MessengerUse()
    {
        if (!RequireSession())
            return;
        const QString flag = c.query.Value(QStringLiteral("flag"));
        if (flag != QLatin1String("Y") && flag != QLatin1String("N"))
            return BadInput();
        c.Xml(OkXml());
    }

    void Directory()
    {
        if (!RequireSession())
            return;
        const QString id = c.query.Value(QStringLiteral("id")).toLower();
        if (id != c.Account())
            return c.Error(kErrorSignIn);
        XmlWriter xml("dxm");
        xml.Open("LOGIN");
        xml.Empty("SNS",
                  {{"IP", QStringLiteral("127.0.0.1")}, {"PORT", QString::number(s.m_notifyPort.load())}});
        c.Xml(xml.Finish());
    }

    void KeepAlive()
    {
        // The pixel answers whether or not the session is still known; a known one is kept alive by the
        // lookup itself.
        c.res.set_header("Cache-Control", "no-store");
        c.Send(200, QByteArray(reinterpret_cast<const char *>(kPixel), sizeof kPixel), "image/gif");
    }

    void Statistics()
    {
        store().RecordStatistic(c.path,
                                QByteArray(c.req.body.data(), int(c.req.body.size())) +
                                    (c.rawQuery.isEmpty() ? QByteArray() : "?" + c.rawQuery),
                                c.now);
        c.Text("OK");
    }

    void PageVersion()
    {
        std::lock_guard<std::mutex> lock(s.m_versionMutex);
        XmlWriter xml("calmini");
        xml.Element("version", s.m_pageVersion);
        c.Xml(xml.Finish());
    }

    void ProgramVersion()
    {
        std::lock_guard<std::mutex> lock(s.m_versionMutex);
        XmlWriter xml("version");
        c.Xml(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<version current=\"") +
              XmlWriter::Escape(s.m_programVersion) + "\">\n  <update minVersion=\"1.0.0\" maxVersion=\"" +
              XmlWriter::Escape(s.m_programVersion) + "\" url=\"" + XmlWriter::Escape(c.Origin()) +
              "/update/Orvoplan-setup.exe\"/>\n</version>\n");
    }

    // --- pages ---

    PageData Data(const QDate &day)
    {
        PageData d;
        d.today = c.now.date();
        d.day = day.isValid() ? day : d.today;
        const QDate first(d.day.year(), d.day.month(), 1);
        const QDate gridStart = first.addDays(-(first.dayOfWeek() % 7));
        d.calendars = store().Calendars(c.Account());
        const QList<Item> all = store().Items(c.Account());
        d.month = OccurrencesBetween(all, gridStart, gridStart.addDays(41));
        for (const Item &it : all) {
            if (it.kind == Item::Kind::Todo)
                d.todos.append(it);
        }
        std::stable_sort(d.todos.begin(), d.todos.end(),
                         [](const Item &a, const Item &b) { return a.id < b.id; });
        return d;
    }

    QDate RequestedDay() const
    {
        QDate day = QDate::fromString(c.query.Value(QStringLiteral("day")), Qt::ISODate);
        const QDate month =
            QDate::fromString(c.query.Value(QStringLiteral("month")) + QStringLiteral("-01"), Qt::ISODate);
        if (month.isValid() && (!day.isValid() || day.year() != month.year() || day.month() != month.month()))
            day = (month.year() == c.now.date().year() && month.month() == c.now.date().month())
                      ? c.now.date()
                      : month;
        return day;
    }

    bool RequirePageSession()
    {
        if (c.session)
            return true;
        const QString self = c.Origin() + Utf8(c.req.target);
        c.Html(SignInPage(self, QStringLiteral("로그인이 필요합니다.")));
        return false;
    }

    void Messenger()
    {
        if (!RequirePageSession())
            return;
        PageLayout layout;
        layout.small = c.query.Value(QStringLiteral("size")) == QLatin1String("small");
        layout.todoVisible = c.query.Value(QStringLiteral("todo_visible")) == QLatin1String("1");
        const QString mode = c.query.Value(QStringLiteral("mode"));
        if (mode == QLatin1String("EventView") || mode == QLatin1String("TodoView") ||
            mode == QLatin1String("AllView"))
            layout.view = mode;
        c.Html(MessengerPage(layout, Data(RequestedDay())));
    }

    void Home()
    {
        if (!RequirePageSession())
            return;
        PageLayout layout;
        layout.home = true;
        c.Html(MessengerPage(layout, Data(c.now.date())));
    }

    void PageJson()
    {
        if (!c.session)
            return c.Send(401, "{\"error\":\"sign-in required\"}", kJson);
        c.res.set_header("Cache-Control", "no-store");
        c.Send(200, PageDataJson(Data(RequestedDay())), kJson);
    }

    void DayTip()
    {
        if (!RequirePageSession())
            return;
        QDate day = QDate::fromString(c.query.Value(QStringLiteral("cursor")).left(10), Qt::ISODate);
        if (!day.isValid())
            day = c.now.date();
        c.Html(DayTipPage(day, OccurrencesBetween(store().Items(c.Account()), day, day),
                          store().Calendars(c.Account())));
    }

    void Sharp()
    {
        if (!RequirePageSession())
            return;
        const QString which = c.segments.value(1);
        const QDate today = c.now.date();
        QStringList rows;
        if (which == QLatin1String("today_schedule")) {
            for (const Occurrence &o : OccurrencesBetween(store().Items(c.Account()), today, today)) {
                rows.append((o.item.allday || o.item.kind == Item::Kind::Memorial
                                 ? QStringLiteral("종일")
                                 : o.start.toString(QStringLiteral("HH:mm"))) +
                            QStringLiteral("  ") + o.item.title);
            }
            return c.Html(ListPage(QStringLiteral("오늘 일정"), rows));
        }
        if (which == QLatin1String("todo_view")) {
            for (const Item &t : store().Items(c.Account(), Item::Kind::Todo))
                rows.append((t.parentId ? QStringLiteral("  └ ") : QString()) + t.title +
                            (t.completedAt.isEmpty() ? QString() : QStringLiteral(" (완료)")));
            return c.Html(ListPage(QStringLiteral("할일 보기"), rows));
        }
        if (which == QLatin1String("receive_invitation"))
            return c.Html(
                ListPage(QStringLiteral("받은 초대"), {QStringLiteral("송년회 초대 - 김민수"),
                                                       QStringLiteral("프로젝트 킥오프 - 이영희")}));
        if (which == QLatin1String("share_receive_invitation"))
            return c.Html(ListPage(QStringLiteral("공유 초대"), {QStringLiteral("팀 공유 캘린더 - 박지훈")}));
        NotFound();
    }

    // The synchronisation run's listing (syncroutes.cpp).
    void SyncChanges()
    {
        SyncListingQuery query;
        if (!RequireSession())
            return;
        if (!SyncListingQuery::Parse(c.query, query))
            return BadInput();
        c.Xml(SyncListingXml(store(), c.Account(), query, QDateTime::currentMSecsSinceEpoch()));
    }

    void Dispatch()
    {
        const QString first = c.segments.value(0);
        const QString p = c.path;
        if (p == QLatin1String("/"))
            return c.verb == "GET" ? Home() : MethodNotAllowed();
        if (p == QLatin1String("/login"))
            return SignInForm();
        if (p == QLatin1String("/Mail-bin/login.cgi"))
            return Login();
        if (p == QLatin1String("/Mail-bin/uin_open2.cgi"))
            return HandOver();
        if (p == QLatin1String("/cal/statistics/insertstat.jsp") ||
            p == QLatin1String("/cal/statistics/insertconfig.jsp"))
            return Statistics();
        if (p == QLatin1String("/bin/orvotrans.gif"))
            return c.verb == "GET" ? KeepAlive() : MethodNotAllowed();
        if (p == QLatin1String("/calmini_version.xml"))
            return c.verb == "GET" ? PageVersion() : MethodNotAllowed();
        if (p == QLatin1String("/update/version.xml"))
            return c.verb == "GET" ? ProgramVersion() : MethodNotAllowed();
        // The page's links that the program takes over; a browser that follows one stays where it is.
        if (first == QLatin1String("event") || first == QLatin1String("memorial") ||
            first == QLatin1String("todo")) {
            c.res.status = 204;
            return;
        }
        if (first == QLatin1String("alarms"))
            return Alarms();
        if (c.verb == "POST" && p == QLatin1String("/miscellany/solar_to_lunar.xml"))
            return SolarToLunar();
        if (p == QLatin1String("/todos.xml") || first == QLatin1String("todos"))
            return Todos();
        if (first == QLatin1String("calendars") && c.segments.size() >= 3)
            return Events();
        if (c.verb != "GET")
            return p == QLatin1String("/miscellany/solar_to_lunar.xml") ? MethodNotAllowed() : NotFound();
        if (p == QLatin1String("/sync/changes.xml"))
            return SyncChanges();
        if (p == QLatin1String("/calendars") || p == QLatin1String("/calendars/"))
            return CalendarsList();
        if (p == QLatin1String("/preference"))
            return Preference();
        if (p == QLatin1String("/preference/sms_authorize"))
            return SmsAuthorize();
        if (p == QLatin1String("/alarm/simple_list.xml"))
            return AlarmList();
        if (first == QLatin1String("events"))
            return ItemCheck();
        if (p == QLatin1String("/render/navigation_count.xml"))
            return NavigationCount();
        if (p == QLatin1String("/Mail-bin/api/maillist.cgi"))
            return MailList();
        if (p == QLatin1String("/Mail-bin/messenger_use.cgi"))
            return MessengerUse();
        if (p == QLatin1String("/dxm/sb_updatev2.xml"))
            return Directory();
        if (p == QLatin1String("/messenger") || p == QLatin1String("/messenger/"))
            return Messenger();
        if (p == QLatin1String("/messenger/data.json"))
            return PageJson();
        if (p == QLatin1String("/messenger/daytip"))
            return DayTip();
        if (first == QLatin1String("sharp") && c.segments.size() == 2)
            return Sharp();
        NotFound();
    }
};

HttpService::HttpService(ServiceStore &store, AdminState &admin, AdjustableClock &clock, NotifyServer &notify)
    : m_store(store)
    , m_admin(admin)
    , m_clock(clock)
    , m_notify(notify)
{
}

HttpService::~HttpService()
{
    Stop();
}

QString HttpService::MailHost() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_httpPort);
}

bool HttpService::Start(const ServiceConfig &config, QString *error)
{
    m_config = config;
    m_pageVersion = config.pageVersion;
    m_programVersion = config.programVersion;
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
        server->Post(".*", handler);
        server->Put(".*", handler);
        server->Delete(".*", handler);
        server->Patch(".*", handler);
        server->Options(".*", handler);
        server->set_payload_max_length(kMaxBody);
        // Each open keep-alive connection holds a worker: enough of them for the program, its web page and
        // a browser at once, and idle connections let go soon.
        server->new_task_queue = [] { return new httplib::ThreadPool(32); };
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
    m_httpPort = quint16(http);
    m_httpsPort = quint16(https);
    m_httpThread = std::thread([this] { m_http->listen_after_bind(); });
    m_httpsThread = std::thread([this] { m_https->listen_after_bind(); });
    return true;
}

void HttpService::Stop()
{
    m_stopping = true;
    if (m_http)
        m_http->stop();
    if (m_https)
        m_https->stop();
    if (m_httpThread.joinable())
        m_httpThread.join();
    if (m_httpsThread.joinable())
        m_httpsThread.join();
}

void HttpService::Handle(const httplib::Request &req, httplib::Response &res, bool secure)
{
    Context c(req, res, secure, secure ? m_httpsPort : m_httpPort, m_clock.Now());
    c.path = Utf8(req.path);
    c.segments = c.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const size_t q = req.target.find('?');
    c.rawQuery = q == std::string::npos ? QByteArray() : QByteArray(req.target.c_str() + q + 1);
    c.query = FormData(c.rawQuery);
    c.verb = QByteArray(req.method.c_str());
    const QByteArray body(req.body.data(), qsizetype(req.body.size()));
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        c.form = FormData(body);

    if (c.segments.value(0) == QLatin1String("admin")) {
        HandleAdmin(c);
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
        record.body = body;
        m_admin.Record(std::move(record));
    }

    if (const auto fault = m_admin.TakeFault(c.path)) {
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
        case Fault::Kind::Delay:
            // In slices, so a stop does not wait for a long delay to run out.
            for (int left = qBound(0, fault->value, 120000); left > 0 && !m_stopping; left -= 10)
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
        auto session = m_store.FindSession(token, c.now);
        if (session && session->stamp == stamp)
            c.session = session;
    }
    res.set_header("Cache-Control", "no-cache");
    Routes{*this, c}.Dispatch();
}

bool HttpService::HandleAdmin(Context &c)
{
    // Off unless started with a token; then every call carries it.
    QByteArray given(c.req.get_header_value("X-Orvo-Admin-Token").c_str());
    if (given.isEmpty())
        given = c.query.Value(QStringLiteral("token")).toUtf8();
    if (m_config.adminToken.isEmpty() || c.req.remote_addr != "127.0.0.1") {
        c.Send(404, "not found", kText);
        return false;
    }
    if (!SameSecret(given, m_config.adminToken)) {
        c.Send(403, "admin token required", kText);
        return false;
    }
    const QString what = c.segments.mid(1).join(QLatin1Char('/'));
    const FormData &f = c.form;
    const auto json = [&](const QJsonDocument &document) {
        c.Send(200, document.toJson(QJsonDocument::Compact), kJson);
        return true;
    };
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
        for (const ReceivedRequest &r : m_admin.Requests()) {
            QJsonArray headers;
            for (const auto &h : r.headers)
                headers.append(QJsonArray{QString::fromLatin1(h.first), QString::fromLatin1(h.second)});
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
        for (const QByteArray &line : m_admin.NotifyLines())
            list.append(QString::fromLatin1(line));
        return json(QJsonDocument(list));
    }
    if (what == QLatin1String("statistics") && get)
        return ok({{QStringLiteral("count"), m_store.StatisticCount(c.query.Value(QStringLiteral("path")))}});
    if (get)
        return bad("unknown admin call");

    if (what == QLatin1String("fault")) {
        const auto kind = Fault::KindFromName(f.Value(QStringLiteral("fault")));
        const QString path = f.Value(QStringLiteral("path"));
        if (!kind || !path.startsWith(QLatin1Char('/')))
            return bad("path and fault (close, empty, malformed, error, error-notype, delay) required");
        m_admin.AddFault(path, Fault{*kind, f.Int(QStringLiteral("value"))},
                         qBound(1, f.Int(QStringLiteral("count"), 1), 100000));
        return ok();
    }
    if (what == QLatin1String("fault/clear")) {
        m_admin.ClearFaults();
        return ok();
    }
    if (what == QLatin1String("requests/clear")) {
        m_admin.ClearRequests();
        return ok();
    }
    if (what == QLatin1String("mail")) {
        const QString subject = f.Value(QStringLiteral("subject"), QStringLiteral("새 메일"));
        const QString sender = f.Value(QStringLiteral("sender"), QStringLiteral("알림"));
        const qint64 id = m_store.AddMail(account, subject, sender, c.now);
        if (!id)
            return bad("unknown account");
        const int reached = m_notify.PostMail(account, id, subject, sender);
        return ok({{QStringLiteral("id"), id}, {QStringLiteral("delivered"), reached}});
    }
    if (what == QLatin1String("notify/drop"))
        return ok({{QStringLiteral("dropped"), m_notify.PostDrop(f.Flag(QStringLiteral("garble")))}});
    if (what == QLatin1String("sessions/expire")) {
        m_store.ExpireSessions();
        return ok();
    }
    if (what == QLatin1String("seed")) {
        const int count = f.Int(QStringLiteral("alarms"));
        if (count < 1 || count > 10000)
            return bad("alarms must be 1 to 10000");
        m_store.SeedAlarmEvents(account, count, c.now);
        return ok();
    }
    if (what == QLatin1String("clock")) {
        const QString now = f.Value(QStringLiteral("now"));
        const QDateTime when = QDateTime::fromString(now, Qt::ISODate);
        if (!now.isEmpty() && !when.isValid())
            return bad("now must be yyyy-MM-ddTHH:mm:ss or empty");
        m_clock.Pin(now.isEmpty() ? QDateTime() : when);
        return ok();
    }
    if (what == QLatin1String("version")) {
        std::lock_guard<std::mutex> lock(m_versionMutex);
        if (f.Has(QStringLiteral("page")))
            m_pageVersion = f.Value(QStringLiteral("page"));
        if (f.Has(QStringLiteral("program")))
            m_programVersion = f.Value(QStringLiteral("program"));
        return ok();
    }
    if (what == QLatin1String("prefs")) {
        Preferences p = m_store.Prefs(account);
        if (f.Has(QStringLiteral("sms")))
            p.smsAuthorized = f.Flag(QStringLiteral("sms"));
        if (f.Has(QStringLiteral("use_event_url")))
            p.useEventUrl = f.Flag(QStringLiteral("use_event_url"));
        if (f.Has(QStringLiteral("share")))
            p.shareCount = f.Int(QStringLiteral("share"));
        if (f.Has(QStringLiteral("invitation")))
            p.invitationCount = f.Int(QStringLiteral("invitation"));
        m_store.SetPrefs(account, p);
        return ok();
    }
    return bad("unknown admin call");
}

} // namespace orvosvc
