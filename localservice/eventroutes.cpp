/*
 * Serves creating, reading, changing and deleting calendar events. Create and Change both pass the
 * request's form through ReadEventForm, which fills an Item in memory and stores nothing itself.
 * Write looks the item up by the path and hands a copy to Change, which checks that the calendar
 * is writable and then either updates the item directly or leaves a repeating event to the scoped
 * helpers. Successful reads and plain updates answer with the event as XML.
 */
#include "routebase.h"

#include "recurrence.h"

namespace orvosvc {

namespace {

struct EventRoutes : DatedItemRoutes
{
    using DatedItemRoutes::DatedItemRoutes;

    // Reads the event keys of a create or update form into `it`; false on an unreadable value.
    bool ReadEventForm(Item &it, bool creating)
    {
        // Keys missing from an update leave the stored field as it was. A false result can come
        // after some fields were already set, so the caller must drop the item.
        const FormData &f = c.form;
        if (!ReadTitleAndCalendar(it, creating))
            return false;
        if (f.Has(QStringLiteral("event[allday]")))
            it.allday = f.Flag(QStringLiteral("event[allday]"));
        // The two times are read as a pair, triggered by start_at: an update that sends only
        // end_at keeps both stored times. Equal times pass, so an event may have zero length.
        if (creating || f.Has(QStringLiteral("event[start_at]"))) {
            const QDateTime start = ParseWireDateTime(f.Value(QStringLiteral("event[start_at]")));
            QDateTime end = ParseWireDateTime(f.Value(QStringLiteral("event[end_at]")));
            if (!start.isValid() || !end.isValid() || end < start)
                return false;
            // Needs allday, read above. An all-day event from the 3rd 14:30 to the 4th 09:00 is
            // stored as midnight of the 3rd to midnight of the 4th.
            it.startAt = Stamp(it.allday ? QDateTime(start.date(), QTime(0, 0)) : start);
            it.endAt = Stamp(it.allday ? QDateTime(end.date(), QTime(0, 0)) : end);
        }
        if (f.Has(QStringLiteral("event[description]")))
            it.description = f.Value(QStringLiteral("event[description]"));
        if (f.Has(QStringLiteral("event[url]")))
            it.url = f.Value(QStringLiteral("event[url]"));
        if (!ReadCompletedAt(QStringLiteral("event[completed_at]"), it))
            return false;
        // A true repeat[setting] reads a new rule, and a false one removes the rule with its
        // exdates. With meta[set_repeat] alone the present rule stays.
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
    void Change(Item it)
    {
        const QString scope = c.form.Value(QStringLiteral("meta_event[modify_type]"));
        if (c.verb == "DELETE") {
            if (!Writable(it.calendarId))
                return c.Error(kErrorReadOnly);
            return DeleteScoped(it, scope);
        }
        if (!Writable(it.calendarId))
            return c.Error(kErrorReadOnly);
        // Kept because ReadEventForm overwrites the item, while the choice below and ApplyScoped
        // need the state before the edit.
        const Item before = it;
        if (!ReadEventForm(it, false))
            return BadInput();
        // Checked again because the form may have put the event in another calendar, which must be
        // writable too.
        if (!Writable(it.calendarId))
            return c.Error(kErrorReadOnly);
        // The test looks at the event before the edit, so one that gains its first rule here is
        // updated as a whole.
        if (!before.IsRepeating() || scope.isEmpty()) {
            store().UpdateItem(c.Account(), it);
            return c.Xml(EventXml(it));
        }
        ApplyScoped(before, it, scope);
    }
    void Create()
    {
        CreateDated(
            Item::Kind::Event, [this](Item &it, bool creating) { return ReadEventForm(it, creating); },
            EventXml);
    }

    void Get()
    {
        if (const auto item = PathItem(Item::Kind::Event))
            c.Xml(EventXml(*item));
    }

    void Write()
    {
        if (const auto item = PathItem(Item::Kind::Event))
            Change(*item);
    }
};

} // namespace

// Events: "/calendars/<cid>/events.xml" and "/calendars/<cid>/events/<id>.xml". The calendar in the path is
// the editor's current choice, which need not be the event's: the item is found by its id.
void RegisterEventRoutes(RouteTable &t)
{
    using R = EventRoutes;
    On<R>(t, "POST", "/calendars/{cid}/events.xml", &R::Create);
    On<R>(t, "GET", "/calendars/{cid}/events/{id}.xml", &R::Get);
    // A form POST with "_method" set to put or delete arrives here too, since HttpService::Handle
    // swaps the verb before the route lookup.
    On<R>(t, "PUT,DELETE", "/calendars/{cid}/events/{id}.xml", &R::Write);
}

} // namespace orvosvc
