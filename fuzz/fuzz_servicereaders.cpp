// Every reader of the service's replies over one document, as the requests hand a reply over: decoded,
// loaded into the XML cursor, the cursor reset; the plain-text answers read from the same text.
#include "orvokit/httpcontext.h"
#include "orvokit/markupstl.h"
#include "orvokit/webbrowser.h"
#include "service/alarmrequests.h"
#include "service/calendarrequests.h"
#include "service/hostroles.h"
#include "service/memorialrequests.h"
#include "service/servicesession.h"
#include "service/todorequests.h"

#include <cstddef>
#include <cstdint>

namespace {

// The member order matters: members are built in the order declared, and session is constructed
// from the three above it, so it must stay last.
struct Session
{
    HttpContext http;
    HostRoles hosts;
    CWebBrowser browser;
    ServiceSession session{http, hosts, browser};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built once and kept for the whole run, so whatever the readers change in the session carries
    // over to later inputs.
    static Session s;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)CalendarRequests::IsAuthorizationReply(text);
    (void)TodoRequests::ReadSubTodoCheck(text);

    CMarkupSTL xml;
    if (!xml.SetDoc(text))
        return 0;
    // A reader may leave the cursor anywhere, so each one gets it reset to the start of the
    // document. The return type is spelled out because a plain auto return would copy the whole
    // cursor.
    const auto fresh = [&]() -> CMarkupSTL & {
        xml.ResetPos();
        return xml;
    };
    ServiceSession &session = s.session;

    QList<dataAlarm> alarms;
    (void)AlarmRequests::ReadAlarmList(session, fresh(), alarms);
    (void)AlarmRequests::ReadAlarmList(session, fresh(), alarms); // merging into a list already read
    MailCount mail;
    (void)AlarmRequests::ReadMailCount(session, fresh(), mail);
    NavigationCounts counts;
    (void)AlarmRequests::ReadNavigationCounts(session, fresh(), counts);
    NotificationServer server;
    (void)AlarmRequests::ReadNotificationServer(session, fresh(), server);

    CalendarList list;
    (void)CalendarRequests::ReadCalendars(session, fresh(), list);
    bool useEventUrl = false;
    (void)CalendarRequests::ReadPreference(session, fresh(), useEventUrl);
    // Both passes start from their own copy of the list, so what the first adds to it does not
    // reach the second.
    for (const bool withId : {false, true}) {
        CalendarList eventList = list;
        EventValues values;
        (void)CalendarRequests::ReadEvent(session, fresh(), withId, eventList, values);
    }

    // The parent reader gets the record ReadTodo has already filled, not an empty one.
    TodoRecord todo;
    (void)TodoRequests::ReadTodo(session, fresh(), todo);
    (void)TodoRequests::ReadParentTodo(session, fresh(), todo);

    MemorialValues memorial;
    (void)MemorialRequests::ReadMemorial(session, fresh(), memorial);
    (void)MemorialRequests::ReadSolarToLunar(session, fresh());
    return 0;
}
