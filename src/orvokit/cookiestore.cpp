#include "orvokit/cookiestore.h"

#include "orvokit/hostaddress.h"

#include <QDateTime>

#include <algorithm>

namespace {

// A cookie whose domain has no leading dot is host-only: it goes back to that host alone. One set with a
// Domain attribute carries the dot and also goes to the subdomains.
bool DomainMatches(const QString &cookieDomain, const QString &host)
{
    if (cookieDomain.startsWith(QLatin1Char('.'))) {
        const QString bare = cookieDomain.mid(1);
        return host.compare(bare, Qt::CaseInsensitive) == 0 ||
               host.endsWith(cookieDomain, Qt::CaseInsensitive);
    }
    return host.compare(cookieDomain, Qt::CaseInsensitive) == 0;
}

bool PathMatches(const QString &cookiePath, const QString &requestPath)
{
    const QString path = requestPath.isEmpty() ? QStringLiteral("/") : requestPath;
    if (cookiePath.isEmpty() || cookiePath == path)
        return true;
    if (!path.startsWith(cookiePath))
        return false;
    return cookiePath.endsWith(QLatin1Char('/')) || path.at(cookiePath.size()) == QLatin1Char('/');
}

bool IsExpired(const HttpCookie &cookie, const QDateTime &now)
{
    return !cookie.IsSessionCookie() && cookie.Expiry() <= now;
}

// The reply's host may set a cookie for itself or, when it is a name (not an address), for a parent domain
// that is not a bare top-level name.
bool MaySet(const HttpCookie &cookie, const QString &host)
{
    const QString domain = cookie.Domain();
    if (!domain.startsWith(QLatin1Char('.')))
        return domain.compare(host, Qt::CaseInsensitive) == 0;
    if (IsAddressLiteral(host))
        return domain.mid(1).compare(host, Qt::CaseInsensitive) == 0;
    if (!domain.mid(1).contains(QLatin1Char('.')))
        return false;
    return DomainMatches(domain, host);
}

// The default path: the request path up to (not including) its last '/', or "/".
QString DefaultPath(const QUrl &url)
{
    const QString path = url.path();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

bool HasControlByte(const QByteArray &bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

} // namespace

CookieStore::CookieStore(QObject *parent)
    : QObject(parent)
{
}

void CookieStore::SetCookiesFromReply(const QUrl &url, const QList<QByteArray> &setCookieValues)
{
    const QString host = url.host();
    const QDateTime now = m_now();
    for (const QByteArray &value : setCookieValues) {
        for (HttpCookie cookie : HttpCookie::ParseSetCookie(value, now)) {
            if (cookie.Name().isEmpty())
                continue;
            if (cookie.Path().isEmpty() || !cookie.Path().startsWith(QLatin1Char('/')))
                cookie.SetPath(DefaultPath(url));
            if (cookie.Domain().isEmpty())
                cookie.SetDomain(host);
            else if (!cookie.Domain().startsWith(QLatin1Char('.')))
                cookie.SetDomain(QLatin1Char('.') + cookie.Domain());
            if (!MaySet(cookie, host))
                continue;
            if (IsExpired(cookie, now))
                Remove(cookie);
            else
                Insert(cookie);
        }
    }
}

QByteArray CookieStore::CookieHeaderFor(const QUrl &url) const
{
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const bool secure = url.scheme() == QLatin1String("https");
    const QDateTime now = m_now();
    QList<const HttpCookie *> matching;
    for (const HttpCookie &cookie : m_cookies) {
        if ((cookie.IsSecure() && !secure) || IsExpired(cookie, now))
            continue;
        if (DomainMatches(cookie.Domain(), url.host()) && PathMatches(cookie.Path(), url.path()))
            matching.append(&cookie);
    }
    // Longer paths first; among equal paths the older cookie first (stable sort keeps insertion order).
    std::stable_sort(matching.begin(), matching.end(), [](const HttpCookie *a, const HttpCookie *b) {
        return a->Path().size() > b->Path().size();
    });
    QByteArray header;
    for (const HttpCookie *cookie : matching) {
        if (!header.isEmpty())
            header += "; ";
        header += cookie->Name() + '=' + cookie->Value();
    }
    return header;
}

QList<HttpCookie> CookieStore::AllCookies() const
{
    return m_cookies;
}

void CookieStore::Insert(const HttpCookie &cookie, bool quiet)
{
    // Name and value go into a request's Cookie header line as they are: a control byte (a CR, say, that
    // a reply's header or the page set) could end that line or garble it, so such a cookie is not kept.
    if (HasControlByte(cookie.Name()) || HasControlByte(cookie.Value()))
        return;
    const auto same = std::find_if(m_cookies.begin(), m_cookies.end(),
                                   [&](const HttpCookie &c) { return c.HasSameIdentifier(cookie); });
    if (same != m_cookies.end()) {
        if (*same == cookie)
            return; // nothing changed: no signal, so two mirrored stores do not echo forever
        *same = cookie;
    } else {
        m_cookies.append(cookie);
    }
    if (!quiet)
        Q_EMIT cookieAdded(cookie);
}

void CookieStore::Remove(const HttpCookie &cookie, bool quiet)
{
    const auto same = std::find_if(m_cookies.begin(), m_cookies.end(),
                                   [&](const HttpCookie &c) { return c.HasSameIdentifier(cookie); });
    if (same == m_cookies.end())
        return;
    const HttpCookie removed = *same;
    m_cookies.erase(same);
    if (!quiet)
        Q_EMIT cookieRemoved(removed);
}

void CookieStore::Clear()
{
    const QList<HttpCookie> all = m_cookies;
    m_cookies.clear();
    for (const HttpCookie &cookie : all)
        Q_EMIT cookieRemoved(cookie);
}
