#include "pagehost/cookiemirror.h"

#include <QUrl>
#include <QWebEngineCookieStore>

namespace {

// The engine reports a domain cookie with its leading dot and a host cookie without; the program's store
// may hold either spelling for the same cookie.
QString BareDomain(const QString &domain)
{
    return domain.startsWith(QLatin1Char('.')) ? domain.mid(1) : domain;
}

bool SamePlace(const QNetworkCookie &a, const QNetworkCookie &b)
{
    return a.name() == b.name() && a.path() == b.path() && BareDomain(a.domain()) == BareDomain(b.domain());
}

// The engine's own form of a cookie of the program's store: a host-only cookie (no leading dot) goes in
// without its domain and with the host as its origin, or the engine would take the domain attribute as
// one for the subdomains too.
QNetworkCookie ForEngine(const QNetworkCookie &cookie, QUrl *origin)
{
    QNetworkCookie copy = cookie;
    if (!cookie.domain().isEmpty() && !cookie.domain().startsWith(QLatin1Char('.'))) {
        origin->setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
        origin->setHost(cookie.domain());
        origin->setPath(QStringLiteral("/"));
        copy.setDomain(QString());
    }
    return copy;
}

// The two types of one cookie: the program's store keeps HttpCookie (Qt Core alone), the engine speaks
// QNetworkCookie. Every field crosses.
QNetworkCookie ToNetworkCookie(const HttpCookie &cookie)
{
    QNetworkCookie converted(cookie.Name(), cookie.Value());
    converted.setDomain(cookie.Domain());
    converted.setPath(cookie.Path());
    converted.setExpirationDate(cookie.Expiry());
    converted.setSecure(cookie.IsSecure());
    converted.setHttpOnly(cookie.IsHttpOnly());
    converted.setSameSitePolicy(QNetworkCookie::SameSite(int(cookie.SameSitePolicy())));
    return converted;
}

HttpCookie ToHttpCookie(const QNetworkCookie &cookie)
{
    HttpCookie converted(cookie.name(), cookie.value());
    converted.SetDomain(cookie.domain());
    converted.SetPath(cookie.path());
    converted.SetExpiry(cookie.expirationDate());
    converted.SetSecure(cookie.isSecure());
    converted.SetHttpOnly(cookie.isHttpOnly());
    converted.SetSameSitePolicy(HttpCookie::SameSite(int(cookie.sameSitePolicy())));
    return converted;
}

// Echoes that never arrive (a cookie the engine refused) must not pile up.
constexpr int kMaxPending = 256;

} // namespace

CookieMirror::CookieMirror(Program program, QWebEngineCookieStore *engine, QObject *parent)
    : QObject(parent)
    , m_program(std::move(program))
    , m_engine(engine)
{
    connect(m_engine, &QWebEngineCookieStore::cookieAdded, this, &CookieMirror::FromEngine);
    connect(m_engine, &QWebEngineCookieStore::cookieRemoved, this, &CookieMirror::RemovedInEngine);
    const QList<HttpCookie> cookies = m_program.cookies ? m_program.cookies() : QList<HttpCookie>{};
    for (const HttpCookie &cookie : cookies)
        ToEngine(cookie);
}

CookieMirror::~CookieMirror() = default;

void CookieMirror::ToEngine(const HttpCookie &programCookie)
{
    const QNetworkCookie cookie = ToNetworkCookie(programCookie);
    if (m_pendingAdds.size() >= kMaxPending)
        m_pendingAdds.removeFirst();
    m_pendingAdds.append(cookie);
    QUrl origin;
    m_engine->setCookie(ForEngine(cookie, &origin), origin);
}

void CookieMirror::RemoveFromEngine(const HttpCookie &programCookie)
{
    const QNetworkCookie cookie = ToNetworkCookie(programCookie);
    if (m_pendingRemoves.size() >= kMaxPending)
        m_pendingRemoves.removeFirst();
    m_pendingRemoves.append(cookie);
    QUrl origin;
    m_engine->deleteCookie(ForEngine(cookie, &origin), origin);
}

bool CookieMirror::TakeEcho(QList<QNetworkCookie> &pending, const QNetworkCookie &cookie)
{
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (SamePlace(*it, cookie) && it->value() == cookie.value()) {
            pending.erase(it);
            return true;
        }
    }
    return false;
}

void CookieMirror::FromEngine(const QNetworkCookie &cookie)
{
    if (TakeEcho(m_pendingAdds, cookie))
        return;
    if (m_program.insertQuietly)
        m_program.insertQuietly(ToHttpCookie(cookie));
}

void CookieMirror::RemovedInEngine(const QNetworkCookie &cookie)
{
    if (TakeEcho(m_pendingRemoves, cookie))
        return;
    // Handing the engine a new value for a cookie it holds makes it report the old one as removed; the
    // program's store already has the new value under that name.
    for (const QNetworkCookie &pending : std::as_const(m_pendingAdds)) {
        if (SamePlace(pending, cookie))
            return;
    }
    if (m_program.removeQuietly)
        m_program.removeQuietly(ToHttpCookie(cookie));
}
