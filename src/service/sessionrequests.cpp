/*
 * Sends two independent requests through the session: one takes the session's cookie string afresh
 * from the cookie store, the other reads a version text from an XML reply.
 */
#include "service/sessionrequests.h"

#include "orvokit/cookie.h"
#include "orvokit/httpclient.h"
#include "orvokit/markupstl.h"
#include "service/servicesession.h"

using namespace Qt::StringLiterals;

namespace SessionRequests {

KeepAliveResult KeepAlive(ServiceSession &session, int attempts)
{
    const QString url = session.Url(HostRole::TrackHost, u"/bin/orvotrans.gif"_s);
    int status = 0;
    bool reached = false;
    // A failed open or send is tried again with a new client, but an answer of whatever status
    // ends the loop; zero attempts gives Unreached.
    for (int attempt = 0; attempt < attempts && !reached; ++attempt) {
        CHttpClient client(session.Http());
        if (client.Open(u"GET"_s, url, CHttpClient::kRequestFlags) && client.Send()) {
            reached = true;
            status = client.GetStatusCode();
        }
    }
    if (!reached)
        return KeepAliveResult::Unreached;
    if (status != 200)
        return KeepAliveResult::Refused;
    CCookie cookie;
    cookie.Parse(CHttpClient::GetCookie(session.Http(), session.Hosts().Root(HostRole::PortalHost) + u'/'));
    session.SetCookieString(cookie.MakeString());
    return KeepAliveResult::Ok;
}

QString PublishedVersion(ServiceSession &session)
{
    CMarkupSTL xml;
    if (!session.RequestXml(u"GET"_s, session.Url(HostRole::CalendarHost, u"/calmini_version.xml"_s), nullptr,
                            CHttpClient::kCodePageUtf8, xml))
        return {};
    // RequestXml left the cursor reset, so FindElem lands on the root, whose child is then looked
    // up.
    if (!xml.FindElem() || !xml.FindChildElem(u"version"_s))
        return {};
    return xml.GetChildData();
}

} // namespace SessionRequests
