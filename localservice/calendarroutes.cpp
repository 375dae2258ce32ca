/*
 * Answers three read-only requests about an account's settings: its calendars, its default alarm
 * and its SMS authorization. Each handler checks the session, reads the store afresh and writes
 * the reply without changing anything. The first two reply in XML, the last in plain text.
 */
#include "routebase.h"

#include "xmlwriter.h"

namespace orvosvc {

namespace {

struct CalendarRoutes : RouteBase
{
    using RouteBase::RouteBase;

    void CalendarsList()
    {
        if (!RequireSession())
            return;
        XmlWriter xml("calendars");
        for (const CalendarRow &r : store().Calendars(c.Account())) {
            xml.Open("calendar");
            // A calendar with a source id is shown under a shifted id, so row 3 becomes 90003,
            // while one without keeps its own number. Code that takes such an id back from the
            // program has to undo the shift.
            xml.Element("id", r.sourceId.isEmpty() ? QString::number(r.id) : QString::number(r.id + 90000));
            if (!r.sourceId.isEmpty())
                xml.Element("source-id", r.sourceId);
            xml.Element("name", r.name).Element("color", r.color).Element("status", r.status);
            xml.Element("writable", r.writable ? QStringLiteral("true") : QStringLiteral("false"));
            xml.Element("visible", r.visible ? QStringLiteral("true") : QStringLiteral("false"));
            xml.Element("service-type", r.serviceType);
            // This Close ends the nested alarm element; the one after it ends the calendar.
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
};

} // namespace

void RegisterCalendarRoutes(RouteTable &t)
{
    using R = CalendarRoutes;
    On<R>(t, "GET", "/calendars", &R::CalendarsList);
    On<R>(t, "GET", "/preference", &R::Preference);
    On<R>(t, "GET", "/preference/sms_authorize", &R::SmsAuthorize);
}

} // namespace orvosvc
