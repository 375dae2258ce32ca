#include "service/servicesession.h"

#include "orvokit/codepage.h"
#include "orvokit/cookie.h"
#include "orvokit/httpclient.h"
#include "orvokit/markupstl.h"
#include "orvokit/urlencoder.h"
#include "orvokit/webbrowser.h"

#include <array>

namespace {

const QString kLoginPath = QStringLiteral("/Mail-bin/login.cgi");
const QString kBrowserSignInPath = QStringLiteral("/Mail-bin/uin_open2.cgi");
constexpr char kFormContentType[] = "Content-Type: application/x-www-form-urlencoded";
// The portal forwards a program login to this address; it ends every login body as it is written.
constexpr char kLoginUrlField[] = "&url=http%3A%2F%2F%28*%29orvoplan";
constexpr char kLoginResultHeader[] = "X-OrvoLogin-Error";

// Forwarded to the browser sign-in in this order.
constexpr std::array<const char *, 5> kLoginCookies = {"QL_CU", "TS", "HTS", "PROF", "HIP"};

} // namespace

ServiceSession::ServiceSession(HttpContext &http, const HostRoles &hosts, CWebBrowser &browser)
    : m_http(http)
    , m_hosts(hosts)
    , m_browser(browser)
{
}

QByteArray ServiceSession::ToSystem(const QString &text) const
{
    return CodePage::Encode(text, m_http.Options().systemCodePage);
}

QString ServiceSession::FromSystem(const QByteArray &bytes) const
{
    return CodePage::Decode(bytes, m_http.Options().systemCodePage);
}

bool ServiceSession::Login(const QByteArray &id, const QByteArray &password, bool secure)
{
    const QString url = secure ? m_hosts.Url(HostRole::SecureLoginHost, kLoginPath, QStringLiteral("https"))
                               : m_hosts.Url(HostRole::LoginHost, kLoginPath);
    m_loginFailure = LoginFailure::Unreachable;
    // From the first sign-in on, requests are made in this process: a signed-in program makes them every
    // few seconds or minutes, more than is worth a process each.
    m_http.SetRequests(nullptr);
    CHttpClient client(m_http);
    // The reply's redirect is not followed: its header and cookies are the answer.
    if (!client.Open(QStringLiteral("POST"), url, CHttpClient::kLoginFlags))
        return false;
    const QByteArray body = "id=" + CURLEncoder::Encode(id, true).toLatin1() +
                            "&pw=" + CURLEncoder::Encode(password, true).toLatin1() + kLoginUrlField;
    if (!client.Send(kFormContentType, body))
        return false;
    QString result;
    const bool answered = client.QueryInfo(QString::fromLatin1(kLoginResultHeader), result);
    if (!answered || result.compare(QLatin1String("200 OK"), Qt::CaseInsensitive) != 0) {
        // A server error without the login's own answer (a proxy's 502, say) says nothing of the password.
        if (answered || client.GetStatusCode() < 500)
            m_loginFailure = LoginFailure::Refused;
        return false;
    }
    m_loginFailure = LoginFailure::None;
    RefreshCookieString();
    return true;
}

QByteArray ServiceSession::MakeLoginPostData(const QString &cookieString, const QString &target) const
{
    QByteArray form = "url=" + CURLEncoder::Encode(ToSystem(target), true).toLatin1();
    CCookie cookie;
    cookie.Parse(cookieString);
    for (const char *name : kLoginCookies) {
        const QString value = cookie.Get(QString::fromLatin1(name));
        if (value.isEmpty())
            continue;
        form += '&' + QByteArray(name) + '=' + CURLEncoder::Encode(ToSystem(value), true).toLatin1();
    }
    return form;
}

bool ServiceSession::NavigateLoggedIn(const QString &address)
{
    if (!m_signedIn)
        return m_browser.LaunchBrowser(address);
    // The sign-in page posts the login cookies to the portal, which signs the browser in and forwards it to
    // the address in the same window.
    return m_browser.LaunchBrowserPost(m_hosts.Url(HostRole::LoginHost, kBrowserSignInPath),
                                       MakeLoginPostData(m_cookieString, address));
}

void ServiceSession::RefreshCookieString()
{
    m_cookieString = CHttpClient::GetCookie(m_http, m_hosts.Root(HostRole::PortalHost) + QLatin1Char('/'));
}

QString ServiceSession::Request(const QString &verb, const QString &url, const QString *formBody,
                                int codePage)
{
    m_lastError = kErrorNone;
    CHttpClient client(m_http);
    if (!client.Open(verb, url, CHttpClient::kRequestFlags)) {
        m_lastError = kErrorRequest;
        return {};
    }
    const bool sent = formBody ? client.Send(kFormContentType, ToSystem(*formBody)) : client.Send();
    if (!sent) {
        m_lastError = kErrorRequest;
        return {};
    }
    // An error status carries the server's error page, never the document asked for: reading it as one
    // would give an empty list or an item with empty fields that looks like a real answer.
    if (client.GetStatusCode() >= kFirstErrorStatus) {
        m_lastError = kErrorRequest;
        return {};
    }
    QString reply = client.ReadAll(codePage, -1);
    if (reply.isEmpty())
        m_lastError = kErrorRequest;
    return reply;
}

bool ServiceSession::RequestXml(const QString &verb, const QString &url, const QString *formBody,
                                int codePage, CMarkupSTL &xml)
{
    const QString reply = Request(verb, url, formBody, codePage);
    if (reply.isEmpty())
        return false; // kErrorRequest is set
    // The decoded text goes to the reader as it is: converting it back to the narrow code page first would
    // turn every character that page cannot hold into '?'.
    if (!xml.SetDoc(reply)) {
        m_lastError = kErrorXml;
        return false;
    }
    xml.ResetPos();
    m_lastError = kErrorNone;
    return true;
}

bool ServiceSession::CheckError(CMarkupSTL &xml)
{
    xml.ResetPos();
    if (!xml.FindElem())
        return false;
    if (!xml.FindChildElem(QStringLiteral("ERROR"))) {
        xml.ResetChildPos();
        return false;
    }
    bool ok = false;
    const int type = xml.GetChildAttrib(QStringLiteral("TYPE")).trimmed().toInt(&ok, 10);
    m_lastError = ok ? type : kErrorNoType;
    m_errorAddress = xml.GetChildAttrib(QStringLiteral("URL"));
    xml.ResetChildPos();
    return true;
}
