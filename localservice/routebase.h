#pragma once

#include "agenda.h"
#include "routecontext.h"
#include "routetable.h"
#include "xmlwriter.h"

#include <functional>

namespace orvosvc {

struct PageData;

// What the route files share: the request, the service and the small checks every handler makes. A route
// file derives its handler struct from it and registers members with `On`.
struct RouteBase
{
    RouteBase(ServiceShared &shared, RouteContext &context)
        : s(shared)
        , c(context)
    {
    }
    ServiceShared &s;
    RouteContext &c;

    ServiceStore &store() { return s.store; }

    void MethodNotAllowed(const QString &allow = QStringLiteral("GET, POST"));
    void NotFound();
    void BadInput() { c.Error(kErrorBadInput, 400); }
    bool RequireSession();
    // A page for a browser without a session: the sign-in form that comes back here.
    bool RequirePageSession();

    qint64 Number(const QString &text) const;   // a positive number, else 0
    qint64 XmlId(const QString &segment) const; // "<digits>.xml" -> digits
    std::optional<Item> OwnItem(qint64 id, Item::Kind kind);
    bool Writable(qint64 calendarId);
    // The page data around `day`: the month grid's occurrences, the day's items and the to-dos.
    PageData Data(const QDate &day);
    QDate RequestedDay() const;
    // A completion stamp: empty for "not done", else a readable date and time.
    bool ReadCompletedAt(const QString &key, Item &it);
};

// Registers a member of a route file's handler struct.
template<class R> void On(RouteTable &table, const char *verbs, const char *pattern, void (R::*member)())
{
    table.Add(verbs, pattern, [member](RouteBase &base) {
        R routes{base.s, base.c};
        (routes.*member)();
    });
}

// --- documents and form keys several route files share ---

QString Utf8(const std::string &s);
QString OffsetText(const QDateTime &t);
QString Stamp(const QDateTime &t);
int AlarmBitsFrom(const FormData &f);
// The alarm keys of a form: false when they are there but unreadable.
bool ApplyAlarm(const FormData &f, Item &item, const Preferences *defaults = nullptr);
void WriteAlarmFields(XmlWriter &xml, const Item &it);
QByteArray EventXml(const Item &it);
QByteArray MemorialXml(const Item &it);
QByteArray TodoXml(const Item &it);
QByteArray OkXml();

// Events and memorials: the dated items, whose series can be changed one occurrence at a time.
struct DatedItemRoutes : RouteBase
{
    using RouteBase::RouteBase;

    bool ReadTitleAndCalendar(Item &it, bool creating);
    bool ReadRule(Item &it);
    // A new item from the form, in a calendar of the account; the calendar in the path must be known.
    void CreateDated(Item::Kind kind, const std::function<bool(Item &, bool)> &readForm,
                     QByteArray (*toXml)(const Item &));
    QDate OccurrenceDay() const;
    void ApplyScoped(const Item &before, Item it, const QString &scope);
    void DeleteScoped(Item it, const QString &scope);
    // The calendar segment of "/calendars/<cid>/…": one of the account's calendars.
    bool PathCalendarKnown();
    // The item "/calendars/<cid>/<kind>/<id>.xml" names; when there is none, the reply is already made.
    std::optional<Item> PathItem(Item::Kind kind);
};

} // namespace orvosvc
