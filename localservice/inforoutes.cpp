/*
 * Answers the small requests that touch no single calendar item: today's counters, usage
 * statistics and two version documents. Only the counters need a session, as they are read from
 * one account. Statistics go to the store, while the versions come from the state shared by the
 * request workers and are read under its mutex.
 */
#include "routebase.h"

#include "agenda.h"
#include "xmlwriter.h"

#include <httplib.h>

namespace orvosvc {

namespace {

struct InfoRoutes : RouteBase
{
    using RouteBase::RouteBase;

    void NavigationCount()
    {
        if (!RequireSession())
            return;
        const QDate today = c.now.date();
        // The range is today alone, yet only occurrences that start today are counted, so one
        // running over from yesterday adds nothing.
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
    void Statistics()
    {
        // Keeps the raw body and query together in one text: body "a=1" with query "b=2" is
        // recorded as "a=1?b=2", and without a query no "?" is added.
        store().RecordStatistic(c.path,
                                QByteArray(c.req.body.data(), int(c.req.body.size())) +
                                    (c.rawQuery.isEmpty() ? QByteArray() : "?" + c.rawQuery),
                                c.now);
        c.Text("OK");
    }
    void PageVersion()
    {
        // Workers of both servers can get here at once; code that changes the version strings
        // while requests are served must hold this mutex too.
        std::lock_guard<std::mutex> lock(s.versionMutex);
        XmlWriter xml("calmini");
        xml.Element("version", s.pageVersion);
        c.Xml(xml.Finish());
    }
    void ProgramVersion()
    {
        std::lock_guard<std::mutex> lock(s.versionMutex);
        XmlWriter xml("version");
        // The same version fills current and maxVersion, so 2.3.0 gives an update range of 1.0.0
        // to 2.3.0. The text is joined by hand, hence the escaping of each inserted value.
        c.Xml(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<version current=\"") +
              XmlWriter::Escape(s.programVersion) + "\">\n  <update minVersion=\"1.0.0\" maxVersion=\"" +
              XmlWriter::Escape(s.programVersion) + "\" url=\"" + XmlWriter::Escape(c.Origin()) +
              "/update/Orvoplan-setup.exe\"/>\n</version>\n");
    }
};

} // namespace

// Counters, statistics and the versions the program checks.
void RegisterInfoRoutes(RouteTable &t)
{
    using R = InfoRoutes;
    On<R>(t, "GET", "/render/navigation_count.xml", &R::NavigationCount);
    // Both paths share one handler; the path recorded with each entry tells them apart.
    On<R>(t, "*", "/cal/statistics/insertstat.jsp", &R::Statistics);
    On<R>(t, "*", "/cal/statistics/insertconfig.jsp", &R::Statistics);
    On<R>(t, "GET", "/calmini_version.xml", &R::PageVersion);
    On<R>(t, "GET", "/update/version.xml", &R::ProgramVersion);
}

} // namespace orvosvc
