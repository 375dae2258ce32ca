/*
 * Serves the calendar as HTML pages, as JSON and as plain lists. Messenger, Home and PageJson all
 * render what Data returns for a day, so they differ in the day, the layout and the output form;
 * DayTip and Sharp query the store themselves. The HTML handlers that show calendar data go
 * through RequirePageSession before they read anything, while PageJson tests the session itself.
 */
#include "routebase.h"

#include "agenda.h"
#include "pages.h"

#include <httplib.h>

namespace orvosvc {

namespace {

struct PageRoutes : RouteBase
{
    using RouteBase::RouteBase;

    void TakenOver() { c.res.status = 204; }

    void Messenger()
    {
        if (!RequirePageSession())
            return;
        PageLayout layout;
        layout.small = c.query.Value(QStringLiteral("size")) == QLatin1String("small");
        layout.todoVisible = c.query.Value(QStringLiteral("todo_visible")) == QLatin1String("1");
        // One parameter carries two kinds of setting, a view name or a side to hide, so a request
        // changes one of them at most. An unknown mode leaves both at PageLayout's defaults.
        const QString mode = c.query.Value(QStringLiteral("mode"));
        if (mode == QLatin1String("EventView") || mode == QLatin1String("TodoView") ||
            mode == QLatin1String("AllView"))
            layout.view = mode;
        if (mode == QLatin1String("lefthide") || mode == QLatin1String("righthide"))
            layout.hide = mode;
        c.Html(MessengerPage(layout, Data(RequestedDay())));
    }
    void Home()
    {
        if (!RequirePageSession())
            return;
        PageLayout layout;
        layout.home = true;
        // The home page shows today, whatever day the query asks for.
        c.Html(MessengerPage(layout, Data(c.now.date())));
    }
    void PageJson()
    {
        // A caller that expects JSON gets JSON on a missing session too, with status 401.
        if (!c.session)
            return c.Send(401, "{\"error\":\"sign-in required\"}", kJson);
        // Keeps a cached copy from standing in for calendar data that has changed since.
        c.res.set_header("Cache-Control", "no-store");
        c.Send(200, PageDataJson(Data(RequestedDay())), kJson);
    }
    void DayTip()
    {
        if (!RequirePageSession())
            return;
        // Cutting to ten characters drops a time part, so "2009-02-25T10:00" reads as that day; a
        // missing or bad cursor falls back to today.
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
                // A memorial gets the all-day label whatever its allday flag says; an item with a
                // time shows that instead, as in 09:30 and then the title.
                rows.append((o.item.allday || o.item.kind == Item::Kind::Memorial
                                 ? QStringLiteral("종일")
                                 : o.start.toString(QStringLiteral("HH:mm"))) +
                            QStringLiteral("  ") + o.item.title);
            }
            return c.Html(ListPage(QStringLiteral("오늘 일정"), rows));
        }
        if (which == QLatin1String("todo_view")) {
            // A to-do with a parent is set off by a prefix alone; the rows stay in the order the
            // store returns.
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
};

} // namespace

// The compact calendar pages the program shows and the service's own pages for a browser.
void RegisterPageRoutes(RouteTable &t)
{
    using R = PageRoutes;
    On<R>(t, "GET", "/", &R::Home);
    // The page's links that the program takes over; a browser that follows one stays where it is.
    On<R>(t, "*", "/event/*", &R::TakenOver);
    On<R>(t, "*", "/memorial/*", &R::TakenOver);
    On<R>(t, "*", "/todo/*", &R::TakenOver);
    On<R>(t, "GET", "/messenger", &R::Messenger);
    On<R>(t, "GET", "/messenger/data.json", &R::PageJson);
    On<R>(t, "GET", "/messenger/daytip", &R::DayTip);
    for (const char *page : {"/sharp/today_schedule", "/sharp/todo_view", "/sharp/receive_invitation",
                             "/sharp/share_receive_invitation"})
        On<R>(t, "GET", page, &R::Sharp);
}

} // namespace orvosvc
