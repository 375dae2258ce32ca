#pragma once

#include "service/hostroles.h"

#include <QByteArray>
#include <QString>

class CMarkupSTL;
class CWebBrowser;
class HttpContext;

// The signed-in relationship with the service and the request pattern every resource request follows:
// one CHttpClient per request, the service request flags, form bodies of percent-encoded values, the reply
// decoded from UTF-8 or the system code page and read with CMarkupSTL.
class ServiceSession
{
public:
    enum ErrorCode : int {
        kErrorNone = 0,
        kErrorRequest = 7004,  // the request failed to open or send, or the reply was empty
        kErrorXml = 7005,      // the reply is not a readable XML document
        kErrorNoType = 7008,   // the reply's ERROR element has no TYPE
        kErrorNoServer = 7010, // the directory reply lacks the notification server's address or port
    };

    // Replies with this status or above are failed requests, whatever their body says.
    static constexpr int kFirstErrorStatus = 400;

    // Why the last sign-in failed: the login pane asks for the password again only when it was refused.
    enum class LoginFailure { None, Refused, Unreachable };

    ServiceSession(HttpContext &http, const HostRoles &hosts, CWebBrowser &browser);

    // The login POST. `id` and `password` are narrow text in the system code page. On true the cookie
    // string is taken from the store for the PortalHost root.
    bool Login(const QByteArray &id, const QByteArray &password, bool secure);
    // Body that signs a web browser in and forwards it to `target`.
    QByteArray MakeLoginPostData(const QString &cookieString, const QString &target) const;
    // Opens a service page in the user's browser, signed in when the session is. False when no browser
    // could be started: the caller tells the user.
    bool NavigateLoggedIn(const QString &address);

    // Set by Login: Unreachable when no answer came (or a server error without the login result),
    // Refused when the service answered without "200 OK". The sign-in's later steps (the directory
    // lookup) set Unreachable when they fail.
    LoginFailure LastLoginFailure() const { return m_loginFailure; }
    void SetLoginFailure(LoginFailure failure) { m_loginFailure = failure; }

    bool IsSignedIn() const { return m_signedIn; }
    void SetSignedIn(bool signedIn) { m_signedIn = signedIn; }
    const QString &CookieString() const { return m_cookieString; }
    void SetCookieString(const QString &cookie) { m_cookieString = cookie; }
    // Takes the cookie string the store now holds for the PortalHost root.
    void RefreshCookieString();

    int LastError() const { return m_lastError; }
    void SetLastError(int code) { m_lastError = code; }
    // The URL attribute of the last ERROR element read.
    const QString &ErrorAddress() const { return m_errorAddress; }

    const HostRoles &Hosts() const { return m_hosts; }
    HttpContext &Http() { return m_http; }
    QString Url(HostRole role, const QString &path, const QString &scheme = {}) const
    {
        return m_hosts.Url(role, path, scheme);
    }

    // --- the common request pattern ---

    // One request: `verb` "GET", "POST" or "PUT"; a non-null `formBody` is sent with the form content type
    // after conversion to the system code page. Answers the reply decoded with `codePage`, or an empty text
    // when the open or send failed or the status was 400 or more (the caller tells an empty reply from a
    // failure by the error code: kErrorRequest is set for both).
    QString Request(const QString &verb, const QString &url, const QString *formBody, int codePage);
    // Request + load into `xml`: false with kErrorRequest for a failed or empty reply, kErrorXml for an
    // unreadable one. On true the cursor is reset (ResetPos) and the error code is kErrorNone.
    bool RequestXml(const QString &verb, const QString &url, const QString *formBody, int codePage,
                    CMarkupSTL &xml);
    // The ERROR convention: positions on the root element and looks for an ERROR child. When there is one,
    // sets the error code to its TYPE (kErrorNoType when TYPE is missing, empty or not a number), keeps its
    // URL attribute as the error address and answers true. Leaves the cursor on the root with the child
    // position reset, so the reader can go on from there when there is none.
    bool CheckError(CMarkupSTL &xml);

    // Narrow text of the system code page, as the protocol edges use it.
    QByteArray ToSystem(const QString &text) const;
    QString FromSystem(const QByteArray &bytes) const;

private:
    HttpContext &m_http;
    const HostRoles &m_hosts;
    CWebBrowser &m_browser;
    bool m_signedIn = false;
    QString m_cookieString;
    int m_lastError = kErrorNone;
    QString m_errorAddress;
    LoginFailure m_loginFailure = LoginFailure::None;
};
