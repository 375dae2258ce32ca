/*
 * Holds what the service's request handlers share: sending replies, reading form keys into items,
 * writing items as XML, and creating, changing and deleting dated items. A handler passes its
 * checks in order (session, path, form, writable calendar) before it touches the store. A check
 * that fails has in most cases already sent its reply, so the caller just returns. Store calls
 * take the account of the request, which keeps one account's ids from reaching another's data.
 * Changes to a series go through ApplyScoped and DeleteScoped, which rewrite rule texts and
 * excluded days.
 */
#include "routebase.h"

#include "agenda.h"
#include "pages.h"
#include "recurrence.h"
#include "xmlwriter.h"

#include <httplib.h>

namespace orvosvc {

// The bodies are built as UTF-8 bytes, so each type names that charset; a client left to guess
// could garble the Korean text.
const char *const kXml = "application/xml; charset=UTF-8";
const char *const kHtml = "text/html; charset=UTF-8";
const char *const kText = "text/plain; charset=UTF-8";
const char *const kJson = "application/json; charset=UTF-8";

// The length is passed explicitly, so a zero byte does not cut the body short. The library copies
// the bytes into the response, which lets callers pass a temporary.
void RouteContext::Send(int status, const QByteArray &body, const char *type)
{
    res.status = status;
    res.set_content(body.constData(), size_t(body.size()), type);
}

// Two separate codes: type goes into the XML document for the program, status is the HTTP status.
// The document also carries the sign-in address.
void RouteContext::Error(int type, int status)
{
    Send(status, ErrorDocument(type, LoginUrl()), kXml);
}

// Has no slash at the end, because request targets, which begin with one, are appended to it
// directly.
QString RouteContext::Origin() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(secure ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(localPort);
}

QString Utf8(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The sign is taken from the seconds and the digits from the absolute value, so an offset of
// -19800 gives 330 minutes and "-05:30", while 32400 gives "+09:00".
QString OffsetText(const QDateTime &t)
{
    const int secs = t.offsetFromUtc();
    const int a = qAbs(secs) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(secs < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(a / 60, 2, 10, QLatin1Char('0'))
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

// One bit per alarm channel, so several can be set together: program and sms give 2 + 16 = 18.
// ApplyAlarm relies on these same values in its mask.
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
bool ApplyAlarm(const FormData &f, Item &item, const Preferences *defaults)
{
    // An absent key leaves the item's alarm as it is, which is what a partial change needs; a key
    // that is present but off clears it.
    if (!f.Has(QStringLiteral("meta[set_alarm]")))
        return true;
    if (!f.Flag(QStringLiteral("meta[set_alarm]"))) {
        item.hasAlarm = false;
        item.alarmType = 0;
        return true;
    }
    // The fallback of -1 fails the range check, so a missing lead time is refused like a negative
    // one. The upper limit is 366 days in seconds.
    const int delta = f.Int(QStringLiteral("alarm[delta_sec]"), -1);
    if (delta < 0 || delta > 366 * 86400)
        return false;
    item.alarmType = AlarmBitsFrom(f);
    item.deltaSec = delta;
    // For bits 2 and 16 the form's choice is dropped, and the user's default bits are added. With
    // form bits 3 and a default of 16 the result is 16 | 1 = 17.
    if (defaults && f.Flag(QStringLiteral("meta[default_alarm]")))
        item.alarmType = defaults->defaultAlarmType | (item.alarmType & ~(2 | 16));
    // An alarm switched on without any channel counts as no alarm.
    item.hasAlarm = item.alarmType != 0;
    return true;
}

// Takes one occurrence out of a series: its day joins the comma-separated excluded days.
static void AddExcludedDay(Item &series, const QDate &day)
{
    QStringList ex = series.exdates.split(QLatin1Char(','), Qt::SkipEmptyParts);
    ex.append(day.toString(Qt::ISODate));
    series.exdates = ex.join(QLatin1Char(','));
}

// Trims the text and removes all semicolons at its end, so the stored rule has one form however
// the client closed it.
static QString CleanRule(QString rule)
{
    rule = rule.trimmed();
    while (rule.endsWith(QLatin1Char(';')))
        rule.chop(1);
    return rule;
}

// Writes the fields only; the caller must have opened the element they belong in.
void WriteAlarmFields(XmlWriter &xml, const Item &it)
{
    xml.Element("id", it.AlarmId()).Element("alarm-type", it.alarmType).Element("delta-sec", it.deltaSec);
}

static void WriteAlarm(XmlWriter &xml, const Item &it)
{
    if (!it.hasAlarm)
        return;
    xml.Open("alarm");
    WriteAlarmFields(xml, it);
    xml.Close();
}

// The elements that close an event's or a memorial's document: links, state, series and alarm.
static QByteArray FinishDatedItemXml(XmlWriter &xml, const Item &it)
{
    xml.Element("url", it.url).Element("description", it.description).Element("completed-at", it.completedAt);
    // repeat-id is always written and stays empty for a single item, whereas the repeat element
    // appears only for a series. The id of the series is the item's own id.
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
    // A parent id of 0 means a top-level to-do, and the element is then left out rather than
    // written as 0.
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

// HTTP requires a 405 reply to name the permitted methods in Allow, so callers pass that list.
void RouteBase::MethodNotAllowed(const QString &allow)
{
    c.res.set_header("Allow", allow.toStdString());
    c.Error(kErrorBadInput, 405);
}

void RouteBase::NotFound()
{
    // A person following a link host's address in a browser gets a page, the program an ERROR.
    if (c.verb == "GET" && c.req.get_header_value("Accept").find("text/html") != std::string::npos)
        return c.Html(ListPage(QStringLiteral("페이지를 찾을 수 없습니다"),
                               {QStringLiteral("이 주소는 로컬 캘린더 서비스에 없습니다.")}),
                      404);
    c.Error(kErrorNotFound, 404);
}

// On false the error has already been sent, so the caller must return without writing anything
// more.
bool RouteBase::RequireSession()
{
    if (c.session)
        return true;
    c.Error(kErrorSignIn);
    return false;
}

// Ids are positive, so 0 can stand for "not an id": "abc", "-3", "0" and a number too big for 64
// bits all give 0.
qint64 RouteBase::Number(const QString &text) const
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok && v > 0 ? v : 0;
}

// "<digits>.xml" -> digits
qint64 RouteBase::XmlId(const QString &segment) const
{
    if (!segment.endsWith(QLatin1String(".xml")))
        return 0;
    return Number(segment.left(segment.size() - 4));
}

// An item of another kind counts as not found, so the address of an event cannot be used to reach
// a to-do with the same id.
std::optional<Item> RouteBase::OwnItem(qint64 id, Item::Kind kind)
{
    auto it = store().GetItem(c.Account(), id);
    if (!it || it->kind != kind)
        return std::nullopt;
    return it;
}

// A calendar the account does not have counts as not writable, as does a BROKEN one whatever its
// flag says.
bool RouteBase::Writable(qint64 calendarId)
{
    const auto cal = store().Calendar(c.Account(), calendarId);
    return cal && cal->writable && cal->status != QLatin1String("BROKEN");
}

// Gathers everything a page shows around one day; an invalid day means today.
PageData RouteBase::Data(const QDate &day)
{
    PageData d;
    d.today = c.now.date();
    d.day = day.isValid() ? day : d.today;
    const QDate first(d.day.year(), d.day.month(), 1);
    // The grid starts on a Sunday: dayOfWeek() % 7 is 0 for Sunday and 3 for Wednesday, so April
    // 2009, which begins on a Wednesday, starts at 29 March. Adding 41 below gives six full weeks,
    // both ends included.
    const QDate gridStart = first.addDays(-(first.dayOfWeek() % 7));
    d.calendars = store().Calendars(c.Account());
    const QList<Item> all = store().Items(c.Account());
    d.month = OccurrencesBetween(all, gridStart, gridStart.addDays(41));
    for (const Item &it : all) {
        if (it.kind == Item::Kind::Todo)
            d.todos.append(it);
    }
    // Ordering by id makes the list independent of the order in which the store returns its rows.
    std::stable_sort(d.todos.begin(), d.todos.end(),
                     [](const Item &a, const Item &b) { return a.id < b.id; });
    return d;
}

// The month wins when the two keys disagree. For month 2009-04 and day 2009-03-15 the result is
// today if today lies in April 2009, else 1 April. If neither key is readable the date is invalid,
// and Data turns that into today.
QDate RouteBase::RequestedDay() const
{
    QDate day = QDate::fromString(c.query.Value(QStringLiteral("day")), Qt::ISODate);
    const QDate month =
        QDate::fromString(c.query.Value(QStringLiteral("month")) + QStringLiteral("-01"), Qt::ISODate);
    if (month.isValid() && (!day.isValid() || day.year() != month.year() || day.month() != month.month()))
        day = (month.year() == c.now.date().year() && month.month() == c.now.date().month()) ? c.now.date()
                                                                                             : month;
    return day;
}

// The counterpart of RequireSession for people: it answers with the sign-in form instead of an XML
// error. The form gets the full address of this request, query included, so that signing in leads
// back here.
bool RouteBase::RequirePageSession()
{
    if (c.session)
        return true;
    const QString self = c.Origin() + Utf8(c.req.target);
    c.Html(SignInPage(self, QStringLiteral("로그인이 필요합니다.")));
    return false;
}

// readForm fills the item, calendar included, and returns false for unusable input; it must run
// before the Writable check, which looks at that calendar. The new id is set before toXml so that
// the reply carries it.
void DatedItemRoutes::CreateDated(Item::Kind kind, const std::function<bool(Item &, bool)> &readForm,
                                  QByteArray (*toXml)(const Item &))
{
    if (!RequireSession())
        return;
    if (!PathCalendarKnown())
        return c.Error(kErrorNotFound);
    Item it;
    it.kind = kind;
    if (!readForm(it, true))
        return BadInput();
    if (!Writable(it.calendarId))
        return c.Error(kErrorReadOnly);
    it.id = store().InsertItem(c.Account(), it);
    c.Xml(toXml(it));
}

bool DatedItemRoutes::PathCalendarKnown()
{
    // The editor names the calendar it has chosen, which need not be the item's own; it must be one of the
    // account's, by its own id or, for a shared one, by the id the calendar list gives it.
    const qint64 id = Number(c.Param(QStringLiteral("cid")));
    if (store().Calendar(c.Account(), id))
        return true;
    // Only an id above the offset is tried again without it, and the hit counts only if the
    // calendar has a source id. The offset form of an ordinary calendar's id is therefore refused.
    const auto shared = id > kSharedCalendarIdOffset
                            ? store().Calendar(c.Account(), id - kSharedCalendarIdOffset)
                            : std::nullopt;
    return shared && !shared->sourceId.isEmpty();
}

// Sends the reply itself whenever it returns nothing. A path whose ids are not numbers gets the
// general not-found answer; well-formed ids that lead to no item or calendar of the account get
// the XML error.
std::optional<Item> DatedItemRoutes::PathItem(Item::Kind kind)
{
    if (!RequireSession())
        return std::nullopt;
    const qint64 id = Number(c.Param(QStringLiteral("id")));
    if (!Number(c.Param(QStringLiteral("cid"))) || !id) {
        NotFound();
        return std::nullopt;
    }
    auto item = OwnItem(id, kind);
    if (!item || !PathCalendarKnown()) {
        c.Error(kErrorNotFound);
        return std::nullopt;
    }
    return item;
}

// The title and calendar keys that event and memorial forms share; a new item needs a calendar of the
// account.
bool DatedItemRoutes::ReadTitleAndCalendar(Item &it, bool creating)
{
    const FormData &f = c.form;
    // A new item always takes the title, even an empty one; a change takes it only if the form has
    // the key, so leaving the key out keeps the old title.
    if (creating || f.Has(QStringLiteral("event[title]")))
        it.title = f.Value(QStringLiteral("event[title]"));
    if (f.Has(QStringLiteral("event[calendar_id]"))) {
        const auto cal = store().Calendar(c.Account(), Number(f.Value(QStringLiteral("event[calendar_id]"))));
        if (!cal)
            return false;
        // The id is taken from the calendar that was found, so the item cannot end up pointing at
        // one outside the account.
        it.calendarId = cal->id;
    } else if (creating) {
        return false;
    }
    return true;
}

// A completion stamp: empty for "not done", else a readable date and time.
bool RouteBase::ReadCompletedAt(const QString &key, Item &it)
{
    if (!c.form.Has(key))
        return true;
    // The key with an empty value clears the stamp, while a missing key leaves it alone. An
    // unreadable value returns false with the item unchanged.
    const QString done = c.form.Value(key);
    if (!done.isEmpty() && !ParseWireDateTime(done).isValid())
        return false;
    it.completedAt = done;
    return true;
}

// "repeat[rrule]" as the series' rule; false when it is not a rule the service understands.
bool DatedItemRoutes::ReadRule(Item &it)
{
    // Parsing serves only as a check, and the cleaned text itself is stored. An empty rule is
    // refused because it has no FREQ.
    const QString rule = CleanRule(c.form.Value(QStringLiteral("repeat[rrule]")));
    if (!RepeatRule::Parse(rule))
        return false;
    it.rrule = rule;
    return true;
}

// The occurrence a scoped change or deletion is about, from "meta_event[start_at]".
QDate DatedItemRoutes::OccurrenceDay() const
{
    return ParseWireDate(c.form.Value(QStringLiteral("meta_event[start_at]")));
}

// A change of one occurrence of a series: "all" changes the series, "after" splits it at the
// occurrence, "oneday" takes the occurrence out as an item of its own.
void DatedItemRoutes::ApplyScoped(const Item &before, Item it, const QString &scope)
{
    const bool memorial = before.kind == Item::Kind::Memorial;
    const QDate day = OccurrenceDay();
    if (!day.isValid() && scope != QLatin1String("all"))
        return BadInput();
    // Choosing "after" on the first occurrence covers the whole series, so it is treated as "all";
    // a split there would leave nothing in front of it.
    if (scope == QLatin1String("all") || (scope == QLatin1String("after") && day <= before.Start().date())) {
        // The form carries the occurrence's new dates; the series keeps its first day unless the dates
        // were moved, then it moves by as many days.
        const QDateTime newStart = it.Start();
        const QDateTime newEnd = it.End();
        // The shift is measured from the occurrence's old day to its new one. Moving the
        // occurrence of 9 March to the 10th gives 1, so a series that began on 2 March now begins
        // on the 3rd.
        const qint64 shift = day.isValid() && c.form.Flag(QStringLiteral("meta[is_date_changed]"))
                                 ? day.daysTo(newStart.date())
                                 : 0;
        const QDate first = before.Start().date().addDays(shift);
        it.startAt = Stamp(QDateTime(first, newStart.time()));
        // Keeps the length in days: an event from 22:00 to 01:00 the next day still ends one day
        // after the new first day.
        it.endAt = Stamp(QDateTime(first.addDays(newStart.date().daysTo(newEnd.date())), newEnd.time()));
        store().UpdateItem(c.Account(), it);
        return c.Xml(memorial ? MemorialXml(it) : EventXml(it));
    }
    Item series = before;
    Item changed = it;
    // The copy becomes a separate item, so it must not keep the id of the series, which is updated
    // under that id below.
    changed.id = 0;
    changed.exdates.clear();
    if (scope == QLatin1String("after")) {
        // The series ends the day before; the rest goes on as a new series from the occurrence.
        series.rrule = RuleEndingOn(series.rrule, day.addDays(-1));
        // A new rule without an end takes over the old one. A series that ran until 31 December
        // and is split on 9 March stops on 8 March, and its second half still ends on 31 December.
        if (const auto oldRule = RepeatRule::Parse(before.rrule);
            oldRule && oldRule->until.isValid() && changed.IsRepeating()) {
            if (const auto newRule = RepeatRule::Parse(changed.rrule); newRule && !newRule->until.isValid())
                changed.rrule = RuleEndingOn(changed.rrule, oldRule->until);
        }
    } else {
        // "oneday" and anything else: this occurrence leaves the series and stands alone.
        AddExcludedDay(series, day);
        // Without a rule the copy is a single item, and the day excluded above keeps the series
        // from showing it a second time.
        changed.rrule.clear();
    }
    store().UpdateItem(c.Account(), series);
    changed.id = store().InsertItem(c.Account(), changed);
    c.Xml(memorial ? MemorialXml(changed) : EventXml(changed));
}

void DatedItemRoutes::DeleteScoped(Item it, const QString &scope)
{
    const QDate day = OccurrenceDay();
    // These cases delete the whole item. They come before the check of the day, so deleting a
    // single item or "all" needs no occurrence in the form.
    if (!it.IsRepeating() || scope.isEmpty() || scope == QLatin1String("all") ||
        (scope == QLatin1String("after") && day.isValid() && day <= it.Start().date())) {
        store().DeleteItem(c.Account(), it.id);
        return c.Xml(OkXml());
    }
    if (!day.isValid())
        return BadInput();
    // "after" ends the series on the day before the occurrence; any other scope removes just that
    // day. Either way the item stays in the store and is updated.
    if (scope == QLatin1String("after")) {
        it.rrule = RuleEndingOn(it.rrule, day.addDays(-1));
    } else {
        AddExcludedDay(it, day);
    }
    store().UpdateItem(c.Account(), it);
    c.Xml(OkXml());
}

} // namespace orvosvc
