#pragma once

#include <QString>

class ServiceSession;

// The main window's own two requests: the keep-alive of a signed-in session and the published version.
namespace SessionRequests {

enum class KeepAliveResult {
    Ok,        // answered 200: the cookies it set are the session's from now on
    Refused,   // answered, but not 200: nothing changes
    Unreached, // no attempt reached the service
};

// GET TrackHost "/bin/orvotrans.gif", up to `attempts` times until one is answered. On 200 the session
// takes the PortalHost cookies as its cookie string.
KeepAliveResult KeepAlive(ServiceSession &session, int attempts);

// The <version> of CalendarHost "/calmini_version.xml" (UTF-8); empty when it cannot be read.
QString PublishedVersion(ServiceSession &session);

} // namespace SessionRequests
